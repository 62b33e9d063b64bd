'use strict';
// Assembles the DOS fixtures (fixtures/*.asm) with NASM into build/fixtures.
// A program is rebuilt when any fixture source is newer than it, so the
// test files can call this freely; the output is written under a temporary
// name and renamed, which keeps parallel test processes from reading a
// half-written program.

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const SRC_DIR = path.join(__dirname, '..', 'fixtures');
const OUT_DIR = path.join(__dirname, '..', 'build', 'fixtures');

function newestSource() {
  // this file too: it holds the assembler's options
  let newest = fs.statSync(__filename).mtimeMs;
  for (const f of fs.readdirSync(SRC_DIR)) {
    if (f.endsWith('.asm') || f.endsWith('.inc')) {
      newest = Math.max(newest, fs.statSync(path.join(SRC_DIR, f)).mtimeMs);
    }
  }
  return newest;
}

// The stand-ins' call-log size, from the include that the fixtures build with.
function readLogMax() {
  const m = /^LOGMAX\s+equ\s+(\d+)\s*$/m.exec(fs.readFileSync(path.join(SRC_DIR, 'stublog.inc'), 'latin1'));
  if (!m) throw new Error('no "LOGMAX equ N" in fixtures/stublog.inc');
  return Number(m[1]);
}
const LOGMAX = readLogMax();

// Returns { 'RUN.COM': '/abs/path/RUN.COM', ... } for every fixture.
function buildFixtures() {
  fs.mkdirSync(OUT_DIR, { recursive: true });
  const newest = newestSource();
  const out = {};
  for (const f of fs.readdirSync(SRC_DIR).sort()) {
    if (!f.endsWith('.asm')) continue;
    const name = path.basename(f, '.asm').toUpperCase() + '.COM';
    const target = path.join(OUT_DIR, name);
    out[name] = target;
    if (fs.existsSync(target) && fs.statSync(target).mtimeMs >= newest) continue;
    const tmp = target + '.' + process.pid + '.tmp';
    try {
      // 8086 instructions only, so that the fixtures run on every CPU the
      // tests boot, 80286 included; without it NASM makes an out-of-range
      // conditional jump the 386's near form.
      execFileSync('nasm', ['-f', 'bin', '--before', 'cpu 8086', '-I', SRC_DIR + path.sep, '-o', tmp, path.join(SRC_DIR, f)], {
        stdio: ['ignore', 'pipe', 'pipe'],
      });
    } catch (err) {
      if (err.code === 'ENOENT') {
        throw new Error('nasm not found: install it (Debian package "nasm") to build the DOS fixtures');
      }
      throw new Error('nasm failed on ' + f + ':\n' + (err.stderr ? err.stderr.toString() : err.message));
    }
    fs.renameSync(tmp, target);
  }
  return out;
}

module.exports = { buildFixtures, FIXTURE_DIR: OUT_DIR, LOGMAX };

if (require.main === module) {
  const built = buildFixtures();
  for (const [name, p] of Object.entries(built)) console.log(name.padEnd(10), fs.statSync(p).size, 'bytes');
}
