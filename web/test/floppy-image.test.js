// What the page takes for a floppy image (web/page/floppy-image.js), on
// the release's D88, FDI and HDM images and on each with one fault of the
// kind a damaged or cut-short file has. The page's refusals in Chromium
// are in floppy.test.js. SCRSEL_RELEASE names the release folder (default
// build-release/).

import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'fs';
import path from 'path';
import { MOST_BYTES, floppyImage } from '../page/floppy-image.js';

const RELEASE = path.resolve(process.env.SCRSEL_RELEASE || path.join(import.meta.dirname, '..', '..', 'build-release'));
const image = (format) => new Uint8Array(fs.readFileSync(path.join(RELEASE, 'scrsl160.' + format)));
const skip = fs.existsSync(path.join(RELEASE, 'scrsl160.hdm'))
  ? false
  : 'no release at ' + RELEASE + ': run cmake --workflow --preset release';

// The image with the 32-bit little-endian field at `at` set to `value`.
function withField(bytes, at, value) {
  const copy = bytes.slice();
  new DataView(copy.buffer).setUint32(at, value, true);
  return copy;
}

test(
  'the three forms by their contents; a fault in a header, a file cut short, a size of no floppy refused',
  { skip },
  () => {
    const [d88, fdi, hdm] = ['d88', 'fdi', 'hdm'].map(image);
    const cases = [
      ['the D88', d88, { format: 'd88' }],
      ['the FDI', fdi, { format: 'fdi' }],
      ['the HDM', hdm, { format: 'hdm' }],
      ['a D88 cut short', d88.subarray(0, d88.length - 1), { refused: 'damaged', format: 'd88' }],
      [
        'a D88 whose last track lies past its end',
        withField(d88, 32 + 153 * 4, d88.length - 8),
        { refused: 'damaged', format: 'd88' },
      ],
      [
        'a D88 with a sector longer than its track',
        withField(d88, 688 + 12, 0xffff0000),
        { refused: 'damaged', format: 'd88' },
      ],
      ['an FDI cut short', fdi.subarray(0, fdi.length - 1024), { refused: 'damaged', format: 'fdi' }],
      ['an FDI whose geometry is not its size', withField(fdi, 28, 80), { refused: 'damaged', format: 'fdi' }],
      ['an HDM one sector short', hdm.subarray(0, hdm.length - 1024), { refused: 'unknown' }],
      ['a text file', new TextEncoder().encode('A:\\>DIR\r\n'.repeat(100)), { refused: 'unknown' }],
      ['an empty file', new Uint8Array(0), { refused: 'unknown' }],
      ['more than 2 MB', new Uint8Array(MOST_BYTES + 1), { refused: 'large' }],
    ];
    for (const [name, bytes, want] of cases) assert.deepEqual(floppyImage(bytes), want, name);
  },
);
