'use strict';
// What the screen shows after the 30-line commands with the TT-API
// stand-in loaded: MS-DOS writes as many rows as its last-line byte says,
// and the picture has to hold the last of them, where the prompt stands.

const test = require('node:test');
const assert = require('node:assert/strict');
const { sharedBoot } = require('../../pc98/runner');
const { keyLabelRows, decodeTextVram } = require('../../pc98/screen');

const { SCRSEL, skip } = require('../../pc98/scrsel');
const { PROMPT, lines, FORTY } = require('../lib/screen-text');

const ROW = 16; // pixel lines per text row

// The tests share one boot, in this order: the 30 rows after t, u and v
// from a cleared screen (its first step loads the stand-in, which stays
// for the parts after it, and its first snapshot is of the screen as
// booted, with the function-key row); the key labels before t, u and v,
// each on a cleared screen; each 30-row command on a full screen and then
// each 25-row command. Each part sets the modes it looks at, and clears or
// fills the screen before it looks.
const pc = sharedBoot({ files: { 'SCRSEL.COM': SCRSEL, 'FORTY.TXT': Buffer.from(FORTY) } });

// Whether text row `row` of frame a, `cols` columns of 8 pixels from the
// left, shows the same pixels as row `at` of frame b.
function sameCells(a, row, b, at, cols) {
  if ((row + 1) * ROW > a.height || (at + 1) * ROW > b.height) return false;
  // pixel line y of text row r, as a Buffer over the frame's own bytes
  const line = (f, r, y) => Buffer.from(f.rgba.buffer, f.rgba.byteOffset + (r * ROW + y) * f.width * 4, cols * 32);
  for (let y = 0; y < ROW; y++) if (!line(a, row, y).equals(line(b, at, y))) return false;
  return true;
}

// command, frame, last text row; one machine, in this order
const CASES = [
  ['t', [640, 480], 29],
  ['n', [640, 400], 24],
  ['u', [640, 480], 29],
  ['h', [640, 400], 24],
  ['v', [640, 480], 29],
];

const rowsSteps = ['TT.COM', 'cls', 'type LAST.TXT', { snap: 'ref' }];
for (const [cmd] of CASES)
  rowsSteps.push('cls', { exec: 'SCRSEL.COM', args: cmd, id: 'run ' + cmd }, 'type FORTY.TXT', { snap: cmd });
const rowsRun = pc.part({ files: { 'LAST.TXT': Buffer.from('line 40\r\n' + PROMPT) }, steps: rowsSteps });

test(
  'with the TT stand-in the last row MS-DOS writes is on the screen after t, u and v; n and h give 25 rows back',
  { skip, timeout: 120000 },
  async () => {
    const r = await rowsRun();
    // the same two lines at the top of a 25-row screen, as DOSBox-X draws them
    const ref = r.snaps.ref;
    assert.deepEqual(ref.text.split('\n').slice(0, 2), ['line 40', PROMPT]);

    for (const [cmd, frame, last] of CASES) {
      const snap = r.snaps[cmd];
      assert.deepEqual(r.execs['run ' + cmd], { status: 0, termination: 0 }, cmd);
      assert.equal(snap.lastLine, last, cmd + ': the MS-DOS last-line byte');
      assert.deepEqual(snap.text.split('\n').slice(last - 1, last + 1), ['line 40', PROMPT], cmd + ': text VRAM');
      assert.deepEqual([snap.width, snap.height], frame, cmd);
      assert.ok(sameCells(ref, 0, snap, last - 1, 80), cmd + ': "line 40" on the screen, in row ' + (last - 1));
      // the cursor after the prompt blinks: the prompt's own cells only
      assert.ok(sameCells(ref, 1, snap, last, PROMPT.length), cmd + ': the prompt on the screen, in row ' + last);
    }
  },
);

const ESC = '\x1b';
const labelRows = (snap) => keyLabelRows(snap.attrVram);

// MS-DOS shows its row again before each command (ESC [>1h hides it, ESC [>1l shows it)
const KEYS = Buffer.from(ESC + '[>1h' + ESC + '[>1l');
const keysSteps = [];
for (const cmd of ['t', 'u', 'v']) {
  keysSteps.push(
    'cls',
    'type KEYS.TXT',
    { snap: 'keys ' + cmd },
    { exec: 'SCRSEL.COM', args: cmd, id: 'run ' + cmd },
    { exec: 'SCRSEL.COM', args: 'i' },
    { snap: cmd },
  );
  keysSteps.push({ peek: '0060:0111', id: 'flag ' + cmd }, 'type FORTY.TXT', { snap: cmd + ' 40' });
}
const keysRun = pc.part({ files: { 'KEYS.TXT': KEYS }, steps: keysSteps });

test(
  'with the TT stand-in no function-key label stays above the bottom row after t, u and v and a report, and 40 lines scroll only text',
  { skip, timeout: 120000 },
  async () => {
    const r = await keysRun();
    for (const cmd of ['t', 'u', 'v']) {
      assert.deepEqual(labelRows(r.snaps['keys ' + cmd]), [24], cmd + ': the labels on row 25 before it');
      assert.equal(r.execs['run ' + cmd].status, 0, cmd);
      const report = r.snaps[cmd];
      assert.equal(report.lastLine, 29, cmd);
      assert.deepEqual(labelRows(report), [], cmd + ', then i: no key label on the screen:\n' + report.text);
      assert.equal(r.peeks['flag ' + cmd][0], 0, cmd + ': MS-DOS has no function-key row (0060:0111h)');
      const scrolled = r.snaps[cmd + ' 40'];
      assert.deepEqual(labelRows(scrolled), [], cmd + ', 40 lines: no key label');
      const want = [...lines(12, 40), PROMPT];
      assert.deepEqual(scrolled.text.split('\n').slice(0, 30), want, cmd + ', 40 lines: only text');
    }
  },
);

// Every 30-row command of the stand-in, on a screen that the 40 lines have
// scrolled, then every 25-row command: the console goes on inside the 25
// rows, and 40 lines more scroll there, the prompt on the bottom row.
const PAIRS = ['t', 'u'].flatMap((wide) => ['n', 'h', 'm', 'o', 'w'].map((std) => wide + std));
const pairSteps = [];
for (const pair of PAIRS) {
  pairSteps.push({ exec: 'SCRSEL.COM', args: pair[0], id: pair + ' ' + pair[0] }, 'type FORTY.TXT', {
    exec: 'SCRSEL.COM',
    args: pair[1],
    id: 'run ' + pair,
  });
  pairSteps.push('type FORTY.TXT', { snap: pair }, { peek: '0060:0110', id: 'cursor ' + pair });
}
const pairsRun = pc.part({ steps: pairSteps });

test(
  'with the TT stand-in t or u on a full screen, then n, h, m, o or w: what follows is written inside the 25 rows',
  { skip, timeout: 120000 },
  async () => {
    const r = await pairsRun();
    for (const pair of PAIRS) {
      assert.equal(r.execs[pair + ' ' + pair[0]].status, 0, pair[0]);
      assert.equal(r.execs['run ' + pair].status, 0, pair);
      const snap = r.snaps[pair];
      assert.equal(snap.lastLine, 24, pair + ': the MS-DOS last-line byte');
      assert.equal(r.peeks['cursor ' + pair][0], 24, pair + ': the cursor row, after the prompt');
      // all 30 rows of text VRAM: nothing below the 25
      const rows = decodeTextVram(snap.textVram, 30).split('\n');
      assert.deepEqual(rows, [...lines(17, 40), PROMPT, '', '', '', '', ''], pair + ': the 25 rows');
    }
  },
);
