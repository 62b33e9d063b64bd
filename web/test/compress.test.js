// The cache of compressed copies (web/tools/compress.js): in the user's cache,
// made once per content, and safe against a damaged entry and against
// builds that write it side by side. No browser.

import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'fs';
import os from 'os';
import path from 'path';
import crypto from 'crypto';
import zlib from 'zlib';
import { spawn } from 'child_process';
import { COPIES, cacheDir, compressSite } from '../tools/compress.js';

const COMPRESS = path.join(import.meta.dirname, '..', 'tools', 'compress.js');

let scratch;
let cache;
let saved;

// 1.5 MB of text: large enough to be kept and to be announced.
const big = Buffer.from(Array.from({ length: 60000 }, (_, i) => `line ${i % 977} of a large file\n`).join(''));

function site(name) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'big.js'), big);
  return dir;
}

// compressSite in this process, with the lines it says.
function compress(dir) {
  const said = [];
  compressSite(dir, (line) => said.push(line));
  return said;
}

const entries = () => fs.readdirSync(cache).sort();

test.before(() => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-compress-'));
  cache = path.join(scratch, 'xdg', 'scrsel', 'web');
  saved = process.env.XDG_CACHE_HOME;
  process.env.XDG_CACHE_HOME = path.join(scratch, 'xdg');
});

test.after(() => {
  if (saved === undefined) delete process.env.XDG_CACHE_HOME;
  else process.env.XDG_CACHE_HOME = saved;
  fs.rmSync(scratch, { recursive: true, force: true });
});

test('the cache lies outside the clone: XDG_CACHE_HOME, else ~/.cache', () => {
  assert.equal(cacheDir(), cache);
  process.env.XDG_CACHE_HOME = 'relative/dir';
  try {
    assert.equal(cacheDir(), path.join(os.homedir(), '.cache', 'scrsel', 'web'));
  } finally {
    process.env.XDG_CACHE_HOME = path.join(scratch, 'xdg');
  }
});

test('a copy is made once per content, saying so, and then reused', () => {
  const said = compress(site('first'));
  assert.equal(said.length, 1, said.join('\n'));
  assert.match(said[0], /brotli .* of big\.js \(1\.\d MB\).*kept in /);
  assert.deepEqual(
    entries()
      .map((e) => path.extname(e))
      .sort(),
    ['.br', '.gz'],
  );
  // A second build, in another folder as another clone would be: nothing
  // to say, and the kept bytes are what it writes.
  const br = path.join(
    cache,
    entries().find((e) => e.endsWith('.br')),
  );
  const other = zlib.brotliCompressSync(big, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 1 } });
  fs.writeFileSync(br, other);
  const second = site('second');
  assert.deepEqual(compress(second), []);
  assert.ok(fs.readFileSync(path.join(second, 'big.js.br')).equals(other));
});

test('a damaged or foreign entry is made again', () => {
  compress(site('warm'));
  const br = path.join(
    cache,
    entries().find((e) => e.endsWith('.br')),
  );
  const gz = path.join(
    cache,
    entries().find((e) => e.endsWith('.gz')),
  );
  fs.writeFileSync(br, fs.readFileSync(br).subarray(0, 100)); // cut short
  fs.writeFileSync(gz, zlib.gzipSync(Buffer.from('other bytes'))); // whole, but of something else
  const dir = site('damaged');
  assert.equal(compress(dir).length, 1);
  for (const [suffix, unpack] of [
    ['.br', zlib.brotliDecompressSync],
    ['.gz', zlib.gunzipSync],
  ]) {
    assert.ok(unpack(fs.readFileSync(path.join(dir, 'big.js' + suffix))).equals(big), suffix);
    assert.ok(unpack(fs.readFileSync(suffix === '.br' ? br : gz)).equals(big), 'entry ' + suffix);
  }
});

test('builds side by side share one cache, and make each entry once', async () => {
  fs.rmSync(cache, { recursive: true, force: true });
  const dirs = ['a', 'b', 'c'].map((n) => site('side-' + n));
  let said = '';
  const run = (dir) =>
    new Promise((resolve) => {
      const child = spawn(
        process.execPath,
        [
          '--input-type=module',
          '-e',
          `import { compressSite } from ${JSON.stringify(COMPRESS)}; compressSite(${JSON.stringify(dir)}, console.log);`,
        ],
        {
          env: process.env,
          stdio: ['ignore', 'pipe', 'inherit'],
        },
      );
      child.stdout.on('data', (d) => (said += d));
      child.on('exit', resolve);
    });
  assert.deepEqual(await Promise.all(dirs.map(run)), [0, 0, 0]);
  assert.equal(said.match(/made once/g)?.length, 1, 'one of them compressed the large file: ' + said);
  for (const dir of dirs) {
    assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(dir, 'big.js.br'))).equals(big), dir);
  }
  // Whole entries only, and no half-written one left behind.
  assert.deepEqual(
    entries()
      .map((e) => path.extname(e))
      .sort(),
    ['.br', '.gz'],
  );
  assert.deepEqual(compress(site('after')), []);
});

// A lock no build holds any longer is taken over, so that the build goes on
// at once: each row is what a lock holds.
for (const [left, holder] of [
  ['by a build that was stopped', '999999999 1'],
  ['under an id that has come round to another process', `${process.pid} 1`],
  ['empty', ''],
]) {
  test(`a lock left ${left} is taken over`, () => {
    fs.rmSync(cache, { recursive: true, force: true });
    fs.mkdirSync(cache, { recursive: true });
    for (const copy of COPIES) {
      const key = crypto
        .createHash('sha256')
        .update(copy.id + '\0')
        .update(big)
        .digest('hex');
      fs.writeFileSync(path.join(cache, key + copy.suffix + '.lock'), holder);
    }
    compress(site('locked'));
    assert.deepEqual(
      entries()
        .map((e) => path.extname(e))
        .sort(),
      ['.br', '.gz'],
    );
  });
}
