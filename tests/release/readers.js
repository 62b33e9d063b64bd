'use strict';
// Readers of our own for the release's containers, so that the checks do
// not trust the tools that wrote them: a FAT12 floppy image, a D88 floppy
// image, a ZIP archive and the headers of an LZH archive (its data is
// unpacked by lhasa).

const zlib = require('zlib');

// MS-DOS date and time of a moment, as the archives and FAT store it in
// UTC here: date (year-1980, month, day), time (hours, minutes, seconds/2).
function dosTime(epochSeconds) {
  const d = new Date(epochSeconds * 1000);
  const date = ((d.getUTCFullYear() - 1980) << 9) | ((d.getUTCMonth() + 1) << 5) | d.getUTCDate();
  const time = (d.getUTCHours() << 11) | (d.getUTCMinutes() << 5) | (d.getUTCSeconds() >> 1);
  return { date, time };
}

// The BIOS parameter block of a FAT boot sector.
function bootSector(img) {
  return {
    jump: img[0],
    bytesPerSector: img.readUInt16LE(11),
    sectorsPerCluster: img[13],
    reservedSectors: img.readUInt16LE(14),
    fats: img[16],
    rootEntries: img.readUInt16LE(17),
    totalSectors: img.readUInt16LE(19),
    media: img[21],
    sectorsPerFat: img.readUInt16LE(22),
    sectorsPerTrack: img.readUInt16LE(24),
    heads: img.readUInt16LE(26),
    hiddenSectors: img.readUInt32LE(28),
    bigTotalSectors: img.readUInt32LE(32),
    extendedSignature: img[38],
    serial: img.readUInt32LE(39),
    label: img.toString('latin1', 43, 54),
    fsType: img.toString('latin1', 54, 62),
    signature: img.readUInt16LE(510),
  };
}

// The root directory of a FAT12 image: every entry in use, with its file
// contents read through the cluster chain of the first FAT.
function fatRoot(img) {
  const b = bootSector(img);
  const sector = (n) => n * b.bytesPerSector;
  const fatStart = sector(b.reservedSectors);
  const fatBytes = sector(b.sectorsPerFat);
  const fat = img.subarray(fatStart, fatStart + fatBytes);
  const fats = [];
  for (let i = 0; i < b.fats; i++) fats.push(img.subarray(fatStart + i * fatBytes, fatStart + (i + 1) * fatBytes));
  const rootStart = fatStart + b.fats * fatBytes;
  const rootBytes = b.rootEntries * 32;
  const dataStart = rootStart + Math.ceil(rootBytes / b.bytesPerSector) * b.bytesPerSector;
  const clusterBytes = sector(b.sectorsPerCluster);
  const next = (c) => {
    const v = fat.readUInt16LE(Math.floor((c * 3) / 2));
    return c & 1 ? v >> 4 : v & 0xfff;
  };
  const entries = [];
  for (let p = rootStart; p < rootStart + rootBytes; p += 32) {
    const e = img.subarray(p, p + 32);
    if (e[0] === 0) break;
    if (e[0] === 0xe5) continue;
    const entry = {
      name: e.toString('latin1', 0, 8).trimEnd(),
      ext: e.toString('latin1', 8, 11).trimEnd(),
      attr: e[11],
      time: e.readUInt16LE(22),
      date: e.readUInt16LE(24),
      cluster: e.readUInt16LE(26),
      size: e.readUInt32LE(28),
    };
    if (entry.attr !== 0x0f && !(entry.attr & 0x18)) {
      const parts = [];
      let left = entry.size;
      let c = entry.cluster;
      while (left > 0) {
        if (c < 2 || c >= 0xff8) throw new Error(entry.name + ': cluster chain ends early at ' + c);
        const at = dataStart + (c - 2) * clusterBytes;
        parts.push(img.subarray(at, at + Math.min(left, clusterBytes)));
        left -= clusterBytes;
        c = next(c);
      }
      if (entry.size > 0 && c < 0xff8) throw new Error(entry.name + ': cluster chain goes on past the file');
      entry.data = Buffer.concat(parts);
    }
    entries.push(entry);
  }
  return { boot: b, fats, fat0: [next(0), next(1)], entries };
}

// A D88 floppy image: its header (the disk's name, write protection, media
// type, the size it gives, the 164 track offsets) and every sector of each
// track that an offset names, with the fields of the sector's own header
// and its data. A track runs on, sector after sector, for the count that
// its first sector gives.
function d88(img) {
  const name = img.subarray(0, 17);
  const disk = {
    name: name.toString('latin1', 0, name.indexOf(0) < 0 ? 17 : name.indexOf(0)),
    reserved: img.subarray(17, 26),
    writeProtect: img[26],
    media: img[27],
    size: img.readUInt32LE(28),
    tracks: [],
  };
  for (let t = 0; t < 164; t++) {
    const at = img.readUInt32LE(32 + t * 4);
    if (at === 0) continue;
    const sectors = [];
    let p = at;
    do {
      if (p + 16 > img.length) throw new Error('track ' + t + ': a sector header past the end');
      const s = {
        c: img[p],
        h: img[p + 1],
        r: img[p + 2],
        n: img[p + 3],
        count: img.readUInt16LE(p + 4),
        density: img[p + 6],
        deleted: img[p + 7],
        status: img[p + 8],
        reserved: img.subarray(p + 9, p + 14),
        length: img.readUInt16LE(p + 14),
      };
      s.data = img.subarray(p + 16, p + 16 + s.length);
      if (s.data.length !== s.length) throw new Error('track ' + t + ': sector data past the end');
      sectors.push(s);
      p += 16 + s.length;
    } while (sectors.length < sectors[0].count);
    disk.tracks.push({ index: t, at, end: p, sectors });
  }
  return disk;
}

// The entries of a ZIP archive, from its central directory, with their
// contents unpacked.
function zipEntries(zip) {
  let end = zip.length - 22;
  while (end >= 0 && zip.readUInt32LE(end) !== 0x06054b50) end--;
  if (end < 0) throw new Error('no end of central directory');
  const count = zip.readUInt16LE(end + 10);
  let p = zip.readUInt32LE(end + 16);
  const out = [];
  for (let i = 0; i < count; i++) {
    if (zip.readUInt32LE(p) !== 0x02014b50) throw new Error('bad central directory entry ' + i);
    const method = zip.readUInt16LE(p + 10);
    const e = {
      method,
      time: zip.readUInt16LE(p + 12),
      date: zip.readUInt16LE(p + 14),
      crc: zip.readUInt32LE(p + 16),
      packed: zip.readUInt32LE(p + 20),
      size: zip.readUInt32LE(p + 24),
      name: zip.toString('latin1', p + 46, p + 46 + zip.readUInt16LE(p + 28)),
      extra: zip.readUInt16LE(p + 30),
    };
    const local = zip.readUInt32LE(p + 42);
    const dataAt = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const raw = zip.subarray(dataAt, dataAt + e.packed);
    e.data = method === 8 ? zlib.inflateRawSync(raw) : method === 0 ? Buffer.from(raw) : null;
    out.push(e);
    p += 46 + zip.readUInt16LE(p + 28) + e.extra + zip.readUInt16LE(p + 32);
  }
  return out;
}

// The member headers of an LZH archive of header level 0 or 1.
function lzhHeaders(lzh) {
  const out = [];
  let p = 0;
  while (p < lzh.length && lzh[p] !== 0) {
    const size = lzh[p];
    let sum = 0;
    for (let i = p + 2; i < p + 2 + size; i++) sum = (sum + lzh[i]) & 0xff;
    const nameLen = lzh[p + 21];
    const h = {
      checksumOk: sum === lzh[p + 1],
      method: lzh.toString('latin1', p + 2, p + 7),
      size: lzh.readUInt32LE(p + 11),
      time: lzh.readUInt16LE(p + 15),
      date: lzh.readUInt16LE(p + 17),
      level: lzh[p + 20],
      name: lzh.toString('latin1', p + 22, p + 22 + nameLen),
      crc16: lzh.readUInt16LE(p + 22 + nameLen),
    };
    // Level 1: extended headers follow, counted in the packed size.
    let packed = lzh.readUInt32LE(p + 7);
    p += 2 + size;
    if (h.level === 1) {
      let ext = lzh.readUInt16LE(p - 2);
      while (ext !== 0) {
        packed -= ext;
        p += ext;
        ext = lzh.readUInt16LE(p - 2);
      }
    }
    p += packed;
    out.push(h);
  }
  if (p !== lzh.length - 1 || lzh[p] !== 0) throw new Error('LZH archive does not end with its end mark');
  return out;
}

// CRC-16 (polynomial A001h), the checksum LHA keeps of each file.
function crc16(buf) {
  let crc = 0;
  for (const byte of buf) {
    crc ^= byte;
    for (let i = 0; i < 8; i++) crc = crc & 1 ? (crc >>> 1) ^ 0xa001 : crc >>> 1;
  }
  return crc;
}

module.exports = { dosTime, bootSector, fatRoot, d88, zipEntries, lzhHeaders, crc16 };
