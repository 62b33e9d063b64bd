'use strict';
// scripts/release on bad input: one clear line on standard error, a
// nonzero status, and the output folder as it was. Each case runs a copy
// of the script in a scratch tree with manuals of its own.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const ROOT = path.join(__dirname, '..', '..');
const GOOD_JA = 'SCRSEL Ver 1.60 説明書\n';
const GOOD_EN = 'SCRSEL Ver 1.60 manual\n';
const BANNER = Buffer.from('\xb8\x00\x4cSCRSEL Ver 1.60\n', 'latin1');

// The tree's copy of the script, run from the tree with a fixed time; a
// case with null for its arguments gives the usual ones.
const ARGS = ['SCRSEL.COM', 'out'];
const release = (tree, args = ARGS) =>
  spawnSync('bash', [path.join(tree, 'scripts', 'release'), ...args], {
    cwd: tree,
    env: { ...process.env, SOURCE_DATE_EPOCH: '1797000000' },
    encoding: 'utf8',
  });

const CASES = [
  ['no arguments', {}, [], 2, /^usage: scripts\/release SCRSEL\.COM OUT_DIR/],
  ['a program that is not there', {}, ['missing.com'], 2, /^usage: /],
  [
    'a program without the banner',
    { com: Buffer.from('\xcd\x20', 'latin1') },
    null,
    1,
    /has no "SCRSEL Ver n\.nn" banner/,
  ],
  [
    'a Japanese line of 80 columns',
    { ja: GOOD_JA + 'あ'.repeat(40) + '\n' },
    null,
    1,
    /ja\.txt:2: 80 columns, more than 78/,
  ],
  [
    'an English line of 79 columns',
    { en: GOOD_EN + 'x'.repeat(79) + '\n' },
    null,
    1,
    /en\.txt:2: 79 columns, more than 78/,
  ],
  ['a tab', { ja: GOOD_JA + '\tindented\n' }, null, 1, /ja\.txt: tabs or CR/],
  ['CR LF in the source', { en: GOOD_EN.replace('\n', '\r\n') }, null, 1, /en\.txt: tabs or CR/],
  ['a character CP932 lacks', { ja: GOOD_JA + '\u{1F600}\n' }, null, 1, /ja\.txt:2: not convertible to CP932/],
  [
    'a character CP932 lacks in the English manual',
    { en: GOOD_EN + '\u{1F600}\n' },
    null,
    1,
    /en\.txt:2: not convertible to CP932/,
  ],
];

test('bad input: a clear message, and the output folder untouched', () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-script-'));
  try {
    CASES.forEach(([what, given, args, status, message], i) => {
      const tree = path.join(tmp, 'tree' + i);
      fs.mkdirSync(path.join(tree, 'scripts'), { recursive: true });
      fs.mkdirSync(path.join(tree, 'docs', 'manual'), { recursive: true });
      fs.copyFileSync(path.join(ROOT, 'scripts', 'release'), path.join(tree, 'scripts', 'release'));
      fs.writeFileSync(path.join(tree, 'docs', 'manual', 'ja.txt'), given.ja ?? GOOD_JA);
      fs.writeFileSync(path.join(tree, 'docs', 'manual', 'en.txt'), given.en ?? GOOD_EN);
      fs.writeFileSync(path.join(tree, 'SCRSEL.COM'), given.com ?? BANNER);
      const out = path.join(tree, 'out');
      fs.mkdirSync(out);
      fs.writeFileSync(path.join(out, 'SCRSEL.DOC'), 'the previous release');
      const r = release(tree, args ?? ARGS);
      assert.equal(r.status, status, what + ': ' + r.stderr);
      assert.match(r.stderr.trim(), message, what);
      assert.equal(r.stderr.trim().split('\n').length, 1, what + ': one line\n' + r.stderr);
      assert.deepEqual(fs.readdirSync(out), ['SCRSEL.DOC'], what);
      assert.equal(fs.readFileSync(path.join(out, 'SCRSEL.DOC'), 'utf8'), 'the previous release', what);
    });
    // and the same tree, with good input, makes the release
    const tree0 = path.join(tmp, 'tree0');
    const good = release(tree0);
    assert.equal(good.status, 0, good.stderr);
    assert.ok(fs.readdirSync(path.join(tree0, 'out')).includes('scrsl160.hdm'));
    // a later version in the same folder replaces the files of the earlier
    // one that its SHA256SUMS lists, and leaves the rest of the folder
    fs.writeFileSync(path.join(tree0, 'out', 'NOTES.TXT'), 'mine');
    fs.writeFileSync(path.join(tree0, 'SCRSEL.COM'), Buffer.from('\xb8\x00\x4cSCRSEL Ver 1.61\n', 'latin1'));
    fs.writeFileSync(path.join(tree0, 'docs', 'manual', 'ja.txt'), GOOD_JA.replace('1.60', '1.61'));
    fs.writeFileSync(path.join(tree0, 'docs', 'manual', 'en.txt'), GOOD_EN.replace('1.60', '1.61'));
    const later = release(tree0);
    assert.equal(later.status, 0, later.stderr);
    assert.deepEqual(fs.readdirSync(path.join(tree0, 'out')).sort(), [
      'NOTES.TXT',
      'SCRSEL.COM',
      'SCRSEL.DOC',
      'SCRSEL.TXT',
      'SHA256SUMS',
      'scrsl161.d88',
      'scrsl161.fdi',
      'scrsl161.hdm',
      'scrsl161.lzh',
      'scrsl161.zip',
    ]);
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});
