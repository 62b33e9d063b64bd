// The two builds of the simulator that these tests hold equal: the host
// program (build/default/scrsel, the default preset; $SCRSEL_NATIVE) and
// the browser build (build/wasm/scrsel.wasm, the wasm preset;
// $SCRSEL_WASM) through the page's own glue, web/page/simulator.js.

import fs from 'fs';
import os from 'os';
import path from 'path';
import { spawnSync } from 'child_process';
import { loadSimulator } from '../../page/simulator.js';

const ROOT = path.join(import.meta.dirname, '..', '..', '..');
const NATIVE = path.resolve(process.env.SCRSEL_NATIVE || path.join(ROOT, 'build', 'default', 'scrsel'));
const WASM = path.resolve(process.env.SCRSEL_WASM || path.join(ROOT, 'build', 'wasm', 'scrsel.wasm'));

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
  need(NATIVE, 'cmake --workflow --preset default');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-web-sim-'));
  try {
    const file = path.join(dir, 'm.state');
    const trace = path.join(dir, 'run.trace');
    fs.writeFileSync(file, state);
    const script = 'exec "$0"' + args.map((a) => ` "$(printf '${octal(a)}')"`).join('');
    const r = spawnSync('sh', ['-c', script, NATIVE], {
      env: { PATH: process.env.PATH, PC98_SIM_STATE: file, PC98_SIM_TRACE: trace },
    });
    if (r.error) throw r.error;
    const read = (f) => (fs.existsSync(f) ? fs.readFileSync(f) : Buffer.alloc(0));
    return { status: r.status, stdout: r.stdout, stderr: r.stderr, trace: read(trace), state: read(file), dir };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const PROFILES = path.join(ROOT, 'profiles');
export const profiles = () =>
  fs
    .readdirSync(PROFILES)
    .filter((f) => f.endsWith('.state'))
    .sort()
    .map((f) => ({ name: f, text: fs.readFileSync(path.join(PROFILES, f), 'utf8') }));
