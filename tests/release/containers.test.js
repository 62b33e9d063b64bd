'use strict';
// The release folder (build-release/, or $SCRSEL_RELEASE) checked with
// readers other than the tools that wrote it: the floppy images by our own
// FAT12 and D88 readers, the ZIP by our own reader and zlib, the LZH by our own
// header parser and by lhasa; the manuals byte by byte against their
// sources.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const crypto = require('crypto');
const { execFileSync } = require('child_process');
const { dosTime, fatRoot, d88, zipEntries, lzhHeaders, crc16 } = require('./readers');
const expect = require('../expect/expect');
const M = require('./manual-text');

const ROOT = path.join(__dirname, '..', '..');
const DIR = path.resolve(process.env.SCRSEL_RELEASE || path.join(ROOT, 'build-release'));
const DOS_COM = path.resolve(process.env.SCRSEL_COM || path.join(ROOT, 'build-dos', 'SCRSEL.COM'));
const NAMES = ['SCRSEL.COM', 'SCRSEL.DOC', 'SCRSEL.TXT'];
// The banner's first line, "SCRSEL Ver n.nn", names the archives: scrslnnn,
// eight letters, a name MS-DOS takes as it stands.
const BANNER = expect.lines('help.txt')[0];
const STEM = 'scrsl' + BANNER.replace(/^.* Ver /, '').replace('.', '');
const ALL = [...NAMES, ...['lzh', 'zip', 'hdm', 'fdi', 'd88'].map((ext) => STEM + '.' + ext)];

const read = (name) => fs.readFileSync(path.join(DIR, name));
const files = () => Object.fromEntries(NAMES.map((n) => [n, read(n)]));
// The release takes its time from the last commit.
const epoch = () =>
  Number(process.env.SOURCE_DATE_EPOCH || execFileSync('git', ['-C', ROOT, 'log', '-1', '--format=%ct']).toString());

test('the folder holds the release files and their checksums', () => {
  assert.deepEqual(fs.readdirSync(DIR).sort(), [...ALL, 'SHA256SUMS'].sort());
  // Each of them reaches a PC-98 by its own name, so each is an MS-DOS one.
  for (const n of ALL) assert.match(n, /^[A-Za-z0-9_]{1,8}\.[A-Za-z0-9_]{1,3}$/, n + ' is an 8.3 name');
  const sums = ALL.map((n) => crypto.createHash('sha256').update(read(n)).digest('hex') + '  ' + n + '\n');
  assert.equal(read('SHA256SUMS').toString(), sums.join(''));
  assert.ok(fs.existsSync(DOS_COM), 'no DOS build at ' + DOS_COM + ': run cmake --workflow --preset dos');
  assert.deepEqual(read('SCRSEL.COM'), fs.readFileSync(DOS_COM), 'SCRSEL.COM is the DOS build');
  assert.ok(read('SCRSEL.COM').includes(BANNER + '\n'), 'the archives are named for the banner');
});

// The PC-98 2HD format: 77 cylinders, 2 heads, 8 sectors of 1024 bytes.
const BOOT_SECTOR = [
  ['bytesPerSector', 1024],
  ['sectorsPerCluster', 1],
  ['reservedSectors', 1],
  ['fats', 2],
  ['rootEntries', 192],
  ['totalSectors', 1232],
  ['media', 0xfe],
  ['sectorsPerFat', 2],
  ['sectorsPerTrack', 8],
  ['heads', 2],
  ['hiddenSectors', 0],
  ['label', 'SCRSEL     '],
  ['fsType', 'FAT12   '],
  ['signature', 0xaa55],
];

test('HDM: a 2HD FAT12 image holding the three files', () => {
  const img = read(STEM + '.hdm');
  assert.equal(img.length, 77 * 2 * 8 * 1024);
  const { boot, fats, fat0, entries } = fatRoot(img);
  for (const [field, want] of BOOT_SECTOR) assert.equal(boot[field], want, field);
  assert.ok(boot.jump === 0xeb || boot.jump === 0xe9, 'boot sector starts with a jump');
  assert.equal(boot.totalSectors * boot.bytesPerSector, img.length, 'the sectors fill the image');
  assert.deepEqual(fats[1], fats[0], 'both FATs alike');
  assert.deepEqual(fat0, [0xffe, 0xfff], 'FAT entry 0 holds the media byte');

  const { date, time } = dosTime(epoch());
  const [label, ...rest] = entries;
  assert.deepEqual([label.name, label.ext, label.attr], ['SCRSEL', '', 0x08], 'volume label first');
  const want = files();
  assert.deepEqual(
    rest.map((e) => e.name + '.' + e.ext),
    NAMES,
    'the files, 8.3 names, no long-name entries',
  );
  for (const e of rest) {
    const name = e.name + '.' + e.ext;
    assert.equal(e.attr, 0x20, name);
    assert.deepEqual([e.date, e.time], [date, time], name + ': the commit time');
    assert.deepEqual(e.data, want[name], name);
  }
});

test('FDI: the 4096-byte header, then the HDM image', () => {
  const fdi = read(STEM + '.fdi');
  const fields = [0, 0x90, 4096, 1261568, 1024, 8, 2, 77];
  assert.deepEqual(
    fields.map((_, i) => fdi.readUInt32LE(i * 4)),
    fields,
    'reserved, 2HD, header, data, sector, sectors, heads, cylinders',
  );
  assert.ok(
    fdi.subarray(32, 4096).every((b) => b === 0),
    'zeros to the end of the header',
  );
  assert.deepEqual(fdi.subarray(4096), read(STEM + '.hdm'));
});

// The D88 image holds the HDM's disk sector by sector: 77 cylinders of 2
// heads, each track its 8 sectors of 1024 bytes in order.
test('D88: the HDM image, sector by sector, behind a 2HD header', () => {
  const img = read(STEM + '.d88');
  const disk = d88(img);
  assert.deepEqual(
    [disk.name, disk.writeProtect, disk.media, disk.size],
    ['SCRSEL', 0, 0x20, img.length],
    "name, writable, 2HD, the file's size",
  );
  assert.ok(
    disk.reserved.every((b) => b === 0),
    'reserved bytes zero',
  );
  assert.deepEqual(
    disk.tracks.map((t) => t.index),
    [...Array(154).keys()],
    'one track offset for each of the 154 tracks, none after',
  );
  assert.equal(disk.tracks[0].at, 0x2b0, 'the first track right after the header');
  disk.tracks.forEach((t, i) =>
    assert.equal(t.end, disk.tracks[i + 1]?.at ?? img.length, 'track ' + i + ' ends where the next begins'),
  );
  const hdm = read(STEM + '.hdm');
  const data = [];
  for (const t of disk.tracks) {
    const [c, h] = [t.index >> 1, t.index & 1];
    const where = 'cylinder ' + c + ' head ' + h;
    assert.deepEqual(
      t.sectors.map((s) => [s.c, s.h, s.r, s.n]),
      [1, 2, 3, 4, 5, 6, 7, 8].map((r) => [c, h, r, 3]),
      where + ': sectors 1 to 8 of 1024 bytes',
    );
    for (const s of t.sectors) {
      assert.deepEqual(
        [s.count, s.density, s.deleted, s.status, s.length],
        [8, 0, 0, 0, 1024],
        where + ' sector ' + s.r,
      );
      assert.ok(
        s.reserved.every((b) => b === 0),
        where + ' sector ' + s.r + ': reserved bytes zero',
      );
      data.push(s.data);
    }
  }
  assert.deepEqual(Buffer.concat(data), hdm, 'the sectors in order are the HDM image');
});

test('ZIP: the three files, stored whole, at the commit time', () => {
  const { date, time } = dosTime(epoch());
  const want = files();
  const entries = zipEntries(read(STEM + '.zip'));
  assert.deepEqual(
    entries.map((e) => e.name),
    NAMES,
  );
  for (const e of entries) {
    assert.deepEqual(e.data, want[e.name], e.name);
    assert.equal(e.crc, require('zlib').crc32(e.data), e.name);
    assert.deepEqual([e.date, e.time, e.extra], [date, time, 0], e.name + ': time, and no Unix fields');
  }
});

test('LZH: lh5 members with upper-case 8.3 names; lhasa lists and unpacks the same files', () => {
  const lzh = read(STEM + '.lzh');
  const { date, time } = dosTime(epoch());
  const want = files();
  const headers = lzhHeaders(lzh);
  assert.deepEqual(
    headers.map((h) => h.name),
    NAMES,
  );
  for (const h of headers) {
    assert.deepEqual([h.method, h.level, h.checksumOk], ['-lh5-', 1, true], h.name);
    assert.deepEqual([h.size, h.crc16], [want[h.name].length, crc16(want[h.name])], h.name);
    assert.deepEqual([h.date, h.time], [date, time], h.name);
  }

  // lhasa shows MS-DOS names in lower case, as LHa for UNIX does.
  const archive = path.join(DIR, STEM + '.lzh');
  const listing = execFileSync('lhasa', ['v', archive]).toString();
  const rows = listing
    .split('\n')
    .filter((l) => /-lh5-/.test(l))
    .map((l) => l.trim().split(/\s+/));
  assert.deepEqual(
    rows.map((r) => r[r.length - 1]),
    NAMES.map((n) => n.toLowerCase()),
    listing,
  );
  execFileSync('lhasa', ['tq', archive]);
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-lzh-'));
  try {
    execFileSync('lhasa', ['xqw=' + out, archive]);
    for (const n of NAMES) assert.deepEqual(fs.readFileSync(path.join(out, n.toLowerCase())), want[n], n);
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
});

// Both manuals are CP932: the English one quotes the program's Japanese.
// A byte that does not decode becomes U+FFFD, which no source holds.
const cp932 = expect.decodeCp932;
// Each manual's name in the release, and its source (docs/manual/LANG.txt).
const MANUALS = [
  ['SCRSEL.DOC', 'ja'],
  ['SCRSEL.TXT', 'en'],
];

test('manuals: CP932, CR LF, at most 78 columns, the sources converted', () => {
  for (const [name, lang] of MANUALS) {
    const buf = read(name);
    const lines = buf.toString('latin1').split('\r\n');
    assert.equal(lines.pop(), '', name + ' ends with CR LF');
    lines.forEach((line, i) => {
      const where = name + ' line ' + (i + 1);
      // Control bytes would reach the console as commands: CR and LF only
      // as the line end, no tab (TYPE's stops differ), no Ctrl-Z.
      assert.ok(!/[\x00-\x1f\x7f]/.test(line), where + ': no control bytes');
      // One column a byte: ASCII takes one, a double-byte character two.
      assert.ok(line.length <= 78, where + ': ' + line.length + ' columns');
    });
    const text = cp932(buf);
    assert.equal(text, M.manual(lang).replace(/\n/g, '\r\n'), name);
    assert.ok(text.startsWith(BANNER + ' '), name + ' names the version');
    assert.ok(text.includes('\r\n  ' + BANNER.replace(/^SCRSEL /, '') + ' '), name + ': the history names the version');
    const licence = fs.readFileSync(path.join(ROOT, 'LICENSE'), 'utf8');
    assert.ok(text.includes(/^Copyright .*$/m.exec(licence)[0] + '\r\n'), name + ' names the authors, as LICENSE does');
    assert.ok(
      text.includes(licence.slice(licence.indexOf('Permission')).replace(/\n/g, '\r\n')),
      name + ' holds the MIT licence',
    );
  }
});

// The install example, "A>COPY B:\SCRSEL.COM A:\DOS", names a file that
// the floppy holds at its root, and "A>MORE < B:\SCRSEL.DOC" the manual
// that shows it, on the floppy in that same drive.
test('manuals: the install example copies from the floppy, and MORE reads the manual itself there', () => {
  const onFloppy = fatRoot(read(STEM + '.hdm')).entries.map((e) => e.name + '.' + e.ext);
  const copies = MANUALS.map(([name, lang]) => {
    const typed = M.prompts(M.manual(lang));
    const copied = [];
    const reads = [];
    for (const { line, text } of typed) {
      const where = lang + '.txt:' + line + ': ' + text;
      let m;
      if ((m = /^COPY B:\\(\S+) A:\\\S*$/.exec(text))) {
        assert.ok(onFloppy.includes(m[1]), where + ': a file of the floppy');
        copied.push(text);
      } else if ((m = /^MORE < (\S+)$/.exec(text))) {
        assert.equal(m[1], 'B:\\' + name, where + ': the manual itself, on the floppy in B:');
        assert.ok(onFloppy.includes(name), where + ': a file of the floppy');
        reads.push(text);
      } else {
        assert.fail(where + ': a command that this test does not know');
      }
    }
    assert.ok(
      copied.some((t) => t.includes('\\SCRSEL.COM ')),
      lang + '.txt shows how to copy SCRSEL.COM',
    );
    assert.equal(reads.length, 1, lang + '.txt shows how to read it');
    return copied;
  });
  assert.deepEqual(copies[1], copies[0], 'the same copying in both manuals');
});

// Every command letter and switch has its entry in each manual, and each
// mode command's entry gives the facts of its line of the help screen: the
// graphics, the colours, the text lines and the scan rate (compared without
// white space, so that wrapping does not matter). The switches are TT-API's:
// each entry names it.
const FACTS = expect.helpCommands().map(({ letter, mode }) => {
  if (!mode) return [letter, [], []];
  const { width: gx, height: gy, lines } = mode;
  const colours = mode.colours === 256 ? '256' : '8/16';
  return [
    letter,
    [`${gx}×${gy}`, `${colours}色`, `80×${lines}`, `${mode.khz}kHz`],
    [`${gx}x${gy}`, `${colours}colours`, `80x${lines}`, `${mode.khz}kHz`],
  ];
});
const MENTIONS = [...FACTS, ...['-T', '-t', '-V', '-v'].map((sw) => [sw, ['TT-API'], ['TT-API']])];

// The entry of a command or switch: its line, "  SCRSEL n ..." or
// "  -T ...", and the lines indented further below it.
function entry(text, word) {
  const lines = text.split('\r\n');
  const lead = word.startsWith('-') ? '  ' + word + ' ' : '  SCRSEL ' + word + ' ';
  const at = lines.findIndex((l) => l.startsWith(lead));
  if (at < 0) return null;
  let end = at + 1;
  while (end < lines.length && /^ {5,}\S/.test(lines[end])) end++;
  return lines.slice(at, end).join('\n');
}

test('manuals: every command and switch, with what it does', () => {
  const bare = (s) => s.replace(/\s+/g, '');
  MANUALS.forEach(([name], i) => {
    const text = cp932(read(name));
    for (const [word, ...facts] of MENTIONS) {
      const found = entry(text, word);
      assert.ok(found, name + ' has a line for ' + word);
      for (const fact of facts[i])
        assert.ok(bare(found).includes(fact), name + ' ' + word + ' says ' + fact + ':\n' + found);
    }
  });
});

// The program's texts that the manuals quote: every line of the
// reports and messages in tests/expect/, cut where the program puts a value
// (a number after a colon, the argument of %s, the resolution name in
// parentheses). The manuals name each resolution by its number and the
// ending that all share, so those parts are quoted; SCRSEL.COM holds the
// names whole.
function programTexts() {
  const files = ['report', 'messages'].flatMap((dir) =>
    fs
      .readdirSync(path.join(expect.DIR, dir))
      .filter((f) => f.endsWith('.txt'))
      .map((f) => dir + '/' + f),
  );
  const pieces = new Set();
  const names = new Set();
  for (const line of files.flatMap(expect.lines)) {
    const name = line.match(/\((.*)\)$/);
    if (name) names.add(name[1]);
    const parts = line.replace(/\(.*\)$/, '').split(/(?<=: ?)[0-9a-f]+$|%s/);
    for (const p of parts) if (/\p{L}/u.test(p)) pieces.add(p);
  }
  const all = [...names];
  let ending = all[0] || '';
  while (!all.every((n) => n.endsWith(ending))) ending = ending.slice(1);
  const quoted = [...pieces, ending, ...all.map((n) => n.slice(0, n.length - ending.length))];
  assert.ok(ending && names.size >= 4, 'the expected reports give every resolution name: ' + all);
  return { held: [...quoted, ...names], quoted };
}

test("both manuals quote the program's own texts", () => {
  const com = read('SCRSEL.COM');
  const { held, quoted } = programTexts();
  for (const t of held) assert.ok(com.includes(expect.toCp932(t)), 'SCRSEL.COM holds ' + t);
  for (const doc of ['SCRSEL.DOC', 'SCRSEL.TXT']) {
    for (const t of quoted) assert.ok(read(doc).includes(expect.toCp932(t)), doc + ' quotes ' + t);
  }
});
