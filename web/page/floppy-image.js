// What a file dropped on the page holds, told by its contents: a PC-98
// floppy image in D88, FDI or HDM form, or why the page will not mount it.

// No PC-98 floppy image is larger: a 2HD disk holds 1,261,568 bytes.
export const MOST_BYTES = 2 * 1024 * 1024;
// An HDM image is a 2HD disk's sectors and nothing else: 77 cylinders,
// 2 heads, 8 sectors of 1,024 bytes.
const HDM_BYTES = 77 * 2 * 8 * 1024;

// The D88 header: the disk's name (17 bytes), 9 reserved, the write
// protection (00h or 10h), the media (2D, 2DD, 2HD, 1D, 1DD), the disk's
// size and 164 track offsets. Each track is its sectors, each a 16-byte
// header (cylinder, head, sector, size code, the track's sector count,
// density, deleted mark, status, 5 reserved, the data size) and the data.
const D88 = {
  protect: 26,
  media: 27,
  size: 28,
  tracks: 32,
  trackCount: 164,
  headerEnd: 32 + 164 * 4,
  sectorHeader: 16,
};
const D88_MEDIA = [0x00, 0x10, 0x20, 0x30, 0x40];
// The FDI header (Anex86's): eight 32-bit fields, then padding up to the
// header's size; the raw sectors follow. Its FDD types: 10h 2DD, 30h 1.44 MB, 90h 2HD.
const FDI_TYPES = [0x10, 0x30, 0x90];
const FDI_SECTOR_SIZES = [128, 256, 512, 1024];

// { format: 'd88' | 'fdi' | 'hdm' }, or { refused: 'large' | 'damaged' |
// 'unknown', format } for a file the page will not mount: larger than any
// floppy image, a D88 or FDI header its file does not bear out (cut
// short, say), or neither form nor an HDM's size.
export function floppyImage(bytes) {
  if (bytes.length > MOST_BYTES) return { refused: 'large' };
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const u32 = (at) => (at + 4 <= bytes.length ? view.getUint32(at, true) : NaN);
  const u16 = (at) => (at + 2 <= bytes.length ? view.getUint16(at, true) : NaN);

  if (
    bytes.length >= D88.tracks + 4 &&
    [0x00, 0x10].includes(bytes[D88.protect]) &&
    D88_MEDIA.includes(bytes[D88.media])
  ) {
    const first = u32(D88.tracks);
    if (first >= D88.tracks + 4 && first <= D88.headerEnd)
      return d88Whole(bytes.length, u32, u16) ? { format: 'd88' } : { refused: 'damaged', format: 'd88' };
  }
  if (u32(0) === 0 && FDI_TYPES.includes(u32(4)) && u32(8) >= 32) {
    const [header, data, sector, sectors, heads, cylinders] = [8, 12, 16, 20, 24, 28].map(u32);
    const whole =
      FDI_SECTOR_SIZES.includes(sector) &&
      sectors <= 26 &&
      heads <= 2 &&
      cylinders <= 85 &&
      data === sector * sectors * heads * cylinders &&
      data > 0 &&
      header + data === bytes.length;
    return whole ? { format: 'fdi' } : { refused: 'damaged', format: 'fdi' };
  }
  if (bytes.length === HDM_BYTES) return { format: 'hdm' };
  return { refused: 'unknown' };
}

// Whether every track that the D88 header names lies whole inside the disk
// and the disk inside the file: a cut-short image fails here.
function d88Whole(length, u32, u16) {
  const size = u32(D88.size);
  const first = u32(D88.tracks);
  if (!(size <= length) || size < first) return false;
  let tracks = 0;
  for (let t = 0; t < D88.trackCount && D88.tracks + t * 4 < first; t++) {
    let at = u32(D88.tracks + t * 4);
    if (at === 0) continue;
    if (at < first || at + D88.sectorHeader > size) return false;
    const count = u16(at + 4);
    for (let s = 0; s < count; s++) {
      if (at + D88.sectorHeader > size || u16(at + 4) !== count) return false;
      at += D88.sectorHeader + u16(at + 14);
      if (at > size) return false;
    }
    tracks++;
  }
  return tracks > 0;
}
