'use strict';
// Runs DOS programs in DOSBox-X (PC-98 mode, WebAssembly build of the npm
// package "emulators") under Node.js, headless.
//
// One boot runs a whole list of steps from a batch file on drive C:, which
// holds our DOS programs (dos/) and the caller's files. Results come back
// through files that those programs write (byte-exact), never through the
// captured console echo, which keeps ASCII only. See README.md for the step
// kinds.

const fs = require('fs');
const path = require('path');
const v8 = require('v8');
// pngjs only when a screenshot is drawn: the demo reads its command line
// with the runner's limits before the npm packages are installed.
const pngjs = () => require('pngjs').PNG;
const guard = require('./asyncify-guard');
const { buildFixtures, LOGMAX } = require('./fixtures');
const { decodeTextVram } = require('./screen');
// The machine's configuration and the reader of EXITRC's marks are ES
// modules, which the web page loads as they are; the first boot loads them
// here (loadShared).
let pc98Conf = null;
let readMarks = null;

const DIST = path.join(__dirname, 'node_modules', 'emulators', 'dist');

let emulators = null;

function loadEmulators() {
  if (emulators) return emulators;
  if (!fs.existsSync(path.join(DIST, 'emulators.js'))) {
    throw new Error('emulators package missing: run "bash scripts/install-packages"');
  }
  // Liftoff's code, never TurboFan's: a run is a boot and a few programs,
  // shorter than optimising the emulator's 7.7 MB module takes, which
  // doubled the CPU time of each process.
  v8.setFlagsFromString('--liftoff-only');
  guard.install(DIST);
  if (typeof globalThis.ImageData === 'undefined') {
    // screenshot() builds one; Node has none.
    globalThis.ImageData = class ImageData {
      constructor(data, width, height) {
        this.data = data;
        this.width = width;
        this.height = height;
      }
    };
  }
  require(path.join(DIST, 'emulators.js'));
  emulators = globalThis.emulators;
  emulators.pathPrefix = DIST + '/';
  return emulators;
}

async function loadShared() {
  ({ pc98Conf } = await import('./pc98-conf.mjs'));
  ({ readMarks } = await import('./exit-mark.mjs'));
}

function dosboxConf({ egc = true, khz31 = false, cputype = 'auto', autoexec }) {
  // A longer [autoexec] makes the boot abort; long lists go into a batch file.
  if (Buffer.byteLength(autoexec.join('\n')) > 3500) throw new Error('autoexec too long; use a batch file');
  return pc98Conf({ egc, khz31, cputype, autoexec });
}

const END_MARK = '@@END@@';
// where the n-th step's program starts, on the console echo
const stepMark = (n) => '@@STEP ' + n + '@@';
// The longest batch line COMMAND.COM takes whole.
const BATCH_LINE_MAX = 126;

// The emulator takes file contents by their whole underlying ArrayBuffer,
// so every file is handed over as a fresh copy of exactly its own bytes
// (small Buffers share one pooled ArrayBuffer).
function ownBytes(v) {
  if (typeof v === 'string') v = fs.readFileSync(v);
  if (!(v instanceof Uint8Array)) throw new TypeError('file contents must be a Buffer, Uint8Array or path');
  return new Uint8Array(v);
}

function hex4(v) {
  if (!Number.isInteger(v) || v < 0 || v > 0xffff) throw new RangeError('register value out of range: ' + v);
  return v.toString(16).toUpperCase().padStart(4, '0');
}

const REG_NAMES = ['ax', 'bx', 'cx', 'dx', 'bp', 'si', 'di', 'ds', 'es', 'flags'];
// INT.COM's command-line letters for the registers a step may set
const REG_LETTERS = [
  ['ax', 'A'],
  ['bx', 'B'],
  ['cx', 'C'],
  ['dx', 'D'],
  ['bp', 'P'],
  ['si', 'S'],
  ['di', 'I'],
];
const CELLS = 80 * 30;

// Every kind of step, in one place: `emit` gives the batch lines it types
// and the files its fixture leaves on C: (n numbers the step, so that the
// names stay apart), `collect` turns those files back into its result, which
// lands in r[into][id]. A kind without `into` has no result. `named` kinds
// take their id as their value: { snap: 'after' }.
const STEP_KINDS = {
  run: {
    into: 'runs',
    emit(step, n) {
      const prefix = 'R' + n;
      const mem = step.mem === undefined ? [] : ['M=' + hex4(step.mem)];
      return {
        lines: [['RUN.COM', ...mem, prefix, step.run, step.args ?? ''].join(' ').trimEnd()],
        files: [prefix + '.RC', prefix + '.OUT', prefix + '.ERR'],
      };
    },
    collect([rc, stdout, stderr]) {
      const execError = rc.readUInt16LE(2);
      const freeError = rc.readUInt16LE(4);
      return execError
        ? { execError, status: null, stdout, stderr, freeError }
        : { status: rc[0], termination: rc[1], stdout, stderr, freeError };
    },
  },
  exec: {
    into: 'execs',
    // echo lines around the line let EXITRC's mark of the program that
    // ran last be found (a batch file may run several)
    emit(step, n) {
      const file = 'X' + n + '.RC';
      const line = [step.exec, step.args ?? ''].join(' ').trimEnd();
      return {
        lines: ['echo ' + stepMark(n) + ' > NUL', line, 'echo ' + stepMark(n) + ' > NUL', 'RC.COM ' + file],
        files: [file],
      };
    },
    collect([rc], files, machine, n) {
      const [, during] = machine.console.split(stepMark(n));
      const mark = during === undefined ? undefined : readMarks(during).exits.at(-1);
      return { status: rc[0], termination: rc[1], ...(mark && { mark }) };
    },
  },
  snap: {
    into: 'snaps',
    named: true,
    emit(step, n) {
      const file = 'S' + n + '.BIN';
      return { lines: ['SNAP.COM ' + file + ' > NUL'], files: [file] };
    },
    // the frame that the machine caught when SNAP printed its mark
    collect: ([buf], [file], machine) =>
      parseSnap(buf, machine.frames.get(file) || { width: 0, height: 0, rgba: null }),
  },
  int: {
    into: 'ints',
    emit(step, n) {
      const file = 'I' + n + '.BIN';
      const regs = REG_LETTERS.filter(([k]) => step[k] !== undefined).map(
        ([k, letter]) => letter + '=' + hex4(step[k]),
      );
      if (step.buf) regs.push('Z');
      return { lines: [['INT.COM', file, step.int.toString(16).toUpperCase(), ...regs].join(' ')], files: [file] };
    },
    collect: ([buf]) => parseRegs(buf),
  },
  peek: {
    into: 'peeks',
    emit(step, n) {
      const file = 'P' + n + '.BIN';
      return {
        lines: [['PEEK.COM', file, step.peek, (step.count ?? 1).toString(16).toUpperCase()].join(' ')],
        files: [file],
      };
    },
    collect: ([buf]) => buf,
  },
  poke: {
    emit: (step) => ({
      lines: [['POKE.COM', step.poke, ...step.bytes.map((b) => b.toString(16).toUpperCase())].join(' ')],
      files: [],
    }),
  },
  dump: {
    into: 'dumps',
    named: true,
    emit(step, n) {
      const file = 'D' + n + '.BIN';
      return { lines: ['DUMP.COM ' + file], files: [file] };
    },
    collect: ([buf]) => parseDump(buf),
  },
};

// Where the kinds' results land in r: runs, execs, snaps, ...
const RESULTS = Object.values(STEP_KINDS).flatMap((k) => (k.into ? [k.into] : []));

function kindOf(step) {
  const name = Object.keys(STEP_KINDS).find((k) => k in step);
  if (!name) throw new Error('unknown step ' + JSON.stringify(step));
  return name;
}

// The id of the n-th step, under which its result comes back.
const stepId = (step, name, n) =>
  step.id ?? (STEP_KINDS[name].named && typeof step[name] === 'string' ? step[name] : name + n);

// Turns the steps into batch lines and remembers how to read each result.
function plan(steps) {
  const lines = ['@echo off'];
  const reads = [];
  const ids = new Set();
  steps.forEach((step, i) => {
    if (typeof step === 'string') {
      lines.push(step);
      return;
    }
    const name = kindOf(step);
    const kind = STEP_KINDS[name];
    const n = i + 1;
    const emitted = kind.emit(step, n);
    lines.push(...emitted.lines);
    if (!kind.into) return;
    const id = stepId(step, name, n);
    if (ids.has(id)) throw new Error('duplicate step id ' + id);
    ids.add(id);
    reads.push({ kind, id, n, files: emitted.files });
  });
  lines.push('echo ' + END_MARK);
  for (const l of lines) {
    if (l.length > BATCH_LINE_MAX) throw new Error('batch line too long for DOS: ' + l);
    if (!/^[\x20-\x7e]*$/.test(l)) throw new Error('batch lines must be printable ASCII: ' + JSON.stringify(l));
  }
  return { batch: lines.join('\r\n') + '\r\n', reads };
}

function parseRegs(buf) {
  if (buf.length % 36 !== 0 || buf.length === 0) throw new Error('INT record of ' + buf.length + ' bytes');
  const out = {};
  REG_NAMES.forEach((r, i) => (out[r] = buf.readUInt16LE(i * 2)));
  out.buf = buf.subarray(20, 35);
  return out;
}

function parseDump(buf) {
  const out = { T: null, B: null, X: null };
  let p = 0;
  while (p < buf.length) {
    const id = String.fromCharCode(buf[p]);
    const int = buf[p + 1];
    const count = buf.readUInt16LE(p + 2);
    p += 4;
    const calls = [];
    for (let i = 0; i < Math.min(count, LOGMAX); i++, p += 4) {
      calls.push({ ax: buf.readUInt16LE(p), bx: buf.readUInt16LE(p + 2) });
    }
    out[id] = { int, count, calls };
  }
  return out;
}

function parseSnap(buf, frame) {
  if (buf.length !== 4 + CELLS * 4) throw new Error('SNAP file of ' + buf.length + ' bytes');
  const codes = buf.subarray(4, 4 + CELLS * 2);
  const attrs = buf.subarray(4 + CELLS * 2);
  // as many rows as the last-line byte says, when it is a plausible one
  const rows = buf[1] < 30 ? buf[1] + 1 : 25;
  return {
    ...frame,
    retraceTimedOut: buf[0] === 1,
    lastLine: buf[1],
    spacing: buf[2],
    textVram: codes,
    attrVram: attrs,
    text: decodeTextVram(codes, rows),
    png() {
      if (!this.rgba) throw new Error('no frame had been drawn when the snapshot was taken');
      const PNG = pngjs();
      const png = new PNG({ width: this.width, height: this.height });
      Buffer.from(this.rgba.buffer, this.rgba.byteOffset, this.rgba.byteLength).copy(png.data);
      return PNG.sync.write(png);
    },
  };
}

class Machine {
  constructor(ci) {
    this.ci = ci;
    this.console = '';
    this.scanned = 0;
    this.frames = new Map();
    this.waiters = [];
    // SNAP's mark; a /g pattern keeps its place in lastIndex, so one per machine
    this.snapMark = /@@SNAP ([A-Z0-9_.]+)@@/g;
    ci.events().onStdout((text) => this._stdout(text));
  }

  // The emulator delivers console output synchronously while it runs, so a
  // frame read here is the one on screen at the moment SNAP printed its mark.
  _stdout(text) {
    this.console += text;
    // a mark may arrive in pieces: look again from the end of the last whole one
    const mark = this.snapMark;
    mark.lastIndex = this.scanned;
    let m;
    while ((m = mark.exec(this.console)) !== null) {
      this.scanned = mark.lastIndex;
      const snap = { width: this.ci.width(), height: this.ci.height(), rgba: null };
      this.frames.set(m[1], snap);
      // screenshot() copies the frame it holds before it returns its promise
      this.ci.screenshot().then(
        (img) => (snap.rgba = img.data),
        () => {},
      );
    }
    for (const w of this.waiters.slice()) {
      if (this.console.includes(w.mark)) {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        w.resolve();
      }
    }
  }

  // Waits for the mark on the console echo until this process has spent
  // timeoutMs of CPU time on the wait, not of the clock: on a busy machine
  // the emulators get less of the CPU and take longer by the clock (the
  // harness's ten boots in one process: 10 s of CPU, a minute by the clock
  // at a load of 5 per core), while a machine that has hung keeps spending
  // CPU. One that spends none, having stopped, is given up after ten times
  // timeoutMs by the clock.
  waitFor(mark, timeoutMs) {
    if (this.console.includes(mark)) return Promise.resolve();
    const cpu = process.cpuUsage();
    const until = Date.now() + 10 * timeoutMs;
    return new Promise((resolve, reject) => {
      const w = { mark, resolve };
      this.waiters.push(w);
      let t;
      // the CPU time still to spend takes at least as long by the clock
      const check = () => {
        const spent = process.cpuUsage(cpu);
        const left = timeoutMs - (spent.user + spent.system) / 1000;
        if (left > 0 && Date.now() < until) {
          t = setTimeout(check, left);
          return;
        }
        this.waiters.splice(this.waiters.indexOf(w), 1);
        reject(
          new Error(
            'timed out after ' +
              timeoutMs +
              ' ms of CPU time (or ' +
              10 * timeoutMs +
              ' ms by the clock) waiting for ' +
              mark +
              '; console so far:\n' +
              this.console.slice(-2000),
          ),
        );
      };
      t = setTimeout(check, timeoutMs);
      w.resolve = () => {
        clearTimeout(t);
        resolve();
      };
    });
  }

  async listFiles() {
    const tree = await this.ci.fsTree();
    return new Set((tree.nodes || []).filter((n) => n.nodes === null).map((n) => n.name));
  }

  async readFile(name) {
    return Buffer.from(await this.ci.fsReadFile(name));
  }

  async exit() {
    await this.ci.exit();
  }
}

async function boot({ egc = true, khz31 = false, cputype, files = {}, autoexec = [] } = {}) {
  const em = loadEmulators();
  await loadShared();
  const init = [
    dosboxConf({ egc, khz31, cputype, autoexec: ['@echo off', 'mount c . > NUL', 'c:', ...autoexec] }),
    ...Object.entries(files).map(([name, contents]) => ({ path: name, contents: ownBytes(contents) })),
  ];
  const ci = await em.dosboxXNode(init);
  return new Machine(ci);
}

// Boots a PC-98, runs the steps from a batch file and returns their results.
//   egc:     false gives a machine without the extended CRT BIOS
//   khz31:   true boots at 31 kHz
//   exitrc:  true loads EXITRC first: r.boot is its boot record, and each
//            exec result has the mark of the program's exit (README.md)
//   cputype: DOSBox-X's [cpu] cputype ('286', '386', '486', 'pentium', ...)
//   files:   { 'NAME.EXT': Buffer | Uint8Array | path } put on C: with the fixtures
//   steps:   see README.md
//   outputs: names of further files to read back from C: (missing ones are null)
//   timeoutMs: the CPU time that the steps may take (waitFor)
async function runDos({
  egc = true,
  khz31 = false,
  exitrc = false,
  cputype,
  files = {},
  steps = [],
  outputs = [],
  timeoutMs = 60000,
} = {}) {
  const fixtures = buildFixtures();
  const { batch, reads } = plan(steps);
  const all = { ...Object.fromEntries(Object.entries(fixtures)), ...files, 'STEPS.BAT': Buffer.from(batch, 'latin1') };
  for (const name of Object.keys(all)) {
    if (!/^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$/.test(name)) throw new Error('not an upper-case 8.3 name: ' + name);
  }
  const t0 = Date.now();
  const m = await boot({
    egc,
    khz31,
    cputype,
    files: all,
    autoexec: [...(exitrc ? ['EXITRC.COM > NUL'] : []), 'call STEPS.BAT'],
  });
  const bootMs = Date.now() - t0;
  try {
    await m.waitFor(END_MARK, timeoutMs);
    const runMs = Date.now() - t0 - bootMs;
    const present = await m.listFiles();
    const get = async (name) => (present.has(name) ? m.readFile(name) : null);
    const result = { console: m.console, files: {}, timings: { bootMs, runMs } };
    if (exitrc) result.boot = readMarks(m.console).boot;
    for (const into of RESULTS) result[into] = {};
    for (const r of reads) {
      const bufs = [];
      for (const f of r.files) bufs.push(await get(f));
      if (bufs[0] === null)
        throw new Error('step ' + r.id + ' left no ' + r.files[0] + '; console:\n' + m.console.slice(-2000));
      result[r.kind.into][r.id] = r.kind.collect(bufs, r.files, m, r.n);
    }
    for (const f of outputs) result.files[f] = await get(f);
    return result;
  } finally {
    await m.exit();
  }
}

// One boot for several tests of a file, where they need the same machine:
// each test declares its part (its steps, and the files and outputs they
// need) when the file loads, and awaits it in its body. The first part
// awaited boots the machine with every part's steps, one part after another
// in the order they were declared; a part starts on the machine as the parts
// before it left it. Each part gets the results of its own steps under its
// own ids, its own outputs in r.files, and the boot's console and timings.
//   const pc = sharedBoot({ egc, cputype, files, timeoutMs });
//   const help = pc.part({ steps, files, outputs });   ...   const r = await help();
function sharedBoot(machine = {}) {
  const parts = [];
  let booted = null;
  return {
    part({ steps = [], files = {}, outputs = [] } = {}) {
      if (booted) throw new Error('a part declared after its shared boot started');
      const index = parts.push({ steps, files, outputs }) - 1;
      return async () => {
        booted ??= runParts(machine, parts);
        return (await booted)[index];
      };
    },
  };
}

async function runParts(machine, parts) {
  // ids "part/id" keep the parts' results apart
  const steps = parts.flatMap((p, i) =>
    p.steps.map((step, k) =>
      typeof step === 'string' ? step : { ...step, id: i + '/' + stepId(step, kindOf(step), k + 1) },
    ),
  );
  const r = await runDos({
    ...machine,
    files: Object.assign({}, machine.files, ...parts.map((p) => p.files)),
    steps,
    outputs: parts.flatMap((p) => p.outputs),
  });
  return parts.map((p, i) => {
    const own = {
      console: r.console,
      boot: r.boot,
      timings: r.timings,
      files: Object.fromEntries(p.outputs.map((f) => [f, r.files[f]])),
    };
    for (const into of RESULTS) {
      const mine = Object.entries(r[into]).filter(([id]) => id.startsWith(i + '/'));
      own[into] = Object.fromEntries(mine.map(([id, result]) => [id.slice(id.indexOf('/') + 1), result]));
    }
    return own;
  });
}

// PNG: the pngjs of our packages, for callers that read the screenshots.
module.exports = {
  runDos,
  sharedBoot,
  boot,
  plan,
  loadEmulators,
  BATCH_LINE_MAX,
  get PNG() {
    return pngjs();
  },
  guardInfo: () => guard.install(DIST),
};
