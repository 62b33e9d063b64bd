'use strict';
// Runs DOS programs in DOSBox-X (PC-98 mode, WebAssembly build of the npm
// package "emulators") under Node.js, headless.
//
// One boot runs a whole list of steps from a batch file on drive C:, which
// holds the fixtures and the caller's files. Results come back through files
// that the fixtures write (byte-exact), never through the captured console
// echo, which keeps ASCII only. See README.md for the step kinds.

const fs = require('fs');
const path = require('path');
const { PNG } = require('pngjs');
const guard = require('./asyncify-guard');
const { buildFixtures, LOGMAX } = require('./fixtures');
const { decodeTextVram } = require('./screen');
const { pc98Conf } = require('./pc98-conf');

const DIST = path.join(__dirname, '..', 'node_modules', 'emulators', 'dist');

let emulators = null;

function loadEmulators() {
  if (emulators) return emulators;
  if (!fs.existsSync(path.join(DIST, 'emulators.js'))) {
    throw new Error('emulators package missing: run "bash e2e/install-packages.sh"');
  }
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

function dosboxConf({ egc = true, cputype = 'auto', autoexec }) {
  // A longer [autoexec] makes the boot abort; long lists go into a batch file.
  if (Buffer.byteLength(autoexec.join('\n')) > 3500) throw new Error('autoexec too long; use a batch file');
  return pc98Conf({ egc, cputype, autoexec });
}

const END_MARK = '@@END@@';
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

// Turns the steps into batch lines and remembers how to read each result.
function plan(steps) {
  const lines = ['@echo off'];
  const reads = [];
  let n = 0;
  const ids = new Set();
  for (const step of steps) {
    n++;
    if (typeof step === 'string') {
      lines.push(step);
      continue;
    }
    const kind = ['run', 'exec', 'snap', 'int', 'peek', 'poke', 'dump'].find((k) => k in step);
    if (!kind) throw new Error('unknown step ' + JSON.stringify(step));
    // snap and dump take their id as value: { snap: 'after' }, { dump: 'log' }
    const named = (kind === 'snap' || kind === 'dump') && typeof step[kind] === 'string';
    const id = step.id ?? (named ? step[kind] : kind + n);
    if (kind !== 'poke') {
      if (ids.has(id)) throw new Error('duplicate step id ' + id);
      ids.add(id);
    }
    switch (kind) {
      case 'run': {
        const prefix = 'R' + n;
        const mem = step.mem === undefined ? [] : ['M=' + hex4(step.mem)];
        lines.push(['RUN.COM', ...mem, prefix, step.run, step.args ?? ''].join(' ').trimEnd());
        reads.push({ kind, id, files: [prefix + '.RC', prefix + '.OUT', prefix + '.ERR'] });
        break;
      }
      case 'exec': {
        const file = 'X' + n + '.RC';
        lines.push([step.exec, step.args ?? ''].join(' ').trimEnd());
        lines.push('RC.COM ' + file);
        reads.push({ kind, id, files: [file] });
        break;
      }
      case 'snap': {
        const file = 'S' + n + '.BIN';
        lines.push('SNAP.COM ' + file + ' > NUL');
        reads.push({ kind, id, files: [file] });
        break;
      }
      case 'int': {
        const file = 'I' + n + '.BIN';
        const regs = [];
        for (const [k, letter] of [['ax', 'A'], ['bx', 'B'], ['cx', 'C'], ['dx', 'D'], ['bp', 'P'], ['si', 'S'], ['di', 'I']]) {
          if (step[k] !== undefined) regs.push(letter + '=' + hex4(step[k]));
        }
        if (step.buf) regs.push('Z');
        lines.push(['INT.COM', file, step.int.toString(16).toUpperCase(), ...regs].join(' '));
        reads.push({ kind, id, files: [file] });
        break;
      }
      case 'peek': {
        const file = 'P' + n + '.BIN';
        const count = step.count ?? 1;
        lines.push(['PEEK.COM', file, step.peek, count.toString(16).toUpperCase()].join(' '));
        reads.push({ kind, id, files: [file], count });
        break;
      }
      case 'poke':
        lines.push(['POKE.COM', step.poke, ...step.bytes.map((b) => b.toString(16).toUpperCase())].join(' '));
        break;
      case 'dump': {
        const file = 'D' + n + '.BIN';
        lines.push('DUMP.COM ' + file);
        reads.push({ kind, id, files: [file] });
        break;
      }
    }
  }
  lines.push('echo ' + END_MARK);
  for (const l of lines) {
    if (l.length > BATCH_LINE_MAX) throw new Error('batch line too long for DOS: ' + l);
    if (!/^[\x20-\x7e]*$/.test(l)) throw new Error('batch lines must be printable ASCII: ' + JSON.stringify(l));
  }
  return { batch: lines.join('\r\n') + '\r\n', reads };
}

const REG_NAMES = ['ax', 'bx', 'cx', 'dx', 'bp', 'si', 'di', 'ds', 'es', 'flags'];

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

const CELLS = 80 * 30;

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
      this.ci.screenshot().then((img) => (snap.rgba = img.data), () => {});
    }
    for (const w of this.waiters.slice()) {
      if (this.console.includes(w.mark)) {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        w.resolve();
      }
    }
  }

  waitFor(mark, timeoutMs) {
    if (this.console.includes(mark)) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const w = { mark, resolve };
      this.waiters.push(w);
      const t = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        reject(new Error('timed out after ' + timeoutMs + ' ms waiting for ' + mark + '; console so far:\n' + this.console.slice(-2000)));
      }, timeoutMs);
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

async function boot({ egc = true, cputype, files = {}, autoexec = [] } = {}) {
  const em = loadEmulators();
  const init = [
    dosboxConf({ egc, cputype, autoexec: ['@echo off', 'mount c . > NUL', 'c:', ...autoexec] }),
    ...Object.entries(files).map(([name, contents]) => ({ path: name, contents: ownBytes(contents) })),
  ];
  const ci = await em.dosboxXNode(init);
  return new Machine(ci);
}

// Boots a PC-98, runs the steps from a batch file and returns their results.
//   egc:     false gives a machine without the extended CRT BIOS
//   cputype: DOSBox-X's [cpu] cputype ('286', '386', '486', 'pentium', ...)
//   files:   { 'NAME.EXT': Buffer | Uint8Array | path } put on C: with the fixtures
//   steps:   see README.md
//   outputs: names of further files to read back from C: (missing ones are null)
async function runDos({ egc = true, cputype, files = {}, steps = [], outputs = [], timeoutMs = 60000 } = {}) {
  const fixtures = buildFixtures();
  const { batch, reads } = plan(steps);
  const all = { ...Object.fromEntries(Object.entries(fixtures)), ...files, 'STEPS.BAT': Buffer.from(batch, 'latin1') };
  for (const name of Object.keys(all)) {
    if (!/^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$/.test(name)) throw new Error('not an upper-case 8.3 name: ' + name);
  }
  const t0 = Date.now();
  const m = await boot({ egc, cputype, files: all, autoexec: ['call STEPS.BAT'] });
  const bootMs = Date.now() - t0;
  try {
    await m.waitFor(END_MARK, timeoutMs);
    const runMs = Date.now() - t0 - bootMs;
    const present = await m.listFiles();
    const get = async (name) => (present.has(name) ? m.readFile(name) : null);
    const result = { console: m.console, runs: {}, execs: {}, snaps: {}, ints: {}, peeks: {}, dumps: {}, files: {}, timings: { bootMs, runMs } };
    for (const r of reads) {
      const bufs = [];
      for (const f of r.files) bufs.push(await get(f));
      if (bufs[0] === null) throw new Error('step ' + r.id + ' left no ' + r.files[0] + '; console:\n' + m.console.slice(-2000));
      switch (r.kind) {
        case 'run': {
          const rc = bufs[0];
          const execError = rc.readUInt16LE(2);
          const freeError = rc.readUInt16LE(4);
          result.runs[r.id] = execError
            ? { execError, status: null, stdout: bufs[1], stderr: bufs[2], freeError }
            : { status: rc[0], termination: rc[1], stdout: bufs[1], stderr: bufs[2], freeError };
          break;
        }
        case 'exec':
          result.execs[r.id] = { status: bufs[0][0], termination: bufs[0][1] };
          break;
        case 'snap':
          result.snaps[r.id] = parseSnap(bufs[0], m.frames.get(r.files[0]) || { width: 0, height: 0, rgba: null });
          break;
        case 'int':
          result.ints[r.id] = parseRegs(bufs[0]);
          break;
        case 'peek':
          result.peeks[r.id] = bufs[0];
          break;
        case 'dump':
          result.dumps[r.id] = parseDump(bufs[0]);
          break;
      }
    }
    for (const f of outputs) result.files[f] = await get(f);
    return result;
  } finally {
    await m.exit();
  }
}

module.exports = { runDos, boot, dosboxConf, plan, loadEmulators, BATCH_LINE_MAX, guardInfo: () => guard.install(DIST) };
