'use strict';
// Reads the PC-98 text screen back from a dump of text VRAM: one 16-bit
// cell per character position, 80 per row. A single-byte character has its
// code in the first byte and 0 in the second; a double-byte character fills
// two cells, each holding the JIS code as (first byte - 20h, second byte).

const sjis = new TextDecoder('shift_jis');

function jisToSjis(j1, j2) {
  const s1 = ((j1 + 1) >> 1) + (j1 < 0x5f ? 0x70 : 0xb0);
  const s2 = j1 & 1 ? j2 + (j2 >= 0x60 ? 0x20 : 0x1f) : j2 + 0x7e;
  return [s1, s2];
}

// Returns the rows as text, trailing blanks dropped, joined with "\n".
function decodeTextVram(codes, rows) {
  const out = [];
  for (let r = 0; r < rows; r++) {
    const bytes = [];
    for (let c = 0; c < 80; c++) {
      const p = (r * 80 + c) * 2;
      const first = codes[p];
      const second = codes[p + 1];
      if (second === 0) {
        bytes.push(first < 0x20 || first === 0x7f ? 0x20 : first);
        continue;
      }
      const j1 = (first & 0x7f) + 0x20;
      if (j1 < 0x21 || j1 > 0x7e || second < 0x21 || second > 0x7e) {
        bytes.push(0x3f);
        continue;
      }
      bytes.push(...jisToSjis(j1, second));
      // the right half repeats the code (some hardware sets bit 7 of it)
      const q = p + 2;
      if (c + 1 < 80 && (codes[q] & 0x7f) === (first & 0x7f) && codes[q + 1] === second) c++;
    }
    out.push(sjis.decode(Uint8Array.from(bytes)).replace(/ +$/, ''));
  }
  return out.join('\n');
}

module.exports = { decodeTextVram, jisToSjis };
