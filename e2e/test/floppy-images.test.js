'use strict';
// The release's floppy images in the emulated PC-98: each is mounted as
// drive A:, SCRSEL.COM runs from it, and TYPE shows the Japanese manual.
// Then the D88 image in drive B: takes the manuals' ways back as typed by
// one who started SCRSEL from the floppy ("B:SCRSEL N").
// The release is taken from $SCRSEL_RELEASE, or ../build-release; without
// it every test here is skipped (scripts/test builds it first).

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { sharedBoot } = require('../../pc98/runner');
const { assertPrints, expect } = require('../lib/expect');
const M = require('../../tests/release/manual-text');

const RELEASE = path.resolve(process.env.SCRSEL_RELEASE || path.join(__dirname, '..', '..', 'build-release'));
const skip = fs.existsSync(path.join(RELEASE, 'scrsl160.hdm'))
  ? false
  : 'no release at ' + RELEASE + ': run cmake --workflow --preset release';
const T = { timeout: 120000, skip };

// The same decoder as the screen's, so that the two read alike.
const lines = (buf) => expect.decodeCp932(buf).split('\r\n');
const manual = (name) => lines(fs.readFileSync(path.join(RELEASE, name)));
const run = (args, id) => ({ run: 'A:\\SCRSEL.COM', args, id });

// The first and the last line of the help screen and of the report after n,
// which the manuals quote.
const lastLine = (name) =>
  expect
    .lines(name)
    .filter((l) => l !== '')
    .pop();
const BANNER = expect.lines('help.txt')[0];
const HELP_END = lastLine('help.txt');
const REPORT_END = lastLine('report/default.txt');

// The n-th of a manual's samples that opens with the banner, up to its
// line `last`.
function quoted(text, n, last) {
  const found = M.samples(text.join('\n')).filter((s) => s.text[0] === BANNER);
  assert.ok(found.length >= n, 'the manual quotes the banner ' + n + ' times');
  const sample = found[n - 1].text;
  return sample.slice(0, sample.indexOf(last) + 1);
}

// The images in one boot, one after the other as A:, then the D88 as B:.
const pc = sharedBoot({ exitrc: true, timeoutMs: 120000 });
const IMAGES = [
  ['SCRSEL.HDM', 'scrsl160.hdm'],
  ['SCRSEL.FDI', 'scrsl160.fdi'],
  ['SCRSEL.D88', 'scrsl160.d88'],
];

for (const [image, file] of IMAGES) {
  const part = pc.part({
    files: { [image]: path.join(RELEASE, file) },
    steps: [
      'IMGMOUNT A: ' + image + ' -t floppy > NUL',
      run('?', 'help'),
      run('v', 'v'),
      { snap: 'wide' },
      run('i', 'iv'),
      run('n', 'n'),
      run('i', 'in'),
      'CLS',
      'TYPE A:\\SCRSEL.DOC',
      { snap: 'doc' },
      'IMGMOUNT A: -u > NUL',
    ],
  });
  test(image + ' as A:: SCRSEL ?, v and i from it, and TYPE A:\\SCRSEL.DOC', T, async () => {
    const r = await part();
    assert.ok(r.console.includes('Drive A is mounted as ' + image), image + ' mounted');
    const doc = manual('SCRSEL.DOC');
    const txt = manual('SCRSEL.TXT');

    // The help screen, as both manuals show it.
    assert.equal(r.runs.help.status, 0, 'SCRSEL.COM runs from A:');
    assertPrints(r.runs.help.stdout, 'help.txt', 'help');
    const help = lines(r.runs.help.stdout);
    assert.deepEqual(quoted(doc, 1, HELP_END), help.slice(0, -2), 'SCRSEL.DOC quotes the help screen');
    assert.deepEqual(quoted(txt, 1, HELP_END), help.slice(0, -2), 'SCRSEL.TXT quotes the help screen');

    assert.deepEqual(
      [r.runs.v.status, r.runs.v.stdout, r.runs.v.stderr.length],
      [0, expect.dos('clear-screen.txt'), 0],
    );
    assert.deepEqual([r.snaps.wide.width, r.snaps.wide.height], [640, 480]);
    assert.equal(r.runs.iv.status, 0);
    assertPrints(r.runs.iv.stdout, 'report/after-v.txt', 'i after v');

    // Back in 640x400 with 25 lines and no driver: the example report of
    // both manuals, line for line.
    assert.equal(r.runs.n.status, 0);
    assert.equal(r.runs.in.status, 0);
    assertPrints(r.runs.in.stdout, 'report/default.txt', 'i after n');
    const report = lines(r.runs.in.stdout);
    assert.equal(report.pop(), '');
    assert.deepEqual(quoted(doc, 2, REPORT_END), report, 'SCRSEL.DOC shows the report');
    assert.deepEqual(quoted(txt, 2, REPORT_END), report, 'SCRSEL.TXT shows the report');

    // TYPE scrolls the manual through the screen: what stays, from the top
    // row down, is the manual's end, Japanese included.
    const screen = r.snaps.doc.text.split('\n');
    while (screen.length && screen[screen.length - 1] === '') screen.pop();
    assert.ok(screen.length >= 20, 'the screen is full of the manual:\n' + r.snaps.doc.text);
    const tail = doc
      .slice(0, -1)
      .slice(-screen.length)
      .map((l) => l.replace(/ +$/, ''));
    assert.deepEqual(screen, tail);
    assert.match(screen.join('\n'), /[ぁ-んァ-ヶ一-龠]{4}/, 'Japanese on the screen');
  });
}

// The manuals' ways back typed with a drive, each once: the command line as
// it stands in the manual, after a command of the other scan rate, and what
// it left: its exit status and the scan rate, from EXITRC's mark.
const FROM_FLOPPY = [
  ...new Map(
    M.LANGS.flatMap((lang) => M.waysBack(M.manual(lang)))
      .filter((w) => w.drive)
      .map((w) => [w.typed.toUpperCase(), w]),
  ).values(),
];
const ways = pc.part({
  files: { 'SCRSEL.D88': path.join(RELEASE, 'scrsl160.d88') },
  steps: [
    'IMGMOUNT ' + (FROM_FLOPPY[0]?.drive ?? 'B') + ': SCRSEL.D88 -t floppy > NUL',
    ...FROM_FLOPPY.flatMap((w, i) => [
      w.drive + ':SCRSEL ' + (w.rate === 24 ? 'V' : 'N'),
      { exec: w.typed, id: 'way' + i },
    ]),
  ],
});
test(
  'the ways back typed as from the floppy: the D88 image in its drive, each line as the manuals give it',
  T,
  async () => {
    assert.ok(FROM_FLOPPY.length >= 2, 'the manuals give ways back typed from the floppy');
    assert.deepEqual([...new Set(FROM_FLOPPY.map((w) => w.drive))], [FROM_FLOPPY[0].drive], 'one drive for the floppy');
    const r = await ways();
    assert.ok(
      r.console.includes('Drive ' + FROM_FLOPPY[0].drive + ' is mounted as SCRSEL.D88'),
      'the D88 image mounted',
    );
    FROM_FLOPPY.forEach((w, i) => {
      const { mark } = r.execs['way' + i];
      assert.deepEqual([mark.status, mark.khz], [0, w.rate], w.typed + ': status 0, ' + w.rate + ' kHz');
    });
  },
);
