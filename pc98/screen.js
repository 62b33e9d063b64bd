'use strict';
// Reads the PC-98 text screen back from a dump of text VRAM: one 16-bit
// cell per character position, 80 per row. A single-byte character has its
// code in the first byte and 0 in the second; a double-byte character fills
// two cells, each holding the JIS code as (first byte - 20h, second byte).

const sjis = new TextDecoder('shift_jis');

// The single-byte codes that are not ASCII or half-width katakana are
// pictures in the PC-98 character set; each stands here as the character it
// looks like in the emulator's font. 00h-1Fh show the control codes' short
// names (01h "SH", 02h "SX", ...), 1Ch-1Fh arrows; 00h, 7Fh, A0h and
// F8h-FFh but FDh are blank. The function-key row is drawn with 00h and
// FEh cells.
const CONTROLS = ' ␁␂␃␄␅␆␇␈␉␊␋␌␍␎␏␐␑␒␓␔␕␖␗␘␙␚␛→←↑↓';
const GRAPHICS_80 = '▁▂▃▄▅▆▇█▏▎▍▌▋▊▉┼┴┬┤├▔─│▕┌┐└┘╭╮╰╯';
const GRAPHICS_E0 = '═╞╪╡◢◣◥◤♠♥♦♣●○╱╲╳円年月日時分秒     \\  ';

function singleByte(code) {
  if (code < 0x20) return CONTROLS[code];
  if (code === 0x7f || code === 0xa0) return ' ';
  if (code < 0x80) return String.fromCharCode(code);
  if (code < 0xa0) return GRAPHICS_80[code - 0x80];
  if (code < 0xe0) return String.fromCharCode(0xff61 + code - 0xa1);
  return GRAPHICS_E0[code - 0xe0];
}

function jisToSjis(j1, j2) {
  const s1 = ((j1 + 1) >> 1) + (j1 < 0x5f ? 0x70 : 0xb0);
  const s2 = j1 & 1 ? j2 + (j2 >= 0x60 ? 0x20 : 0x1f) : j2 + 0x7e;
  return [s1, s2];
}

// Returns the rows as text, trailing blanks dropped, joined with "\n".
function decodeTextVram(codes, rows) {
  const out = [];
  for (let r = 0; r < rows; r++) {
    let line = '';
    for (let c = 0; c < 80; c++) {
      const p = (r * 80 + c) * 2;
      const first = codes[p];
      const second = codes[p + 1];
      if (second === 0) {
        line += singleByte(first);
        continue;
      }
      const j1 = (first & 0x7f) + 0x20;
      if (j1 < 0x21 || j1 > 0x7e || second < 0x21 || second > 0x7e) {
        line += '?';
        continue;
      }
      line += sjis.decode(Uint8Array.from(jisToSjis(j1, second)));
      // the right half repeats the code (some hardware sets bit 7 of it)
      const q = p + 2;
      if (c + 1 < 80 && (codes[q] & 0x7f) === (first & 0x7f) && codes[q + 1] === second) c++;
    }
    out.push(line.replace(/ +$/, ''));
  }
  return out.join('\n');
}

// MS-DOS's function-key labels: white and reversed (attribute E5h), as
// DOSBox-X's BIOS draws them. The rows (0 on) of attribute VRAM that hold one.
const KEY_LABEL = 0xe5;
function keyLabelRows(attrs) {
  const rows = new Set();
  for (let cell = 0; cell < attrs.length / 2; cell++)
    if (attrs[cell * 2] === KEY_LABEL) rows.add(Math.floor(cell / 80));
  return [...rows];
}

// Text VRAM's codes with the function-key labels' cells blank.
function withoutKeyLabels(codes, attrs) {
  const out = Uint8Array.from(codes);
  for (let cell = 0; cell < attrs.length / 2; cell++) {
    if (attrs[cell * 2] === KEY_LABEL) out.set([0x20, 0], cell * 2);
  }
  return out;
}

module.exports = { decodeTextVram, jisToSjis, keyLabelRows, withoutKeyLabels };
