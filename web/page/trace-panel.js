// The trace panel: what SCRSEL did to the simulated machine, one line per
// operation in the trace's own format (docs/simulator.md, "Trace"), each
// with a short gloss in Japanese and in English, a block per command line.
// The operations come as data, as a run of the simulator gives them (its
// ops: src/sim_formats/json.h), each with its trace line. The texts SCRSEL
// wrote are decoded from CP932, so the Japanese reads as Japanese. Every
// gloss comes from GLOSSES below.
//
// A module of the page and of its tests under Node.
//
//   traceBlock(command, ops)     one command line's block: { command, ops:
//                                [{ line, head, gloss: { ja, en } }] }
//   blockText(block, lang)       the block as plain text, for the clipboard
//   renderTracePanel(document, container, blocks, language)
//                                the blocks as <details>, the newest open;
//                                language() is the page's, for the copy
//
// The page (trace-sync.js) adds to a block what it knows of the run:
// args (SCRSEL's arguments), sim and dosbox (the simulated machine and
// DOSBox-X's as EXITRC's mark tells them: { status, khz, mode, lines }),
// pending (still running), mismatch (the fields that differ), noExit (DOSBox-X told no status),
// fault (the simulator stopped), untraced (the line is not SCRSEL's),
// internal (an untraced line of the shell's own, which changes nothing) and
// since (the last untraced line before it that may have changed the machine).
import { LANGUAGES, inBoth, inLanguage } from './languages.js';

const hex = (n, width = 2) => n.toString(16).toUpperCase().padStart(width, '0') + 'h';
const both = (ja, en) => ({ ja, en });

const CLEAR = '\x1b[2J';
// Console bytes as readable text: CP932 decoded, a line end as ↵, the
// clear-screen sequence named, other control bytes as \xNN.
function readable(bytes, clearWord) {
  return new TextDecoder('shift_jis')
    .decode(Uint8Array.from(bytes))
    .split(CLEAR)
    .map((part) =>
      part
        .replace(/\r?\n/g, '↵')
        .replace(/[\x00-\x1f\x7f]/g, (c) => '\\x' + c.charCodeAt(0).toString(16).padStart(2, '0')),
    )
    .join(clearWord);
}

const ah = (word) => word >> 8;
const al = (word) => word & 0xff;
const SCAN = { 0x08: '24 kHz', 0x0c: '31 kHz' };
// The screen mode byte of INT 18h AH=30h/31h: the three that SCRSEL
// sets by name, the rest by their high four bits, as the report names them.
function mode(byte) {
  const exact = {
    0x21: both('640×400', '640×400'),
    0x31: both('640×480（テキスト 25 行）', '640×480 (text 25 lines)'),
    0x32: both('640×480（テキスト 30 行）', '640×480 (text 30 lines)'),
  }[byte];
  if (exact) return exact;
  const size = ['640×200', '640×200', '640×400', '640×480'][byte >> 4];
  return size ? both(size, size) : both('不明な画面モード', 'an unknown mode');
}
const scan = (al_) => SCAN[al_] || 'AL=' + hex(al_);
// A work-area byte that says the extended CRT BIOS is there when it is
// not zero; a zero byte leaves that to the other byte (`other`).
const lines = (v) => (v << 24) >> 24; // 0060:0112h as SCRSEL reads it: signed

// Every gloss: which operation it speaks of (kind and a test), and what
// it says, in both languages.
const GLOSSES = [
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && ah(o.ax) === 0x0c,
    say: () => both('テキスト画面の表示を開始', 'start the text display'),
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && ah(o.ax) === 0x30,
    say: (o) => {
      const m = mode(ah(o.bx));
      return both(
        '画面モードを設定: ' + m.ja + '・' + scan(al(o.ax)),
        'set the display mode: ' + m.en + ', ' + scan(al(o.ax)),
      );
    },
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && ah(o.ax) === 0x31,
    say: (o) => {
      const m = mode(ah(o.out.bx));
      return both(
        '画面モードを読む: ' + hex(ah(o.out.bx)) + '、' + m.ja,
        'read the display mode: ' + hex(ah(o.out.bx)) + ', ' + m.en,
      );
    },
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && ah(o.ax) === 0x4d,
    say: (o) =>
      ah(o.cx)
        ? both('グラフィックを 256 色に', 'graphics in 256 colours')
        : both('グラフィックを 8/16 色に', 'graphics in 8/16 colours'),
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && o.ax === 0x1800 && o.bx === 0x5454,
    say: (o) =>
      o.out.ax === 0x5454
        ? both('TT-API の存在確認: 常駐している（AX=5454h）', 'is TT-API there? yes (AX=5454h)')
        : both('TT-API の存在確認: 常駐していない', 'is TT-API there? no answer'),
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && o.ax === 0x1804 && o.bx === 0x5454,
    say: () => both('TT-API: 標準モードに', 'TT-API: its standard mode'),
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && o.ax === 0x1805 && o.bx === 0x5454,
    say: () => both('TT-API: 拡張モードに', 'TT-API: its extended mode'),
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && o.ax === 0x181e && o.bx === 0x5454,
    say: () => both('TT-API: 30 行の設定に', 'TT-API: its 30-line setting'),
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && o.ax === 0x1812 && o.bx === 0x5454,
    say: (o) =>
      both(
        'TT-API の行数: 行間あり ' + ah(o.out.ax) + '、行間無し ' + al(o.out.ax),
        "TT-API's line counts: " + ah(o.out.ax) + ' with line spacing, ' + al(o.out.ax) + ' without',
      ),
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && o.ax === 0x0b00 && o.bx === 0xc0a3,
    say: (o) =>
      String(o.bufIn) !== String(o.bufOut)
        ? both(
            '30BIOS の存在確認: 検出文字列が変わった: 常駐している',
            'is 30BIOS there? yes: it changed the detection text',
          )
        : both(
            '30BIOS の存在確認: 検出文字列はそのまま: 常駐していない',
            'is 30BIOS there? no: the detection text came back as it went',
          ),
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && o.ax === 0xff05,
    say: (o) =>
      both(
        '30BIOS の行数: 行間あり ' + ah(o.out.ax) + '、行間無し ' + al(o.out.ax),
        "30BIOS's line counts: " + ah(o.out.ax) + ' with line spacing, ' + al(o.out.ax) + ' without',
      ),
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x18 && o.ax === 0xff04,
    say: (o) =>
      both(
        '30BIOS の設定可能行数: 上限 ' + ah(o.out.ax) + '、下限 ' + al(o.out.ax),
        "30BIOS's settable line counts: " + ah(o.out.ax) + ' at most, ' + al(o.out.ax) + ' at least',
      ),
  },
  {
    kind: 'int',
    when: (o) => o.number === 0x2f && o.ax === 0x8769,
    say: (o) =>
      o.out.ax === 0
        ? both('XS-API の存在確認: 常駐している（AX=0000h）', 'is XS-API there? yes (AX=0000h)')
        : both('XS-API の存在確認: 常駐していない', 'is XS-API there? no answer'),
  },
  {
    kind: 'peekb',
    when: (o) => o.seg === 0 && o.off === 0x045c,
    say: (o) =>
      o.value
        ? both(
            '拡張 CRT-BIOS（256 色モード付き）のバイト: 0 以外（拡張 CRT-BIOS がある）',
            "the extended CRT BIOS's byte (with the 256-colour modes): nonzero, so the extended CRT BIOS is there",
          )
        : both(
            '拡張 CRT-BIOS（256 色モード付き）のバイト: 0（拡張 CRT-BIOS の有無は 0000:0458h のバイトで決まる）',
            "the extended CRT BIOS's byte (with the 256-colour modes): zero, so the byte at 0000:0458h decides whether the extended CRT BIOS is there",
          ),
  },
  {
    kind: 'peekb',
    when: (o) => o.seg === 0 && o.off === 0x0458,
    say: (o) =>
      o.value
        ? both(
            '拡張 CRT-BIOS のバイト: 0 以外（拡張 CRT-BIOS がある）',
            "the extended CRT BIOS's byte: nonzero, so the extended CRT BIOS is there",
          )
        : both(
            '拡張 CRT-BIOS のバイト: 0（拡張 CRT-BIOS の有無は 0000:045Ch のバイトで決まる）',
            "the extended CRT BIOS's byte: zero, so the byte at 0000:045Ch decides whether the extended CRT BIOS is there",
          ),
  },
  {
    kind: ['peekb', 'pokeb'],
    when: (o) => o.seg === 0x60 && o.off === 0x0111,
    say: (o) =>
      ({
        0: both(
          'MS-DOS のファンクションキー表示のバイト: 表示しない',
          "MS-DOS's function-key row byte: the row hidden",
        ),
        1: both('MS-DOS のファンクションキー表示のバイト: 表示する', "MS-DOS's function-key row byte: the row shown"),
      })[o.value] ?? both('MS-DOS のファンクションキー表示のバイト', "MS-DOS's function-key row byte"),
  },
  {
    kind: ['peekb', 'pokeb'],
    when: (o) => o.seg === 0x60 && o.off === 0x0112,
    say: (o) =>
      both(
        'MS-DOS の最終テキスト行の番号は ' + lines(o.value) + '（' + (lines(o.value) + 1) + ' 行）',
        "MS-DOS's last text line is row " + lines(o.value) + ' (' + (lines(o.value) + 1) + ' lines)',
      ),
  },
  {
    kind: ['peekb', 'pokeb'],
    when: (o) => o.seg === 0x60 && o.off === 0x0113,
    say: (o) =>
      o.value
        ? both('MS-DOS の行間: 無し', "MS-DOS's line spacing: none")
        : both('MS-DOS の行間: あり', "MS-DOS's line spacing: on"),
  },
  {
    kind: 'outp',
    when: (o) => o.number === 0x6a && o.value === 0x07,
    say: () => both('モード変更を許可', 'allow the extended mode changes'),
  },
  {
    kind: 'outp',
    when: (o) => o.number === 0x6a && o.value === 0x20,
    say: () => both('256 色モードを解除', '256-colour mode off'),
  },
  {
    kind: 'outp',
    when: (o) => o.number === 0x6a && o.value === 0x68,
    say: () => both('VRAM 境界を 128KB に', 'VRAM boundary at 128 KB'),
  },
  {
    kind: 'outp',
    when: (o) => o.number === 0x6a && o.value === 0x06,
    say: () => both('モード変更を再び禁止', 'lock the mode changes again'),
  },
  {
    kind: 'write',
    when: (o) => String.fromCharCode(...o.bytes) === CLEAR,
    say: () => both('画面を消去', 'clear the screen'),
  },
  {
    kind: 'write',
    when: () => true,
    say: (o) => both('「' + readable(o.bytes, '［画面消去］') + '」', '"' + readable(o.bytes, '[clear screen]') + '"'),
  },
];

// Where an operation is: INT 18h AH=30h, 0060:0112h ← 1Dh, port 6Ah ← 07h,
// standard output. Driver calls go by AX, the CRT BIOS's by AH.
function head(op) {
  switch (op.kind) {
    case 'int': {
      const driver = op.number === 0x2f || [0x18, 0x0b, 0xff].includes(ah(op.ax));
      return 'INT ' + hex(op.number) + ' ' + (driver ? 'AX=' + hex(op.ax, 4) : 'AH=' + hex(ah(op.ax)));
    }
    case 'peekb':
      return hex(op.seg, 4).slice(0, -1) + ':' + hex(op.off, 4) + ' → ' + hex(op.value);
    case 'pokeb':
      return hex(op.seg, 4).slice(0, -1) + ':' + hex(op.off, 4) + ' ← ' + hex(op.value);
    case 'outp':
      return 'port ' + hex(op.number) + ' ← ' + hex(op.value);
    case 'write':
      return op.number === 2 ? 'stderr' : 'stdout';
  }
  return '';
}

function gloss(op) {
  const entry = GLOSSES.find((g) => [].concat(g.kind).includes(op.kind) && g.when(op));
  return entry ? entry.say(op) : both('', '');
}

export function traceBlock(command, ops) {
  return { command, ops: ops.map((op) => ({ line: op.line, head: head(op), gloss: gloss(op) })) };
}

const glossLine = (op, lang) => [op.head, op.gloss[lang]].filter((s) => s !== '').join(': ');

// What the panel says of a block beside its operations, both languages.
const FIELD = {
  status: both('終了ステータス', 'exit status'),
  khz: both('走査周波数', 'scan rate'),
  mode: both('画面モード', 'mode byte'),
  lines: both('行数', 'lines'),
};
// a field's value as the panel shows it: never empty, never NaN
const value = (field, mark) => {
  const v = mark[field];
  if (field === 'mode' && v === null) return '--';
  if (!Number.isFinite(v)) return '?';
  if (field === 'khz') return v + ' kHz';
  if (field === 'mode') return hex(v);
  return String(v);
};
const markText = (mark, lang) =>
  Object.keys(FIELD)
    .map((f) => FIELD[f][lang] + ' ' + value(f, mark))
    .join(lang === 'ja' ? '、' : ', ');
const SAYS = {
  untraced: both(
    'SCRSEL のコマンド行ではないので、シミュレータでは動かしていません。本体を再起動するまで、シミュレータの本体は DOSBox-X と違っているかもしれません。',
    "Not a SCRSEL command line: it did not run on the simulated machine, which may differ from DOSBox-X's from here until the machine restarts.",
  ),
  internal: both(
    'SCRSEL のコマンド行ではなく、DOS 自身のコマンドです。シミュレータでは動かしていませんが、シミュレータの本体が持つものは何も変えません。',
    "Not a SCRSEL command line but one of DOS's own commands: it did not run on the simulated machine, and changes nothing that machine holds.",
  ),
  since: (line) =>
    both(
      '「' + line + '」を追跡していないので、シミュレータの本体は DOSBox-X と違っているかもしれません。',
      'Since ' + line + " (not traced), the simulated machine may differ from DOSBox-X's.",
    ),
  args: both('引数', 'arguments'),
  running: both('シミュレータで実行しています…', 'running on the simulated machine…'),
  waiting: both('DOSBox-X の終了ステータスを待っています…', "waiting for DOSBox-X's exit status…"),
  noExit: both(
    'DOSBox-X からは終了ステータスが来ませんでした（SCRSEL は DOSBox-X では動かなかったのかもしれません）。',
    'DOSBox-X reported no exit status (SCRSEL may not have run there).',
  ),
  agree: both('DOSBox-X の EXITRC と一致しました。', "DOSBox-X's EXITRC agrees."),
  // each field that differs, with DOSBox-X's value and the simulated one
  mismatch: (block, lang) =>
    lang === 'ja'
      ? 'DOSBox-X の EXITRC と違います: ' +
        block.mismatch
          .map(
            (f) =>
              FIELD[f].ja + '（DOSBox-X ' + value(f, block.dosbox) + '、シミュレータ ' + value(f, block.sim) + '）',
          )
          .join('、')
      : "DOSBox-X's EXITRC differs: " +
        block.mismatch
          .map((f) => FIELD[f].en + ' (DOSBox-X ' + value(f, block.dosbox) + ', simulated ' + value(f, block.sim) + ')')
          .join(', '),
  fault: (what) => both('シミュレータが止まりました: ' + what, 'The simulator stopped: ' + what),
  dosbox: both('DOSBox-X（EXITRC）', 'DOSBox-X (EXITRC)'),
  sim: both('シミュレータ', 'simulated'),
  verdict: {
    untraced: both('追跡なし', 'not traced'),
    agree: both('一致', 'agrees'),
    mismatch: both('不一致', 'MISMATCH'),
    'no-exit': both('不一致', 'MISMATCH'),
    waiting: both('…', '…'),
    fault: both('エラー', 'error'),
  },
};

function verdict(block) {
  if (block.untraced) return 'untraced';
  if (block.fault) return 'fault';
  if (block.mismatch) return block.mismatch.length ? 'mismatch' : 'agree';
  if (block.noExit && block.sim) return 'no-exit';
  return 'waiting';
}

// The lines the panel shows under a block's operations, in one language.
function notes(block, lang) {
  const out = [];
  if (block.untraced) return [(block.internal ? SAYS.internal : SAYS.untraced)[lang]];
  if (block.since) out.push(SAYS.since(block.since)[lang]);
  if (block.fault) return [...out, SAYS.fault(block.fault)[lang]];
  if (block.pending) return [...out, SAYS.running[lang]];
  if (!block.sim) return out;
  if (block.dosbox) {
    out.push(SAYS.dosbox[lang] + ': ' + markText(block.dosbox, lang));
    out.push(SAYS.sim[lang] + ': ' + markText(block.sim, lang));
    out.push(block.mismatch.length ? SAYS.mismatch(block, lang) : SAYS.agree[lang]);
  } else {
    out.push(SAYS.sim[lang] + ': ' + markText(block.sim, lang));
    out.push((block.noExit ? SAYS.noExit : SAYS.waiting)[lang]);
  }
  return out;
}

const argsLine = (block, lang) => (block.args ? SAYS.args[lang] + ': ' + (block.args.join(' ') || '—') : null);

export function blockText(block, lang) {
  const lines = [block.command];
  const args = argsLine(block, lang);
  if (args) lines.push('# ' + args);
  lines.push(...block.ops.map((op) => op.line + '  # ' + glossLine(op, lang)));
  lines.push(...notes(block, lang).map((n) => '# ' + n));
  return lines.join('\n') + '\n';
}

// Each block a <details> (its command line as the summary, with a copy
// button), its operations an <ol>, both languages' glosses beside each
// line (the page's stylesheet shows one). The newest block is open.
export function renderTracePanel(document, container, blocks, language) {
  const el = (tag, className, text) => {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  };
  container.replaceChildren(
    ...blocks.map((block, i) => {
      const details = el('details', 'trace-block');
      const newest = i === blocks.length - 1;
      details.open = block.open ?? newest;
      details.dataset.verdict = verdict(block);
      // one the user opened or closed stays so
      details.addEventListener('toggle', () => {
        if (details.open !== newest) block.open = details.open;
      });
      const summary = el('summary', null);
      const copy = inBoth(document, { ja: 'コピー', en: 'Copy' }, { tag: 'button', className: 'trace-copy' });
      copy.type = 'button';
      copy.addEventListener('click', () => {
        document.defaultView.navigator.clipboard.writeText(blockText(block, language()));
      });
      const mark = SAYS.verdict[verdict(block)];
      summary.append(
        el('code', 'trace-command', block.command),
        inBoth(document, mark, { className: 'trace-verdict' }),
        copy,
      );
      const args = block.args && inBoth(document, (lang) => argsLine(block, lang), { className: 'trace-args' });
      const list = el('ol', 'trace');
      for (const op of block.ops) {
        const item = el('li', null);
        item.append(
          el('code', 'trace-op', op.line),
          inBoth(document, (lang) => glossLine(op, lang), { className: 'trace-gloss' }),
        );
        list.append(item);
      }
      const said = el('div', 'trace-notes');
      for (const lang of LANGUAGES) {
        for (const n of notes(block, lang)) said.append(inLanguage(document, 'p', lang, n));
      }
      details.append(...[summary, args, said, list].filter(Boolean));
      return details;
    }),
  );
  return container;
}
