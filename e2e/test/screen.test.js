'use strict';
// The text-screen decoder: PC-98 text VRAM cells back to readable text.

const test = require('node:test');
const assert = require('node:assert/strict');
const { decodeTextVram } = require('../../pc98/screen');

// One row of text VRAM from its cells: a single-byte code, or the two bytes
// of a double-byte cell.
function row(cells) {
  const codes = new Uint8Array(160);
  cells.forEach((cell, i) => {
    [codes[i * 2], codes[i * 2 + 1]] = typeof cell === 'number' ? [cell, 0] : cell;
  });
  return codes;
}
const bytes = (text) => [...Buffer.from(text, 'latin1')];

// The function-key row as DOSBox-X draws it: 00h between the keys, FEh in
// front of each key's text.
const FKEY_ROW = bytes(
  '\0 \0\0\xfe C1  \0\xfe CU  \0\xfe CA  \0\xfe S1  \0\xfe SU  \0\0\0\0\xfeVOID \0\xfeNWL  \0\xfeINS  \0\xfeREP  \0\xfe ^Z  \0\0\0\0',
);

test('text cells decode to the characters they show', () => {
  const cases = [
    ['function-key row', FKEY_ROW, '      C1     CU     CA     S1     SU       VOID   NWL    INS    REP     ^Z'],
    ['ASCII and half-width katakana', bytes('A:\\>~ \xb1\xdf'), 'A:\\>~ ｱﾟ'],
    [
      'double-byte cells, both halves',
      [
        [0x04, 0x22],
        [0x04, 0x22],
        [0x30 - 0x20, 0x21],
        [0x30 - 0x20 + 0x80, 0x21],
      ],
      'あ亜',
    ],
    ['box drawing and blocks', [0x98, 0x95, 0x99, 0x96, 0x9a, 0x9b, 0x81, 0x87, 0x8b, 0x8f], '┌─┐│└┘▂█▌┼'],
    ['pictures from E0h', [0xe0, 0xe4, 0xe8, 0xe9, 0xea, 0xeb, 0xec, 0xed, 0xf0, 0xf1, 0xf7, 0xfd], '═◢♠♥♦♣●○╳円秒\\'],
    ['control names and arrows', [0x01, 0x0d, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f], '␁␍␛→←↑↓'],
    ['blank pictures', [0x41, 0x00, 0x7f, 0xa0, 0xf8, 0xfc, 0xfe, 0xff, 0x42], 'A       B'],
  ];
  for (const [name, cells, want] of cases) assert.equal(decodeTextVram(row(cells), 1), want, name);
  // every picture code, 80h-9Fh and E0h-FFh
  const pictures = Array.from({ length: 64 }, (_, i) => (i < 32 ? 0x80 : 0xc0) + i);
  assert.doesNotMatch(decodeTextVram(row(pictures), 1), /[\ufffd?]/);
});
