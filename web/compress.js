'use strict';
// The compressed copies of the site's large text and wasm files: FILE.br
// (brotli) and FILE.gz (gzip) beside FILE, as a static host keeps them.
// web/build.js writes them, web/serve.js sends the best one a request
// accepts.

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

// Below this a copy saves less than one packet.
const MIN_SIZE = 1024;
const COMPRESSIBLE = new Set(['.html', '.js', '.css', '.txt', '.json', '.svg', '.wasm']);

const BROTLI = {
  params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24 },
};

// Best first: of the copies a request accepts equally, the server sends the
// first. `id` names the settings, so that changing them makes new copies.
const COPIES = [
  {
    encoding: 'br',
    suffix: '.br',
    id: 'brotli q11 w24',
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

// Brotli at its best takes about 25 s on the emulator's 7.7 MB, which do
// not change from one build to the next: copies are kept here under the
// hash of what they were made from, and checked against it when reused.
const CACHE = path.join(__dirname, '..', 'build', 'web-cache');

function compressed(copy, bytes) {
  const key = crypto.createHash('sha256').update(copy.id + '\0').update(bytes).digest('hex');
  const file = path.join(CACHE, key + copy.suffix);
  try {
    const kept = fs.readFileSync(file);
    if (copy.decompress(kept).equals(bytes)) return kept;
  } catch {
    // not kept yet, or damaged: made again below
  }
  const made = copy.compress(bytes);
  try {
    fs.mkdirSync(CACHE, { recursive: true });
    const tmp = file + '.' + process.pid + '.tmp';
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
// smaller than its file is left out.
function compressSite(dir) {
  for (const file of filesUnder(dir)) {
    if (!COMPRESSIBLE.has(path.extname(file).toLowerCase())) continue;
    const bytes = fs.readFileSync(file);
    if (bytes.length < MIN_SIZE) continue;
    for (const copy of COPIES) {
      const out = compressed(copy, bytes);
      if (out.length >= bytes.length) continue;
      fs.writeFileSync(file + copy.suffix, out);
    }
  }
}

module.exports = { compressSite, COPIES };
