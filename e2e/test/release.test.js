'use strict';
// The release's floppy images in the emulated PC-98: each is mounted as
// drive A:, SCRSEL.COM runs from it, and TYPE shows the Japanese manual.
// The release is taken from $SCRSEL_RELEASE, or ../build-release; without
// it every test here is skipped (scripts/test builds it first).

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { runDos } = require('../lib/runner');

const RELEASE = path.resolve(process.env.SCRSEL_RELEASE || path.join(__dirname, '..', '..', 'build-release'));
const skip = fs.existsSync(path.join(RELEASE, 'scrsl160.hdm')) ? false : 'no release at ' + RELEASE + ': run cmake --workflow --preset release';
const T = { timeout: 120000, skip };

// The same decoder as the screen's, so that the two read alike.
const sjis = new TextDecoder('shift_jis');
const lines = (buf) => sjis.decode(buf).split('\r\n');
const manual = (name) => lines(fs.readFileSync(path.join(RELEASE, name)));
const run = (args, id) => ({ run: 'A:\\SCRSEL.COM', args, id });

// The lines of a manual's sample (indented four spaces) from its n-th
// line "SCRSEL Ver 1.60" to the line `last`.
function quoted(text, n, last) {
  const sample = text.map((l) => (l.startsWith('    ') ? l.slice(4) : l === '' ? '' : null));
  let at = -1;
  for (let i = 0; i < n; i++) at = sample.indexOf('SCRSEL Ver 1.60', at + 1);
  assert.ok(at >= 0, 'the manual quotes the banner ' + n + ' times');
  return sample.slice(at, sample.indexOf(last, at) + 1);
}

for (const [image, file] of [['SCRSEL.HDM', 'scrsl160.hdm'], ['SCRSEL.FDI', 'scrsl160.fdi']]) {
  test(image + ' as A:: SCRSEL ?, v and i from it, and TYPE A:\\SCRSEL.DOC', T, async () => {
    const r = await runDos({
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
      ],
    });
    const doc = manual('SCRSEL.DOC');
    const txt = manual('SCRSEL.TXT');

    // The help screen, as both manuals show it.
    assert.equal(r.runs.help.status, 0, 'SCRSEL.COM runs from A:');
    const help = lines(r.runs.help.stdout);
    assert.deepEqual(help.slice(-2), ['', ''], 'the help screen ends with an empty line');
    assert.deepEqual(quoted(doc, 1, '         ? Help message'), help.slice(0, -2), 'SCRSEL.DOC quotes the help screen');
    assert.deepEqual(quoted(txt, 1, '         ? Help message'), help.slice(0, -2), 'SCRSEL.TXT quotes the help screen');

    assert.deepEqual([r.runs.v.status, r.runs.v.stdout, r.runs.v.stderr.length], [0, Buffer.from('\x1b[2J'), 0]);
    assert.deepEqual([r.snaps.wide.width, r.snaps.wide.height], [640, 480]);
    assert.equal(r.runs.iv.status, 0);
    assert.deepEqual(lines(r.runs.iv.stdout).slice(6, 8), ['画面モード: 32(６４０×４８０ドットモード)', '最大行数: 30']);

    // Back in 640x400 with 25 lines and no driver: the example report of
    // both manuals, line for line.
    assert.equal(r.runs.n.status, 0);
    assert.equal(r.runs.in.status, 0);
    const report = lines(r.runs.in.stdout);
    assert.equal(report.pop(), '');
    assert.deepEqual(quoted(doc, 2, 'サポートしている３０ＡＰＩは存在しません。'), report, 'SCRSEL.DOC shows the report');
    assert.deepEqual(quoted(txt, 2, 'サポートしている３０ＡＰＩは存在しません。'), report, 'SCRSEL.TXT shows the report');

    // TYPE scrolls the manual through the screen: what stays, from the top
    // row down, is the manual's end, Japanese included.
    const screen = r.snaps.doc.text.split('\n');
    while (screen.length && screen[screen.length - 1] === '') screen.pop();
    assert.ok(screen.length >= 20, 'the screen is full of the manual:\n' + r.snaps.doc.text);
    const tail = doc.slice(0, -1).slice(-screen.length).map((l) => l.replace(/ +$/, ''));
    assert.deepEqual(screen, tail);
    assert.match(screen.join('\n'), /[ぁ-んァ-ヶ一-龠]{4}/, 'Japanese on the screen');
  });
}
