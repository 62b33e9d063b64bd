// A static file server for the built site, on 127.0.0.1 only. The page needs
// nothing from it but files: any static host serves the same folder.
//
//   node web/tools/serve.js [DIR] [--port N]     (DIR defaults to build-web/, port to a free one)

import fs from 'fs';
import http from 'http';
import path from 'path';
import { pipeline } from 'stream';
import { fileURLToPath } from 'url';
import { COPIES } from './compress.js';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
  '.com': 'application/octet-stream',
};

// A file named by its contents' hash (NAME.HASH.EXT, tools/build.js) never
// changes: a browser keeps it for good. Every other file, the page itself
// first, is asked for again (a 304 while it is the same).
const HASHED = /\.[0-9a-f]{16}\.[^./]+$/;

const USAGE = 'usage: node web/tools/serve.js [DIR] [--port N]';

// What opening a path of the site may meet that only means "no such file".
const NOT_A_FILE = new Set(['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG', 'EACCES', 'EPERM', 'ENXIO']);

// The site path that a request names, decoded, or null when it cannot name
// a file (bad percent-encoding, a NUL byte, anything the URL parser refuses).
function sitePath(target) {
  let rel;
  try {
    // origin form "/a/b", or absolute form "http://host/a/b"
    const url = target.startsWith('/') ? new URL('http://host' + target) : new URL(target);
    rel = decodeURIComponent(url.pathname);
  } catch {
    return null;
  }
  if (rel.includes('\0')) return null;
  return rel.endsWith('/') ? rel + 'index.html' : rel;
}

// Opens file when it is a regular file whose real path, symbolic links
// resolved, lies inside root: { fh, st, real }, or null. The opened file is
// checked again through /proc, so that a link swapped in after realpath()
// cannot lead outside either; O_NONBLOCK keeps a FIFO from hanging open().
async function openInside(root, file) {
  let real;
  let fh;
  try {
    real = await fs.promises.realpath(file);
    if (!real.startsWith(root + path.sep)) return null;
    fh = await fs.promises.open(real, fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW | fs.constants.O_NONBLOCK);
  } catch (err) {
    if (NOT_A_FILE.has(err.code)) return null;
    throw err;
  }
  try {
    const st = await fh.stat();
    const opened = await fs.promises.readlink('/proc/self/fd/' + fh.fd).catch(() => real);
    if (st.isFile() && opened === real) return { fh, st, real };
  } catch (err) {
    await fh.close();
    throw err;
  }
  await fh.close();
  return null;
}

// The q value that an Accept-Encoding header gives a coding. No header
// accepts the raw file only; "*" stands for the codings it does not name.
function acceptance(header) {
  const q = new Map();
  for (const item of String(header ?? '').split(',')) {
    const [name, ...params] = item.split(';').map((s) => s.trim().toLowerCase());
    if (!name) continue;
    let value = 1;
    for (const p of params) {
      const m = /^q\s*=\s*(\S*)$/.exec(p);
      if (m) value = /^(0(\.\d{0,3})?|1(\.0{0,3})?)$/.test(m[1]) ? Number(m[1]) : 0;
    }
    q.set(name === 'x-gzip' ? 'gzip' : name, value);
  }
  return (coding) => q.get(coding) ?? q.get('*') ?? 0;
}

function etagOf(st, encoding) {
  return (
    '"' + st.size.toString(16) + '-' + Math.floor(st.mtimeMs).toString(16) + (encoding ? '-' + encoding : '') + '"'
  );
}

function matches(ifNoneMatch, etag) {
  if (!ifNoneMatch) return false;
  return ifNoneMatch.split(',').some((t) => {
    t = t.trim();
    return t === '*' || t.replace(/^W\//, '') === etag;
  });
}

function plain(res, status, text, headers = {}) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers }).end(text);
}

// One request: a file under root, or 4xx; never a directory listing, never
// a file whose real path lies outside root. Of the file's compressed copies
// (compress.js) it sends the one the request accepts best, unless the
// copy is older than the file.
async function answer(root, req, res, log) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    plain(res, 405, 'method not allowed\n', { Allow: 'GET, HEAD' });
    return;
  }
  const rel = sitePath(req.url);
  if (rel === null) {
    plain(res, 400, 'bad request\n');
    return;
  }
  const raw = await openInside(root, path.join(root, rel));
  if (!raw) {
    plain(res, 404, 'not found\n');
    return;
  }
  const opened = [raw];
  let streamed = null;
  try {
    let body = raw;
    let encoding = null;
    const q = acceptance(req.headers['accept-encoding']);
    const wanted = COPIES.filter((c) => q(c.encoding) > 0).sort((a, b) => q(b.encoding) - q(a.encoding));
    for (const c of wanted) {
      const copy = await openInside(root, raw.real + c.suffix);
      if (!copy) continue;
      opened.push(copy);
      if (copy.st.mtimeMs >= raw.st.mtimeMs) {
        body = copy;
        encoding = c.encoding;
        break;
      }
    }
    // The page fetches the emulator once to show its progress, and the
    // emulator fetches it again: with a validator the second is a 304.
    const etag = etagOf(body.st, encoding);
    const headers = {
      'Content-Type': TYPES[path.extname(raw.real).toLowerCase()] || 'application/octet-stream',
      'Cache-Control': HASHED.test(raw.real) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
      ...(encoding && { 'Content-Encoding': encoding }),
    };
    if (matches(req.headers['if-none-match'], etag)) {
      res.writeHead(304, headers).end();
      return;
    }
    res.writeHead(200, { ...headers, 'Content-Length': body.st.size });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    streamed = body;
    pipeline(body.fh.createReadStream(), res, (err) => {
      // a browser that goes away mid-download is no fault of ours
      if (err && err.code !== 'ERR_STREAM_PREMATURE_CLOSE')
        log(logLine(req, 'reading ' + body.real + ': ' + err.message));
    });
  } finally {
    for (const o of opened) if (o !== streamed) await o.fh.close();
  }
}

function logLine(req, message) {
  const url = req.url.length > 200 ? req.url.slice(0, 200) + '...' : req.url;
  return ('serve: ' + req.method + ' ' + url + ': ' + message).replace(/\s+/g, ' ');
}

// Answers each request; an unexpected error gives a 500 and one line in
// the log, and the server goes on.
function handler(root, log) {
  return (req, res) => {
    answer(root, req, res, log).catch((err) => {
      log(logLine(req, '500 ' + (err && err.message ? err.message : String(err))));
      try {
        if (res.headersSent) res.destroy();
        else plain(res, 500, 'internal error\n');
      } catch {
        res.destroy();
      }
    });
  };
}

// Serves dir on 127.0.0.1; resolves to { url, close() } once listening.
// log takes one line per unexpected error (default: standard error).
export function serve(dir, { port = 0, log = (line) => console.error(line) } = {}) {
  return new Promise((resolve, reject) => {
    const root = fs.realpathSync(path.resolve(dir));
    const server = http.createServer(handler(root, log));
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const url = 'http://127.0.0.1:' + server.address().port + '/';
      resolve({ url, close: () => new Promise((done) => server.close(done)) });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let dir = fileURLToPath(new URL('../../build-web', import.meta.url));
  let port = 0;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '-h' || args[i] === '--help') {
      console.log(
        USAGE +
          '\nServes the built site (default build-web/) on 127.0.0.1, at a free port or port N.\n  -h, --help  print this and exit',
      );
      process.exit(0);
    } else if (args[i] === '--port') {
      port = args[++i];
      if (!/^\d{1,5}$/.test(port ?? '') || Number(port) > 65535) {
        console.error('serve: --port needs a number from 0 to 65535; ' + USAGE);
        process.exit(2);
      }
      port = Number(port);
    } else if (args[i].startsWith('-')) {
      console.error('serve: unknown option ' + args[i] + '; ' + USAGE);
      process.exit(2);
    } else dir = args[i];
  }
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error('serve: no index.html in ' + path.resolve(dir) + ' (build the site first: bash scripts/web)');
    process.exit(2);
  }
  serve(dir, { port }).then(
    ({ url }) => console.log('SCRSEL in a web page: ' + url + '   (Ctrl-C stops the server)'),
    (err) => {
      console.error('serve: ' + err.message);
      process.exit(1);
    },
  );
}
