// The site's server (web/tools/serve.js, run as scripts/web runs it) and the
// compressed copies of the build (web/tools/compress.js): bad requests, links
// out of the site, errors inside a handler, Accept-Encoding. No browser.

import test from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'crypto';
import fs from 'fs';
import http from 'http';
import net from 'net';
import os from 'os';
import path from 'path';
import zlib from 'zlib';
import { spawn, spawnSync } from 'child_process';
import { compressSite } from '../tools/compress.js';
import { build } from '../tools/build.js';

const SERVE = path.join(import.meta.dirname, '..', 'tools', 'serve.js');
const SCRSEL = path.resolve(
  process.env.SCRSEL_COM || path.join(import.meta.dirname, '..', '..', 'build-dos', 'SCRSEL.COM'),
);

// Two faults of a handler, planted in the server's process: an fs call that
// fails as a disk would, and a bug that throws before any callback.
const FAULTS = `
const fs = require('fs');
const { open, realpath } = fs.promises;
fs.promises.open = (file, ...rest) =>
  String(file).endsWith('/eio.txt') ? Promise.reject(Object.assign(new Error('i/o error'), { code: 'EIO' })) : open(file, ...rest);
fs.promises.realpath = (file, ...rest) => {
  if (String(file).endsWith('/throws.txt')) throw new TypeError('a bug');
  return realpath(file, ...rest);
};
`;

let scratch;
let site;
let server;
let url;
let stderr = '';

const text = (n) =>
  Buffer.from(
    Array.from({ length: n }, (_, i) => 'line ' + (i % 97) + ' of the site\n')
      .join('')
      .slice(0, n),
  );
const file = (rel) => fs.readFileSync(path.join(site, rel));

test.before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-serve-'));
  site = path.join(scratch, 'site');
  fs.mkdirSync(path.join(site, 'dir'), { recursive: true });
  const files = {
    'index.html': text(3000),
    'app.js': text(50000),
    'big.txt': text(1 << 20),
    'small.css': text(500),
    'pic.png': crypto.randomBytes(4000),
    'noise.wasm': crypto.randomBytes(8000),
    'noise.0123456789abcdef.wasm': crypto.randomBytes(8000),
    'eio.txt': text(10),
    'throws.txt': text(10),
    'stale.js': text(5000),
    'out.js': text(5000),
  };
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(site, name), bytes);
  compressSite(site);
  fs.writeFileSync(path.join(scratch, 'secret.txt'), 'outside the site\n');
  fs.writeFileSync(path.join(scratch, 'secret.br'), zlib.brotliCompressSync('outside the site\n'));
  fs.symlinkSync('../secret.txt', path.join(site, 'link.txt'));
  fs.symlinkSync('..', path.join(site, 'up'));
  fs.symlinkSync('index.html', path.join(site, 'inside.html'));
  fs.rmSync(path.join(site, 'out.js.br'));
  fs.symlinkSync('../secret.br', path.join(site, 'out.js.br'));
  // a copy older than its file is not sent
  fs.utimesSync(path.join(site, 'stale.js.br'), new Date(2000, 0), new Date(2000, 0));
  fs.utimesSync(path.join(site, 'stale.js.gz'), new Date(2000, 0), new Date(2000, 0));
  assert.equal(spawnSync('mkfifo', [path.join(site, 'fifo')]).status, 0);
  fs.writeFileSync(path.join(scratch, 'faults.js'), FAULTS);

  server = spawn('node', ['--require', path.join(scratch, 'faults.js'), SERVE, site, '--port', '0'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  server.stderr.on('data', (d) => (stderr += d));
  url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(out);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error('the server ended with ' + code + ': ' + stderr)));
  });
});

test.after(() => {
  server?.kill();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// One request with the target exactly as given.
function request(target, { method = 'GET', headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(url, { method, headers, path: target, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    // bounds a failure only: a busy machine may be slow to answer
    req.setTimeout(30000, () => req.destroy(new Error('no answer to ' + target)));
    req.on('error', reject);
    req.end();
  });
}

test('a request that cannot name a file of the site gets a 4xx; links out of the site are not followed', async () => {
  const cases = [
    ['/%00', 400],
    ['/index.html%00.png', 400],
    ['/%E0%A4%A', 400],
    ['/%ff', 400],
    ['/../secret.txt', 404],
    ['/%2e%2e/secret.txt', 404],
    ['/..%2fsecret.txt', 404],
    ['/link.txt', 404],
    ['/up/secret.txt', 404],
    // a link that leads back into the site is followed: its real path counts
    ['/up/site/index.html', 200, 'index.html'],
    ['/inside.html', 200, 'index.html'],
    ['/fifo', 404],
    ['/dir', 404],
    ['/dir/', 404],
    ['/nothing.html', 404],
    ['/' + 'a'.repeat(300), 404],
    ['/' + 'a'.repeat(20000), 431],
    ['/', 200, 'index.html'],
    ['/app.js?v=1', 200, 'app.js'],
  ];
  for (const [target, status, same] of cases) {
    const r = await request(target);
    assert.equal(r.status, status, target.slice(0, 40));
    if (same) assert.deepEqual(r.body, file(same), target);
    else assert.doesNotMatch(r.body.toString(), /outside the site/, target);
  }
  const r = await request('/', { method: 'DELETE' });
  assert.deepEqual([r.status, r.headers.allow], [405, 'GET, HEAD']);
});

test('an error inside a handler answers 500 with one line in the log, and the server goes on', async () => {
  stderr = '';
  for (const target of ['/eio.txt', '/throws.txt']) {
    const r = await request(target);
    assert.equal(r.status, 500, target);
    assert.equal((await request('/')).status, 200, 'after ' + target);
  }
  assert.match(stderr, /^serve: GET \/eio\.txt: 500 i\/o error\nserve: GET \/throws\.txt: 500 a bug\n$/);
  assert.equal(server.exitCode, null);
});

test('idle connections and 200 concurrent downloads', async () => {
  const idle = await Promise.all(
    Array.from(
      { length: 20 },
      (_, i) =>
        new Promise((resolve) => {
          const s = net.connect(Number(new URL(url).port), '127.0.0.1', () => resolve(s));
          if (i % 2) s.write('GET / HTTP/1.1\r\n'); // half a request
        }),
    ),
  );
  try {
    const codings = ['', 'gzip', 'br'];
    const results = await Promise.all(
      Array.from({ length: 200 }, (_, i) => request('/big.txt', { headers: { 'Accept-Encoding': codings[i % 3] } })),
    );
    const raw = file('big.txt');
    results.forEach((r, i) => {
      const decode =
        { gzip: zlib.gunzipSync, br: zlib.brotliDecompressSync }[r.headers['content-encoding']] ?? ((b) => b);
      assert.equal(r.headers['content-encoding'], codings[i % 3] || undefined, 'download ' + i);
      assert.ok(decode(r.body).equals(raw), 'download ' + i);
    });
  } finally {
    for (const s of idle) s.destroy();
  }
});

test('the build writes brotli and gzip copies of the large text and wasm files only', () => {
  const copies = fs
    .readdirSync(site)
    .filter((f) => /\.(br|gz)$/.test(f))
    .sort();
  const expected = ['app.js', 'big.txt', 'index.html', 'stale.js', 'out.js']
    .flatMap((f) => [f + '.br', f + '.gz'])
    .sort();
  assert.deepEqual(copies, expected);
  for (const f of ['app.js', 'big.txt', 'index.html']) {
    assert.ok(zlib.brotliDecompressSync(file(f + '.br')).equals(file(f)), f);
    assert.ok(zlib.gunzipSync(file(f + '.gz')).equals(file(f)), f);
  }
});

test('Accept-Encoding picks the copy: br before gzip, q=0 refuses, the raw file otherwise', async () => {
  // Accept-Encoding, the file, the Content-Encoding that comes back
  const cases = [
    [undefined, 'app.js', undefined],
    ['', 'app.js', undefined],
    ['gzip, deflate, br, zstd', 'app.js', 'br'],
    ['gzip', 'app.js', 'gzip'],
    ['x-gzip', 'app.js', 'gzip'],
    ['BR', 'app.js', 'br'],
    ['br;q=0, gzip', 'app.js', 'gzip'],
    ['br; q=0.000, gzip;q=0.5', 'app.js', 'gzip'],
    ['gzip;q=1, br;q=0.5', 'app.js', 'gzip'],
    ['gzip;q=0, br;q=0', 'app.js', undefined],
    ['br;q=abc', 'app.js', undefined],
    ['*', 'app.js', 'br'],
    ['*;q=0', 'app.js', undefined],
    ['br;q=0, *', 'app.js', 'gzip'],
    ['identity', 'app.js', undefined],
    ['deflate, zstd', 'app.js', undefined],
    ['br', 'small.css', undefined],
    ['br', 'pic.png', undefined],
    ['br', 'noise.wasm', undefined],
    ['br, gzip', 'stale.js', undefined],
    ['br', 'out.js', undefined],
    ['gzip', 'out.js', 'gzip'],
  ];
  for (const [accept, name, encoding] of cases) {
    const headers = accept === undefined ? {} : { 'Accept-Encoding': accept };
    const label = name + ' with ' + accept;
    const sent = file(name + ({ br: '.br', gzip: '.gz' }[encoding] ?? ''));
    for (const method of ['GET', 'HEAD']) {
      const r = await request('/' + name, { method, headers });
      assert.equal(r.status, 200, label);
      assert.equal(r.headers['content-encoding'], encoding, label);
      assert.equal(r.headers.vary, 'Accept-Encoding', label);
      assert.equal(r.headers['content-length'], String(sent.length), label);
      assert.deepEqual(r.body, method === 'HEAD' ? Buffer.alloc(0) : sent, method + ' ' + label);
    }
  }
  assert.equal(
    (await request('/app.js', { headers: { 'Accept-Encoding': 'br' } })).headers['content-type'],
    'text/javascript; charset=utf-8',
  );
});

test('a file named by its hash is kept for good; any other, the page first, is asked for again', async () => {
  for (const [target, cache] of [
    ['/noise.0123456789abcdef.wasm', 'public, max-age=31536000, immutable'],
    ['/index.html', 'no-cache'],
    ['/', 'no-cache'],
    ['/app.js', 'no-cache'],
    ['/noise.wasm', 'no-cache'],
  ]) {
    assert.equal(
      (await request(target, { headers: { 'Accept-Encoding': 'br' } })).headers['cache-control'],
      cache,
      target,
    );
  }
});

test('a validator belongs to one encoding: 304 for its own, the other copy otherwise', async () => {
  const first = await request('/app.js', { headers: { 'Accept-Encoding': 'br' } });
  const etag = first.headers.etag;
  const again = (accept, ifNoneMatch) =>
    request('/app.js', { headers: { 'Accept-Encoding': accept, 'If-None-Match': ifNoneMatch } });
  const cases = [
    ['br', etag, 304, 'br'],
    ['br', '"x", W/' + etag, 304, 'br'],
    ['gzip', etag, 200, 'gzip'],
    ['', etag, 200, undefined],
  ];
  for (const [accept, ifNoneMatch, status, encoding] of cases) {
    const r = await again(accept, ifNoneMatch);
    assert.deepEqual([r.status, r.headers['content-encoding']], [status, encoding], accept + ' ' + ifNoneMatch);
  }
});

test(
  'the site build compresses the emulator',
  { skip: fs.existsSync(SCRSEL) ? false : 'no SCRSEL.COM at ' + SCRSEL, timeout: 120000 },
  () => {
    const out = build(path.join(scratch, 'built'), SCRSEL);
    const names = JSON.parse(/= (\{[^]*\});/.exec(fs.readFileSync(path.join(out, 'files.js'), 'utf8'))[1]);
    for (const f of [names['emulators/wdosbox-x-jspi.wasm'], names['emulators/wdosbox-x-jspi.js'], 'app.js']) {
      const raw = fs.readFileSync(path.join(out, f));
      assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(out, f + '.br'))).equals(raw), f);
      assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(out, f + '.gz'))).equals(raw), f);
    }
    assert.ok(!fs.existsSync(path.join(out, names['dos/SCRSEL.COM'] + '.br')));
    // each such name carries the hash of its contents, and index.html names them so
    for (const [name, hashed] of Object.entries(names)) {
      const hash = crypto
        .createHash('sha256')
        .update(fs.readFileSync(path.join(out, hashed)))
        .digest('hex');
      assert.equal(hashed, name.replace(/(\.[^.]+)$/, '.' + hash.slice(0, 16) + '$1'), name);
    }
    assert.match(
      fs.readFileSync(path.join(out, 'index.html'), 'utf8'),
      new RegExp('"' + names['emulators/wdosbox-x-jspi.wasm'] + '"'),
    );
  },
);
