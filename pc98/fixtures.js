'use strict';
// Assembles our DOS programs (dos/*.asm: the stand-ins, EXITRC and the
// runner's step programs) with NASM into build/dos; assemble() does the
// same for another folder of programs that include ours (the e2e suite's
// own). A program is rebuilt when any source is newer than it, so the
// test files can call this freely; the output is written under a temporary
// name and renamed, which keeps parallel test processes from reading a
// half-written program.

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const SRC_DIR = path.join(__dirname, 'dos');
const OUT_DIR = path.join(__dirname, 'build', 'dos');

function newestSource(dirs) {
  // this file too: it holds the assembler's options
  let newest = fs.statSync(__filename).mtimeMs;
  for (const dir of dirs) {
    for (const f of fs.readdirSync(dir)) {
      if (f.endsWith('.asm') || f.endsWith('.inc')) newest = Math.max(newest, fs.statSync(path.join(dir, f)).mtimeMs);
    }
  }
  return newest;
}

// The stand-ins' call-log size, from the include that the fixtures build with.
function readLogMax() {
  const m = /^LOGMAX\s+equ\s+(\d+)\s*$/m.exec(fs.readFileSync(path.join(SRC_DIR, 'stublog.inc'), 'latin1'));
  if (!m) throw new Error('no "LOGMAX equ N" in pc98/dos/stublog.inc');
  return Number(m[1]);
}
const LOGMAX = readLogMax();

// Assembles every srcDir/*.asm into outDir, with our includes (dos/) on the
// include path, and returns { 'RUN.COM': '/abs/path/RUN.COM', ... }.
function assemble(srcDir, outDir) {
  fs.mkdirSync(outDir, { recursive: true });
  const dirs = [...new Set([srcDir, SRC_DIR])];
  const newest = newestSource(dirs);
  const out = {};
  for (const f of fs.readdirSync(srcDir).sort()) {
    if (!f.endsWith('.asm')) continue;
    const name = path.basename(f, '.asm').toUpperCase() + '.COM';
    const target = path.join(outDir, name);
    out[name] = target;
    if (fs.existsSync(target) && fs.statSync(target).mtimeMs >= newest) continue;
    const tmp = target + '.' + process.pid + '.tmp';
    try {
      // 8086 instructions only, so that the fixtures run on every CPU the
      // tests boot, 80286 included; without it NASM makes an out-of-range
      // conditional jump the 386's near form.
      const includes = dirs.flatMap((d) => ['-I', d + path.sep]);
      execFileSync('nasm', ['-f', 'bin', '--before', 'cpu 8086', ...includes, '-o', tmp, path.join(srcDir, f)], {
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

// Our programs, which the runner puts on every machine's C:.
function buildFixtures() {
  return assemble(SRC_DIR, OUT_DIR);
}

module.exports = { buildFixtures, assemble, LOGMAX };

if (require.main === module) {
  const USAGE = 'usage: node pc98/fixtures.js';
  const arg = process.argv[2];
  if (arg === '-h' || arg === '--help') {
    console.log(
      USAGE +
        '\nAssembles pc98/dos/*.asm into pc98/build/dos/ and lists the programs.\n  -h, --help  print this and exit',
    );
    process.exit(0);
  }
  if (arg !== undefined) {
    console.error('fixtures: unknown option ' + arg + '; ' + USAGE);
    process.exit(2);
  }
  const built = buildFixtures();
  for (const [name, p] of Object.entries(built)) console.log(name.padEnd(10), fs.statSync(p).size, 'bytes');
}
