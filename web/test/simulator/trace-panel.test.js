// The page's trace panel (web/page/trace-panel.js) on the operations of the
// browser build's runs, whose lines are the host program's own trace: one
// line per operation in order, each glossed in both languages,
// the texts SCRSEL wrote readable as Japanese, a block copyable as plain
// text, and the blocks as the page shows them.

import test from 'node:test';
import assert from 'node:assert/strict';
import expect from '../../../tests/expect/expect.js';
import { traceBlock, blockText, renderTracePanel } from '../../page/trace-panel.js';
import { loadWasm, runNative, profiles } from './builds.js';

const { helpCommands } = expect;

const profile = (name) => profiles().find((p) => p.name === name + '.state').text;
const traceOf = (state, command) => runNative(state, [command]).trace.toString('latin1');
let sim;
test.before(async () => {
  sim = await loadWasm();
});
const opsOf = (state, command) => sim.run(state, ' ' + command).ops;
const glossed = (block, lang) => block.ops.map((op) => op.head + ': ' + op.gloss[lang]);

test('v on the default machine: its operations in order, each with its gloss', () => {
  const trace = traceOf(profile('default'), 'v');
  const block = traceBlock('SCRSEL v', opsOf(profile('default'), 'v'));
  assert.deepEqual(
    block.ops.map((op) => op.line),
    trace.trimEnd().split('\n'),
  );
  assert.deepEqual(glossed(block, 'en'), [
    "0000:045Ch → 40h: the extended CRT BIOS's byte (with the 256-colour modes): nonzero, so the extended CRT BIOS is there",
    "0000:0458h → 00h: the extended CRT BIOS's byte: zero, so the byte at 0000:045Ch decides whether the extended CRT BIOS is there",
    'INT 18h AX=1800h: is TT-API there? no answer',
    'INT 18h AH=31h: read the display mode: 21h, 640×400',
    'INT 18h AH=30h: set the display mode: 640×480 (text 30 lines), 31 kHz',
    'INT 18h AH=0Ch: start the text display',
    "0060:0111h ← 00h: MS-DOS's function-key row byte: the row hidden",
    "0060:0112h ← 1Dh: MS-DOS's last text line is row 29 (30 lines)",
    "0060:0113h ← 01h: MS-DOS's line spacing: none",
    'stdout: clear the screen',
  ]);
  const ja = glossed(block, 'ja');
  assert.deepEqual(
    [ja[0], ja[1], ja[4], ja[6]],
    [
      '0000:045Ch → 40h: 拡張 CRT-BIOS（256 色モード付き）のバイト: 0 以外（拡張 CRT-BIOS がある）',
      '0000:0458h → 00h: 拡張 CRT-BIOS のバイト: 0（拡張 CRT-BIOS の有無は 0000:045Ch のバイトで決まる）',
      'INT 18h AH=30h: 画面モードを設定: 640×480（テキスト 30 行）・31 kHz',
      '0060:0111h ← 00h: MS-DOS のファンクションキー表示のバイト: 表示しない',
    ],
  );
});

test('a mismatch names each field that differs with both values, in both languages', () => {
  const block = traceBlock('SCRSEL v', []);
  Object.assign(block, {
    dosbox: { status: 0, khz: 31, mode: 0x32, lines: 30 },
    sim: { status: 0, khz: 24, mode: null, lines: 30 },
    mismatch: ['khz', 'mode'],
  });
  const said = (lang) => blockText(block, lang).trimEnd().split('\n').at(-1);
  assert.equal(
    said('en'),
    "# DOSBox-X's EXITRC differs: scan rate (DOSBox-X 31 kHz, simulated 24 kHz), mode byte (DOSBox-X 32h, simulated --)",
  );
  assert.equal(
    said('ja'),
    '# DOSBox-X の EXITRC と違います: 走査周波数（DOSBox-X 31 kHz、シミュレータ 24 kHz）、画面モード（DOSBox-X 32h、シミュレータ --）',
  );
});

test("i with every driver: the report's texts decoded from CP932, as the expected report reads", () => {
  const block = traceBlock('SCRSEL i', opsOf(profile('all-drivers'), 'i'));
  const written = block.ops
    .filter((op) => op.head === 'stdout')
    .map((op) => op.gloss.ja.slice(1, -1).replace(/↵/g, '\n'));
  assert.equal(written.join(''), expect.text('report/all-drivers.txt'));
  assert.ok(glossed(block, 'en').includes('INT 18h AX=0B00h: is 30BIOS there? yes: it changed the detection text'));
  assert.ok(glossed(block, 'en').includes("INT 18h AX=FF04h: 30BIOS's settable line counts: 34 at most, 20 at least"));
});

test('every operation of every command on every profile has a gloss in both languages', () => {
  for (const p of profiles()) {
    for (const { letter } of helpCommands()) {
      for (const op of traceBlock(letter, opsOf(p.text, letter)).ops) {
        for (const lang of ['ja', 'en'])
          assert.ok(op.head && op.gloss[lang], p.name + ' ' + letter + ' ' + lang + ': ' + op.line);
      }
    }
  }
});

test('a block as plain text: the command line, then each trace line as it is with its gloss', () => {
  const trace = traceOf(profile('default'), 'i');
  const text = blockText(traceBlock('A:\\>SCRSEL i', opsOf(profile('default'), 'i')), 'ja');
  const lines = text.trimEnd().split('\n');
  assert.equal(lines[0], 'A:\\>SCRSEL i');
  assert.deepEqual(
    lines.slice(1).map((l) => l.split('  # ')[0]),
    trace.trimEnd().split('\n'),
  );
  // the report's line under [BIOS Information], in Japanese
  const report = expect.lines('report/default.txt');
  const bios = report[report.indexOf('[BIOS Information]') + 1].replace(/[.*+?^${}()|[\]\\-]/g, '\\$&');
  assert.match(
    text,
    new RegExp('# stdout: 「[^」\n]*↵' + bios + '↵[^」\n]*」\n'),
    "the report's texts decoded as Japanese",
  );
});

// As much of the DOM as the panel uses.
function fakeDocument() {
  const node = (tagName) => ({
    tagName,
    children: [],
    dataset: {},
    listeners: {},
    append(...c) {
      this.children.push(...c);
    },
    replaceChildren(...c) {
      this.children = c;
    },
    addEventListener(type, f) {
      this.listeners[type] = f;
    },
  });
  const copied = [];
  const doc = {
    defaultView: { navigator: { clipboard: { writeText: (t) => copied.push(t) } } },
    createElement: node,
  };
  return { doc, copied, root: node('div') };
}

test('the panel: a block per command line, the newest open, one item per operation, its copy button', () => {
  const { doc, copied, root } = fakeDocument();
  const blocks = ['v', 'i'].map((c) => traceBlock('SCRSEL ' + c, opsOf(profile('default'), c)));
  renderTracePanel(doc, root, blocks, () => 'en');
  assert.deepEqual(
    root.children.map((d) => [d.tagName, d.open]),
    [
      ['details', false],
      ['details', true],
    ],
  );
  const part = (name) => root.children[1].children.find((c) => c.tagName === name);
  const [summary, list] = [part('summary'), part('ol')];
  assert.equal(summary.children[0].textContent, 'SCRSEL i');
  assert.deepEqual(
    list.children.map((li) => li.children[0].textContent),
    blocks[1].ops.map((op) => op.line),
  );
  const gloss = list.children[0].children[1].children;
  assert.deepEqual(
    gloss.map((s) => s.lang),
    ['ja', 'en'],
  );
  summary.children.find((c) => c.className === 'trace-copy').listeners.click();
  assert.deepEqual(copied, [blockText(blocks[1], 'en')]);
});
