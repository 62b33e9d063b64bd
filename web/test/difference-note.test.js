// The page's note on where DOSBox-X is not a PC-98 (web/page/state.js:
// withMark and difference), on EXITRC's marks as DOSBox-X gave them for
// these command lines, each run on a machine as booted; the e2e suite pins
// the pictures they give (e2e/test/dosbox-x-differences.test.js).

import test from 'node:test';
import assert from 'node:assert/strict';
import { difference, withMark } from '../page/state.js';

// command: kHz, mode byte, lines, and the note after it
const N = [24, 0x21, 25, null];
const RUNS = {
  'v, h, h, n, h': [
    ['v', 31, 0x32, 30, 'rows30'],
    ['h', 31, 0x21, 25, 'raster480'],
    ['h', 31, 0x21, 25, 'raster480'],
    ['n', ...N],
    ['h', 31, 0x21, 25, null],
  ],
  'w, o, m': [
    ['w', 31, 0x31, 25, null],
    ['o', 31, 0x21, 25, 'raster480'],
    ['m', ...N],
  ],
  'x, u without TT-API (refused, 640x400 at 31 kHz all the same)': [
    ['x', 31, 0x32, 30, 'rows30'],
    ['u', 31, 0x21, 25, 'raster480'],
  ],
  'with the TT stand-in v, u, h': [
    ['v', 31, 0x32, 30, 'rows30'],
    ['u', 31, 0x21, 30, 'rows30'],
    ['h', 31, 0x21, 25, null],
  ],
  'with the TT stand-in v, h, t, n': [
    ['v', 31, 0x32, 30, 'rows30'],
    ['h', 31, 0x21, 25, 'raster480'],
    ['t', 24, 0x21, 30, 'rows30'],
    ['n', ...N],
  ],
  'without the extended CRT BIOS v (refused)': [['v', 24, null, 24, null]],
};

test('the note follows the marks: 30 rows, and a 640x400 mode in the 480-line picture a 640x480 mode left', () => {
  for (const [name, run] of Object.entries(RUNS)) {
    let state = withMark({ kept480: false }, null);
    assert.equal(difference(state), null, name + ': while the machine boots');
    state = withMark(state, { khz: 24, mode: 0x11, lines: 24 });
    const got = [];
    for (const [letter, khz, mode, lines] of run) {
      state = withMark(state, { khz, mode, lines });
      got.push([letter, difference(state)]);
    }
    assert.deepEqual(
      got,
      run.map(([letter, , , , note]) => [letter, note]),
      name,
    );
    // a machine that boots again starts without the 480 lines
    assert.equal(withMark(state, null).kept480, false, name);
  }
});
