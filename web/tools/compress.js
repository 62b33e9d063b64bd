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

function compressed(copy, bytes, name, say) {
  if (bytes.length < KEEP_SIZE) return copy.compress(bytes);
  const cache = cacheDir();
  const key = crypto
    .createHash('sha256')
    .update(copy.id + '\0')
    .update(bytes)
    .digest('hex');
  const file = path.join(cache, key + copy.suffix);
  try {
    const kept = fs.readFileSync(file);
    if (copy.decompress(kept).equals(bytes)) {
      const now = new Date();
      fs.utimesSync(file, now, now);
      return kept;
    }
  } catch {
    // not kept yet, or damaged: made again below
  }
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
