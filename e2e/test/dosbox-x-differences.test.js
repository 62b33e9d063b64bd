'use strict';
// Where DOSBox-X's PC-98 is not a PC-98, as it is today: its console keeps
// the row count it read at boot, its BIOS keeps a 480-line raster, its MORE
// counts 25 rows. Each test pins one difference, so that an emulator that
// changes it fails here, and the page's note on it is looked at again
// (pc98/README.md says what a PC-98's MS-DOS does instead).

const test = require('node:test');
const assert = require('node:assert/strict');
const { sharedBoot } = require('../../pc98/runner');
const { decodeTextVram } = require('../../pc98/screen');

const { SCRSEL, skip } = require('../../pc98/scrsel');
const { PROMPT, lines, FORTY } = require('../lib/screen-text');
const T = { skip, timeout: 120000 };

const ESC = '\x1b';
const files = {
  'SCRSEL.COM': SCRSEL,
  'FORTY.TXT': Buffer.from(FORTY),
  'SIXTY.TXT': Buffer.from(lines(1, 60).join('\r\n') + '\r\n'),
  // the bottom row of a 25-row screen, then that of a 30-row one
  'BOTTOM.TXT': Buffer.from(ESC + '[25;1Hrow 25' + ESC + '[30;11Hrow 30'),
};
const scrsel = (args, id) => ({ exec: 'SCRSEL.COM', args, id: id ?? 'run ' + args });

// The plain machine's parts, in this order: the BIOS's raster from boot
// (before any mode command); then each part starts with mode commands of
// its own and fills or clears the screen before it looks.
const plainPC = sharedBoot({ files });
// and the TT stand-in's 30 rows on a boot of their own
const ttPC = sharedBoot({ files });

// all 30 rows of text VRAM, whatever the last-line byte says
const rows30 = (snap) => decodeTextVram(snap.textVram, 30).split('\n');
// whether any pixel of the picture from line `y` down is lit: the rows
// below the 25th are on the screen
function litFrom(snap, y) {
  const px = snap.rgba;
  for (let i = y * snap.width * 4; i < px.length; i += 4) if (px[i] || px[i + 1] || px[i + 2]) return true;
  return false;
}

// The same call as SCRSEL h's (INT 18h AH=30h AL=0Ch BH=21h: 31 kHz,
// 640x400), on the BIOS as booted and after BH=32h (640x480).
const RASTER = [
  ['from boot', 0x2100],
  ['640x480', 0x3200],
  ['after 640x480', 0x2100],
];
const rasterRun = plainPC.part({
  steps: RASTER.flatMap(([id, bx]) => [{ int: 0x18, ax: 0x300c, bx, id: 'int ' + id }, { snap: id }]),
});

// v or x, 30 rows filled, then a 400-line command: its clear-screen
// sequence and a CLS after it
const AFTER_480 = ['vh', 'xo', 'vu'];
const after480Run = plainPC.part({
  steps: AFTER_480.flatMap((pair) => [
    scrsel(pair[0], 'first ' + pair),
    'type FORTY.TXT',
    scrsel(pair[1], 'then ' + pair),
    'cls',
    { snap: pair },
  ]),
});

test(
  'DOSBox-X: after v or x, then h, u or o, the picture keeps 480 lines, and the rows below the 25th keep old text that CLS does not clear',
  T,
  async () => {
    const r = await rasterRun();
    assert.deepEqual(
      RASTER.map(([id]) => [id, r.snaps[id].height]),
      [
        ['from boot', 400],
        ['640x480', 480],
        ['after 640x480', 480],
      ],
      'INT 18h AH=30h AL=0Ch: frame height',
    );
    const s = await after480Run();
    for (const pair of AFTER_480) {
      const snap = s.snaps[pair];
      assert.deepEqual([snap.width, snap.height, snap.lastLine], [640, 480, 24], pair + ': frame and last-line byte');
      assert.deepEqual(rows30(snap), [...Array(25).fill(''), ...lines(37, 40), PROMPT], pair + ': text VRAM');
      assert.ok(litFrom(snap, 400), pair + ': the old rows are on the screen');
    }
  },
);

// a 30-row mode, 40 lines, CLS
const CLS_PLAIN = ['v', 'x'];
const CLS_TT = ['t', 'u'];
const clsSteps = (cmds) => cmds.flatMap((cmd) => [scrsel(cmd), 'type FORTY.TXT', 'cls', { snap: cmd }]);
const clsPlainRun = plainPC.part({ steps: clsSteps(CLS_PLAIN) });
const clsTTRun = ttPC.part({ steps: ['TT.COM > NUL', ...clsSteps(CLS_TT)] });

test('DOSBox-X: in a 30-row mode (v, x; t, u with the TT stand-in) CLS clears rows 1 to 25 only', T, async () => {
  const [plain, tt] = await Promise.all([clsPlainRun(), clsTTRun()]);
  for (const [cmd, r] of [...CLS_PLAIN.map((c) => [c, plain]), ...CLS_TT.map((c) => [c, tt])]) {
    assert.equal(r.execs['run ' + cmd].status, 0, cmd);
    const snap = r.snaps[cmd];
    assert.deepEqual([snap.height, snap.lastLine], [480, 29], cmd + ': 30 rows');
    assert.deepEqual(rows30(snap), [...Array(25).fill(''), ...lines(37, 40), PROMPT], cmd + ': text VRAM after CLS');
    assert.ok(litFrom(snap, 400), cmd + ': rows 26 to 30 are on the screen');
  }
});

// ESC [25;1H and ESC [30;11H on a 25-row and on a 30-row screen
const BOTTOM = ['n', 'v'];
const bottomRun = plainPC.part({
  steps: BOTTOM.flatMap((cmd) => [scrsel(cmd), 'cls', 'type BOTTOM.TXT', { snap: 'bottom ' + cmd }]),
});

test('DOSBox-X: ESC [r;1H stops at row 24, on a 25-row and on a 30-row screen', T, async () => {
  const r = await bottomRun();
  for (const [cmd, last] of [
    ['n', 24],
    ['v', 29],
  ]) {
    const snap = r.snaps['bottom ' + cmd];
    assert.equal(snap.lastLine, last, cmd);
    // (rows 26 to 30 of v keep what CLS left there)
    const want = Array(25).fill('');
    want[23] = 'row 25    row 30';
    assert.deepEqual(rows30(snap).slice(0, 25), want, cmd + ': both on row 24');
  }
});

// MORE waits for a key after each page: three spaces wait in the BIOS's
// key buffer (0000:0502h, head and tail at 0524h/0526h, count at 0528h),
// and what is left of them goes before the next part
const SPACE = [0x20, 0x34];
const moreRun = plainPC.part({
  steps: [
    scrsel('v'),
    'cls',
    { poke: '0000:0502', bytes: [...SPACE, ...SPACE, ...SPACE] },
    { poke: '0000:0524', bytes: [0x02, 0x05, 0x08, 0x05, 3] },
    'more SIXTY.TXT',
    { snap: 'more' },
    { poke: '0000:0524', bytes: [0x02, 0x05, 0x02, 0x05, 0] },
  ],
});

test('DOSBox-X: MORE pages 24 lines on a 30-line screen', T, async () => {
  const r = await moreRun();
  assert.equal(r.snaps.more.lastLine, 29, '30 lines');
  const pauses = [...r.console.matchAll(/-- More -- SIXTY\.TXT \((\d+)\) --/g)].map((m) => Number(m[1]));
  assert.deepEqual(pauses, [24, 48], 'the lines before each pause');
});
