'use strict';
// The browser build's budgets: the bytes the page fetches for the
// simulator and its panel (scrsel.wasm, its glue web/page/simulator.js,
// the trace panel web/page/trace-panel.js and web/page/trace-sync.js), raw and with
// brotli at its best, against the 30 KB target; the time to compile and
// start the module; and the time of one run of `v` and of `i` under Node.
// Builds the wasm preset first.
//
// The four files with brotli, step by step:
//   31,916  with the trace and the machine as JSON, and the room that a
//           state text keeps for what a run writes back
//   30,215  Binaryen's wasm-opt after linking (cmake/wasm.cmake): the
//           module 21,469 -> 19,768
// Tried and left out: -mbulk-memory (libc's own memcpy stays; no smaller)
// and -fno-c++-static-destructors (-38: the globals' destructors, which a
// module without main never runs, for one more flag to explain).
//
//   node bench/wasm.js [RUNS]     (default 2000 runs of each command)

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');

const ROOT = path.join(__dirname, '..');
const WASM = path.join(ROOT, 'build', 'wasm', 'scrsel.wasm');
const FILES = [
  WASM,
  ...['simulator.js', 'trace-panel.js', 'trace-sync.js'].map((f) => path.join(ROOT, 'web', 'page', f)),
];
const TARGET_BROTLI = 30 * 1024;

const USAGE = 'usage: node bench/wasm.js [RUNS]   (a whole number of runs, 1 or more)';
const args = process.argv.slice(2);
if (args[0] === '-h' || args[0] === '--help') {
  console.log(
    USAGE +
      "\nThe browser build's bytes against its target, its start-up, and RUNS runs of v and i\n(default 2000); builds the wasm preset first.\n  -h, --help  print this and exit",
  );
  process.exit(0);
}
const runs = Number(args[0] || 2000);
if (args.length > 1 || !Number.isInteger(runs) || runs < 1) {
  console.error(USAGE);
  process.exit(2);
}

execFileSync('cmake', ['--workflow', '--preset', 'wasm'], { cwd: ROOT, stdio: ['ignore', 'ignore', 'inherit'] });

const brotli = (bytes) =>
  zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
let raw = 0;
let packed = 0;
for (const f of FILES) {
  const bytes = fs.readFileSync(f);
  const b = brotli(bytes);
  raw += bytes.length;
  packed += b;
  console.log(
    `${path.relative(ROOT, f).padEnd(24)} ${String(bytes.length).padStart(7)} bytes, brotli ${String(b).padStart(6)}`,
  );
}
console.log(
  `${'together'.padEnd(24)} ${String(raw).padStart(7)} bytes, brotli ${String(packed).padStart(6)} (target ${TARGET_BROTLI}: ${packed <= TARGET_BROTLI ? 'met' : 'MISSED'})`,
);

(async () => {
  // the page's own glue, an ES module
  const { loadSimulator } = await import('../web/page/simulator.js');
  const bytes = fs.readFileSync(WASM);
  let t = performance.now();
  const sim = await loadSimulator(bytes);
  console.log(`compile and start: ${(performance.now() - t).toFixed(2)} ms`);
  const state = fs.readFileSync(path.join(ROOT, 'profiles', 'all-drivers.state'), 'utf8');
  for (const tail of [' v', ' i']) {
    const times = [];
    for (let i = 0; i < runs; i++) {
      t = performance.now();
      sim.run(state, tail);
      times.push(performance.now() - t);
    }
    times.sort((a, b) => a - b);
    const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(3);
    console.log(
      `run of${tail} (all-drivers.state): median ${at(0.5)} ms, 90% ${at(0.9)} ms, over ${times.length} runs`,
    );
  }
})();
