// The two builds of the simulator that these tests hold equal: the host
// program (build/default/scrsel, the default preset; $SCRSEL_NATIVE) and
// the browser build (build/wasm/scrsel.wasm, the wasm preset;
// $SCRSEL_WASM) through the page's own glue, web/page/simulator.js.

import fs from 'fs';
import os from 'os';
import path from 'path';
import { spawn, spawnSync } from 'child_process';
import { loadSimulator } from '../../page/simulator.js';

const ROOT = path.join(import.meta.dirname, '..', '..', '..');
const NATIVE = path.resolve(process.env.SCRSEL_NATIVE || path.join(ROOT, 'build', 'default', 'scrsel'));
export const WASM = path.resolve(process.env.SCRSEL_WASM || path.join(ROOT, 'build', 'wasm', 'scrsel.wasm'));

function need(file, how) {
  if (!fs.existsSync(file)) throw new Error('no ' + file + ' (' + how + ' builds it)');
}

export const loadWasm = () => {
  need(WASM, 'cmake --workflow --preset wasm');
  return loadSimulator(fs.readFileSync(WASM));
};

// Each byte of an argument as a printf octal escape, so that the shell
// hands the host program its bytes exactly (Node would pass a string's
// UTF-8).
const octal = (arg) => [...Buffer.from(arg, 'latin1')].map((b) => '\\' + b.toString(8).padStart(3, '0')).join('');

// One run of the host program on a state file holding state (text or
// bytes), with args (strings of their bytes, as the browser build's split
// gives them): { status, stdout, stderr, trace, state } as Buffers, and
// dir, the folder of the state file.
export function runNative(state, args) {
  const run = nativeRun(state, args);
  try {
    return run.result(spawnSync('sh', run.argv, run.options));
  } finally {
    run.done();
  }
}

// Many runs at once, each [state, args] as runNative takes them, side by
// side on every CPU: their results in the same order.
export async function runNatives(runs) {
  const results = [];
  let next = 0;
  const one = () =>
    new Promise((resolve, reject) => {
      const i = next++;
      const run = nativeRun(...runs[i]);
      const child = spawn('sh', run.argv, run.options);
      const out = [];
      const err = [];
      child.stdout.on('data', (d) => out.push(d));
      child.stderr.on('data', (d) => err.push(d));
      child.on('error', (e) => (run.done(), reject(e)));
      child.on('close', (status) => {
        try {
          results[i] = run.result({ status, stdout: Buffer.concat(out), stderr: Buffer.concat(err) });
          resolve();
        } catch (e) {
          reject(e);
        } finally {
          run.done();
        }
      });
    });
  const worker = async () => {
    while (next < runs.length) await one();
  };
  await Promise.all(Array.from({ length: Math.min(os.availableParallelism(), runs.length) }, worker));
  return results;
}

// A run's state file and trace in a folder of its own, the command line
// that hands the program its arguments' bytes, and what the run left.
function nativeRun(state, args) {
  need(NATIVE, 'cmake --workflow --preset default');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-web-sim-'));
  const file = path.join(dir, 'm.state');
  const trace = path.join(dir, 'run.trace');
  fs.writeFileSync(file, state);
  const script = 'exec "$0"' + args.map((a) => ` "$(printf '${octal(a)}')"`).join('');
  const read = (f) => (fs.existsSync(f) ? fs.readFileSync(f) : Buffer.alloc(0));
  return {
    argv: ['-c', script, NATIVE],
    options: { env: { PATH: process.env.PATH, PC98_SIM_STATE: file, PC98_SIM_TRACE: trace } },
    result(r) {
      if (r.error) throw r.error;
      return { status: r.status, stdout: r.stdout, stderr: r.stderr, trace: read(trace), state: read(file), dir };
    },
    done: () => fs.rmSync(dir, { recursive: true, force: true }),
  };
}

const PROFILES = path.join(ROOT, 'profiles');
export const profiles = () =>
  fs
    .readdirSync(PROFILES)
    .filter((f) => f.endsWith('.state'))
    .sort()
    .map((f) => ({ name: f, text: fs.readFileSync(path.join(PROFILES, f), 'utf8') }));
