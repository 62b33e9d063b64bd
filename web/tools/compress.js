// The compressed copies of the site's large text and wasm files: FILE.br
// (brotli) and FILE.gz (gzip) beside FILE, as a static host keeps them.
// build.js writes them, serve.js sends the best one a request accepts.

import crypto from 'crypto';
import fs from 'fs';
import os from 'os';
import path from 'path';
import { fileURLToPath } from 'url';
import zlib from 'zlib';

// Below this a copy saves less than one packet.
const MIN_SIZE = 1024;
const COMPRESSIBLE = new Set(['.html', '.js', '.css', '.txt', '.json', '.svg', '.wasm']);

const BROTLI = {
  params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24 },
};

// Best first: of the copies a request accepts equally, the server sends the
// first. `id` names the settings, so that changing them makes new copies.
export const COPIES = [
  {
    encoding: 'br',
    suffix: '.br',
    id: 'brotli q11 w24',
    secondsPerMb: 3.3, // on a quiet machine of ours
    compress: (bytes) => zlib.brotliCompressSync(bytes, BROTLI),
    decompress: zlib.brotliDecompressSync,
  },
  {
    encoding: 'gzip',
    suffix: '.gz',
    id: 'gzip 9',
    compress: (bytes) => zlib.gzipSync(bytes, { level: 9 }),
    decompress: zlib.gunzipSync,
  },
];

// Brotli at its best takes about 25 s on the emulator's 7.7 MB, which
// change only with the emulator package. So the copies are kept in the
// user's cache, not in the clone: every clone and build folder on the
// machine makes them once. An entry is named by the hash of the settings
// and of the bytes it was made from, and is used only when it unpacks to
// exactly those bytes, so a damaged or foreign one is made again; a new
// entry is written under a name of its own and then renamed into place, so
// that builds running side by side never read half of one.
export function cacheDir() {
  const xdg = process.env.XDG_CACHE_HOME;
  // The XDG rule: a relative XDG_CACHE_HOME is to be ignored.
  if (xdg && path.isAbsolute(xdg)) return path.join(xdg, 'scrsel', 'web');
  const home = os.homedir();
  if (home) return path.join(home, '.cache', 'scrsel', 'web');
  return fileURLToPath(new URL('../../build/web-cache', import.meta.url));
}

// Files smaller than this take milliseconds and are not kept; one this
// large takes long enough at brotli's best to say so first.
const KEEP_SIZE = 64 << 10;
const LONG_SIZE = 1 << 20;
// An entry unused this long (an emulator since updated) is removed when a
// new one is written. A use renews it.
const STALE_MS = 90 * 24 * 3600 * 1000;

function removeStale(cache) {
  for (const name of fs.readdirSync(cache)) {
    const entry = path.join(cache, name);
    try {
      if (Date.now() - fs.statSync(entry).mtimeMs > STALE_MS) fs.rmSync(entry, { force: true });
    } catch {
      // gone already: another build removed it
    }
  }
}

// The entry at file, if it unpacks to bytes; renewed.
function kept(copy, bytes, file) {
  try {
    const entry = fs.readFileSync(file);
    if (copy.decompress(entry).equals(bytes)) {
      const now = new Date();
      fs.utimesSync(file, now, now);
      return entry;
    }
  } catch {
    // not kept yet, or damaged
  }
  return null;
}

// A process as a lock names it: its id and, where /proc says, its start
// time, so that a later process given the same id (a machine or container
// started again, the ids come round) is not taken for the holder.
function holderName(pid) {
  let started = '';
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    started = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19] ?? '';
  } catch {
    // no /proc: the id alone
  }
  return `${pid} ${started}`;
}

// Whether the process the lock names has ended without letting it go (a
// build stopped by Ctrl+C keeps its lock); a lock that names no process
// is no one's.
function holderGone(lock) {
  let name;
  try {
    name = fs.readFileSync(lock, 'utf8');
  } catch (err) {
    return err.code === 'ENOENT';
  }
  const pid = Number(name.split(' ')[0]);
  if (!Number.isInteger(pid) || pid <= 0) return true;
  try {
    process.kill(pid, 0);
  } catch (err) {
    if (err.code === 'ESRCH') return true;
  }
  return holderName(pid) !== name;
}

// One build makes an entry while the others that need it wait and then
// read it, so that builds side by side (the page's test files) compress
// each content once: the lock is FILE.lock, made whole at once (a link to
// a file with this process's name, above), let go when the entry is
// written, and taken over when its holder has died. Where it cannot be made (a cache
// that cannot be written), the build goes on without it.
function lockEntry(file) {
  const lock = file + '.lock';
  const mine = `${lock}.${process.pid}.${crypto.randomBytes(4).toString('hex')}.tmp`;
  try {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(mine, holderName(process.pid));
    const pause = new Int32Array(new SharedArrayBuffer(4));
    for (;;) {
      try {
        fs.linkSync(mine, lock);
        return () => fs.rmSync(lock, { force: true });
      } catch (err) {
        if (err.code !== 'EEXIST') return () => {};
      }
      if (holderGone(lock)) fs.rmSync(lock, { force: true });
      else Atomics.wait(pause, 0, 0, 50);
    }
  } catch {
    return () => {};
  } finally {
    fs.rmSync(mine, { force: true });
  }
}

function compressed(copy, bytes, name, say) {
  if (bytes.length < KEEP_SIZE) return copy.compress(bytes);
  const cache = cacheDir();
  const key = crypto
    .createHash('sha256')
    .update(copy.id + '\0')
    .update(bytes)
    .digest('hex');
  const file = path.join(cache, key + copy.suffix);
  const before = kept(copy, bytes, file);
  if (before) return before;
  const unlock = lockEntry(file);
  try {
    return kept(copy, bytes, file) ?? make(copy, bytes, name, say, file);
  } finally {
    unlock();
  }
}

function make(copy, bytes, name, say, file) {
  const cache = path.dirname(file);
  if (copy.secondsPerMb && bytes.length >= LONG_SIZE) {
    const mb = bytes.length / 1e6;
    say(
      `web: ${copy.id} of ${name} (${mb.toFixed(1)} MB), about ${Math.round(mb * copy.secondsPerMb)} s; made once, then kept in ${cache}`,
    );
  }
  const made = copy.compress(bytes);
  try {
    fs.mkdirSync(cache, { recursive: true });
    removeStale(cache);
    const tmp = `${file}.${process.pid}.${crypto.randomBytes(4).toString('hex')}.tmp`;
    fs.writeFileSync(tmp, made);
    fs.renameSync(tmp, file);
  } catch {
    // a cache that cannot be written only costs time
  }
  return made;
}

function filesUnder(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) return filesUnder(p);
    return e.isFile() ? [p] : [];
  });
}

// Writes the copies for every file under dir that is worth it; a copy no
// smaller than its file is left out. say gets a line before each long
// compression.
export function compressSite(dir, say = (line) => console.error(line)) {
  for (const file of filesUnder(dir)) {
    if (!COMPRESSIBLE.has(path.extname(file).toLowerCase())) continue;
    const bytes = fs.readFileSync(file);
    if (bytes.length < MIN_SIZE) continue;
    for (const copy of COPIES) {
      const out = compressed(copy, bytes, path.relative(dir, file), say);
      if (out.length >= bytes.length) continue;
      fs.writeFileSync(file + copy.suffix, out);
    }
  }
}
