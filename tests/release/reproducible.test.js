'use strict';
// Two builds of the release from this commit, each from scratch in a
// folder of its own and under a different time zone, umask and locale,
// give the same bytes in every file, and the same as build-release/. They
// share nothing, so they run side by side.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFile } = require('child_process');
const { promisify } = require('util');

const run = promisify(execFile);

const ROOT = path.join(__dirname, '..', '..');
const DIR = path.resolve(process.env.SCRSEL_RELEASE || path.join(ROOT, 'build-release'));

async function build(tmp, env) {
  const out = path.join(tmp, 'release');
  const step = (args) =>
    run('bash', ['-c', 'umask ' + env.umask + ' && exec "$@"', 'build', ...args], {
      cwd: ROOT,
      env: { ...process.env, TZ: env.TZ, LC_ALL: env.LC_ALL },
      maxBuffer: 16 << 20,
    });
  await step(['cmake', '--preset', 'release', '-B', path.join(tmp, 'build'), '-DSCRSEL_RELEASE_DIR=' + out]);
  await step(['cmake', '--build', path.join(tmp, 'build')]);
  return Object.fromEntries(
    fs
      .readdirSync(out)
      .sort()
      .map((n) => [n, fs.readFileSync(path.join(out, n))]),
  );
}

test('two builds of the release are identical', { timeout: 600000 }, async () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-release-'));
  try {
    const [a, b] = await Promise.all([
      build(path.join(tmp, 'a'), { TZ: 'UTC', umask: '022', LC_ALL: 'C' }),
      build(path.join(tmp, 'b'), { TZ: 'Asia/Tokyo', umask: '077', LC_ALL: 'C.UTF-8' }),
    ]);
    assert.deepEqual(Object.keys(a), fs.readdirSync(DIR).sort());
    assert.deepEqual(Object.keys(b), Object.keys(a));
    const names = Object.keys(a);
    assert.deepEqual(
      names.filter((n) => !a[n].equals(b[n])),
      [],
      'files that differ between the two builds',
    );
    assert.deepEqual(
      names.filter((n) => !a[n].equals(fs.readFileSync(path.join(DIR, n)))),
      [],
      'files that differ from ' + DIR,
    );
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});
