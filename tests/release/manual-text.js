'use strict';
// Reads the manuals' sources (docs/manual/*.txt) by the conventions they
// are written in, so that the tests check what the user reads: output
// samples, quoted program texts, batch file examples, the ways back from a
// dark screen and where one stands alone, the lines to type at the prompt,
// the table of commands by scan rate, the table of monitors, the install
// example, the examples of switches, the list of commands and the chapters. docs/manual/README.md
// names the conventions.

const fs = require('fs');
const path = require('path');

const ROOT = path.join(__dirname, '..', '..');
const LANGS = ['ja', 'en'];

const manual = (lang) => fs.readFileSync(path.join(ROOT, 'docs', 'manual', lang + '.txt'), 'utf8');
const lines = (text) => text.replace(/\n$/, '').split('\n');

// Output samples: blocks indented four spaces that follow an empty line.
// A block runs on over empty lines and deeper lines until a line indented
// less; its trailing empty lines are not part of it.
function samples(text) {
  const ls = lines(text);
  const out = [];
  for (let i = 1; i < ls.length; i++) {
    if (ls[i - 1] !== '' || !/^ {4}\S/.test(ls[i])) continue;
    let end = i;
    while (end < ls.length && (ls[end] === '' || ls[end].startsWith('    '))) end++;
    while (ls[end - 1] === '') end--;
    out.push({ line: i + 1, text: ls.slice(i, end).map((l) => l.slice(4)) });
    i = end;
  }
  return out;
}

// Quoted program texts: everything between 「 and 」, on one line.
function quotes(text) {
  const out = [];
  lines(text).forEach((l, i) => {
    for (const m of l.matchAll(/「([^」]*)(」?)/g)) out.push({ line: i + 1, text: m[1], closed: m[2] === '」' });
  });
  return out;
}

// Batch file examples: a line "  NAME.BAT ..." and below it the file's
// lines, indented six spaces.
function batchFiles(text) {
  const ls = lines(text);
  const out = {};
  ls.forEach((l, i) => {
    const m = /^ {2}([A-Z0-9_]{1,8}\.BAT)(?:[ ,]|$)/.exec(l);
    if (!m) return;
    const body = [];
    for (let j = i + 1; j < ls.length && /^ {6}\S/.test(ls[j]); j++) body.push(ls[j].slice(6));
    out[m[1]] = body;
  });
  return out;
}

// The ways back: "SCRSEL X Enter", for the scan rate named last before it
// on its line ("24kHz", "24 kHz"); "B:SCRSEL X Enter" types it with the
// drive that SCRSEL was started from.
const WAY_BACK = /(?:\b([A-Z]):)?SCRSEL ([A-Za-z]) Enter/g;
function waysBack(text) {
  const out = [];
  lines(text).forEach((l, i) => {
    for (const m of l.matchAll(WAY_BACK)) {
      const rates = [...l.slice(0, m.index).matchAll(/\b(24|31) ?kHz/g)];
      const rate = rates.length ? Number(rates[rates.length - 1][1]) : null;
      out.push({ line: i + 1, letter: m[2], rate, drive: m[1] || null, typed: m[0].replace(/ Enter$/, '') });
    }
  });
  return out;
}

// The sentences of the prose, each with the line it starts on: a sentence
// runs across the lines of its paragraph and ends with "。", or with "."
// before a space.
function sentences(text) {
  const out = [];
  let start = 0;
  let words = '';
  const end = () => {
    if (words.trim()) out.push({ line: start, text: words.trim() });
    words = '';
  };
  lines(text).forEach((l, i) => {
    if (l.trim() === '') return end();
    // a Japanese line ends where the next one goes on, without a space
    const piece = l.trim();
    if (!words.trim()) start = i + 1;
    words += (/[\x00-\x7f]$/.test(words) || /^[\x00-\x7f]/.test(piece) ? ' ' : '') + piece;
    for (let at; (at = words.search(/。|\.(?= )/)) >= 0;) {
      const rest = words.slice(at + 1);
      words = words.slice(0, at + 1);
      end();
      words = rest;
      start = i + 1;
    }
  });
  end();
  return out;
}

// The pointer to the ways back on the first screen, for a sentence that
// gives none itself.
const TO_THE_TABLE = /冒頭の表|the table at the top/;

// The sentences where a way back stands alone: one typed from the PATH
// ("SCRSEL H Enter") without the same typed from the floppy
// ("B:SCRSEL H Enter") or the pointer to the first screen's table beside
// it, and a call to go back to a scan rate ("31kHz に戻して", "go back to
// 31 kHz") with neither a way back nor the pointer. A user who started
// SCRSEL from the floppy gets "Bad command or filename" from the PATH form.
function waysBackAlone(text) {
  const out = [];
  for (const s of sentences(text)) {
    if (TO_THE_TABLE.test(s.text)) continue;
    const ways = [...s.text.matchAll(WAY_BACK)];
    for (const m of ways) {
      const floppy = ways.some((w) => w[1] && w[2].toUpperCase() === m[2].toUpperCase());
      if (!m[1] && !floppy) out.push({ line: s.line, what: m[0] + ' without its floppy form', text: s.text });
    }
    if (!ways.length && /(24|31) ?kHz に ?戻|back to (24|31) kHz/.test(s.text))
      out.push({ line: s.line, what: 'a way back without the commands', text: s.text });
  }
  return out;
}

// The lines to type at the prompt that a manual gives, indented six spaces
// under a line that names them: "      PROMPT ...".
function promptLines(text) {
  return lines(text).flatMap((l, i) => (/^ {6}PROMPT /.test(l) ? [{ line: i + 1, text: l.slice(6) }] : []));
}

// The table of commands by scan rate: "  n   24kHz   needs ...".
function scanTable(text) {
  const out = [];
  for (const l of lines(text)) {
    const m = /^ {2}([a-z]) {2,}(24|31) ?kHz {2,}(\S.*)$/.exec(l);
    if (!m) continue;
    const needs = m[3];
    out.push({
      letter: m[1],
      rate: Number(m[2]),
      extended: /拡張 CRT-BIOS|extended CRT BIOS/.test(needs),
      colour256: /045Ch/.test(needs),
      ttApi: /TT-API/.test(needs),
    });
  }
  return out;
}

// The table of monitors: "  PC-98 CRT (24 kHz only)   n t m", the scan
// rates that the monitor shows named before the letters of the commands
// that it shows.
function monitorTable(text) {
  return lines(text).flatMap((l) => {
    const m = /^ {2}(\S.*?) {2,}([a-z](?: [a-z])*)$/.exec(l);
    if (!m) return [];
    const rates = [...m[1].matchAll(/\b(24|31) ?kHz/g)].map((r) => Number(r[1]));
    return rates.length ? [{ line: l, rates, letters: m[2].split(' ') }] : [];
  });
}

// What the user types at the prompt: "  A>COPY ...".
function prompts(text) {
  return lines(text).flatMap((l, i) => {
    const m = /^ {2}A>(\S.*)$/.exec(l);
    return m ? [{ line: i + 1, text: m[1] }] : [];
  });
}

// The examples of switches: "  例  SCRSEL v -t      what it does", and
// below it more command lines, each with what it does two spaces or more to
// its right ("  Examples   ..." in English).
function switchExamples(text) {
  const ls = lines(text);
  const first = ls.findIndex((l) => /^ {2}(?:例|Examples) {2,}SCRSEL /.test(l));
  if (first < 0) return [];
  const out = [];
  for (let i = first; i < ls.length && ls[i].trim() !== ''; i++) {
    const m = /^(?: {2}(?:例|Examples))? +(SCRSEL(?: \S+)+?)(?: {2,}\S|$)/.exec(ls[i]);
    if (m) out.push(m[1]);
  }
  return out;
}

// The list of commands: "  SCRSEL n    graphics 640x400, 8/16 colours,
// text 80x25, 24 kHz" (Japanese: "グラフィック 640×400、8/16 色、テキスト
// 80×25、24kHz"), the figures of each mode command as its first line gives
// them; a command without them (i, ?) is left out.
function commandList(text) {
  return lines(text).flatMap((l, i) => {
    const m =
      /^ {2}SCRSEL ([a-z]) {2,}\S+ (\d+)[x×](\d+)[,、] ?(8\/16|256) ?(?:colours|色)[,、] ?\S+ 80[x×](\d+)[,、] ?(24|31) ?kHz$/.exec(
        l,
      );
    return m
      ? [
          {
            line: i + 1,
            letter: m[1],
            graphics: m[2] + 'x' + m[3],
            colours: m[4],
            lines: Number(m[5]),
            rate: Number(m[6]),
          },
        ]
      : [];
  });
}

// The chapters: their headings ("■ 2. 最初に: ...", or "2. First: ..."
// above a line of dashes), the contents above the first of them ("  1. ...",
// two to a line), and the references to them in the text ("（11 章）",
// "(section 11)").
function chapters(text) {
  const ls = lines(text);
  const heading = (l, i) =>
    /^■ (\d+)\. (\S.*)$/.exec(l) || (/^-+$/.test(ls[i + 1] || '') && /^(\d+)\. (\S.*)$/.exec(l));
  const first = ls.findIndex(heading);
  const headings = ls.flatMap((l, i) => {
    const m = heading(l, i);
    return m ? [{ line: i + 1, number: Number(m[1]), title: m[2] }] : [];
  });
  const contents = ls
    .slice(0, first)
    .filter((l) => /^ {2,}\d+\. /.test(l))
    .flatMap((l) => l.trim().split(/ {2,}(?=\d+\. )/))
    .map((c) => {
      const m = /^(\d+)\. (.*)$/.exec(c);
      return { number: Number(m[1]), title: m[2] };
    })
    .sort((a, b) => a.number - b.number);
  const refs = [...text.matchAll(/(\d+) 章|section (\d+)/g)].map((m) => Number(m[1] || m[2]));
  return { headings, contents, refs };
}

// What each batch file example of the manuals must leave on a machine, by
// what the machine has (extended: the extended CRT BIOS; ttApi: TT-API is
// resident; colour256: 0000:045Ch is nonzero, so that m and o run): the
// scan mode (08h 24 kHz, 0Ch 31 kHz), the screen mode byte, the colours,
// the text lines, the exit status and the messages it shows, by their
// names in tests/expect/messages/; on a machine that refuses every command,
// unchanged: the display as it was. The host checks and the DOSBox-X runs
// both hold the examples to it.
const BATCH_EFFECTS = {
  'AUTOEXEC.BAT': ({ extended }) =>
    extended
      ? { scan: 0x0c, mode: 0x21, colours: 16, lines: 25, status: 0, messages: [] }
      : { unchanged: true, status: 1, messages: ['not-available'] },
  // o, or h where o is refused; both refused without the extended CRT BIOS
  '31KHZ256.BAT': ({ extended, colour256 }) =>
    extended
      ? {
          scan: 0x0c,
          mode: 0x21,
          colours: colour256 ? 256 : 16,
          lines: 25,
          status: 0,
          messages: colour256 ? [] : ['not-available'],
        }
      : { unchanged: true, status: 1, messages: ['not-available', 'not-available'] },
};

// Where Japanese text breaks inside a word or a phrase: for each line i that
// prose(i) takes as Japanese and whose next line is too, what is wrong with
// the break after it.
function brokenPhrases(ls, prose) {
  const out = [];
  ls.forEach((l, i) => {
    if (!prose(i) || !prose(i + 1)) return;
    const fault = (what) => out.push({ line: i + 1, what, text: l });
    const a = l.slice(-1);
    const next = ls[i + 1].trimStart();
    // after the end of a sentence or a comma any line may follow
    if (a === '。' || a === '、') return;
    if (/[ァ-ヶー]/.test(a) && /^[ァ-ヶー]/.test(next)) fault('a katakana word broken');
    if (/[一-龠々]/.test(a) && /^[一-龠々]/.test(next)) fault('a word broken between two kanji');
    // a compound of katakana and kanji (画面モード番号, 終了ステータス) is
    // one word too
    if (/[ァ-ヶー]/.test(a) && /^[一-龠々]/.test(next)) fault('a word broken between katakana and kanji');
    if (/[一-龠々]/.test(a) && /^[ァ-ヶー]/.test(next)) fault('a word broken between kanji and katakana');
    // a line that starts with an ending, an auxiliary or a particle splits
    // a phrase (確かめて｜ください)
    if (
      /^(す|せん|ます|ません|します|しません|した|して|て|ない|いて|れば|から|まで|ください|が|を|に|は|で|の|も|へ|や)/.test(
        next,
      )
    )
      fault('the next line starts inside a phrase');
  });
  return out;
}

module.exports = {
  ROOT,
  LANGS,
  manual,
  lines,
  samples,
  quotes,
  batchFiles,
  waysBack,
  sentences,
  waysBackAlone,
  promptLines,
  scanTable,
  monitorTable,
  prompts,
  switchExamples,
  commandList,
  chapters,
  brokenPhrases,
  BATCH_EFFECTS,
};
