'use strict';
// Keeps the DOSBox-X WebAssembly build from sleeping while a function that
// Asyncify did not instrument is on the stack.
//
// The build limits Asyncify to a list of functions. Some functions outside
// that list still reach the sleep import (the PC-98 INT 18h vertical-retrace
// waits AH=30h/42h, which run on every PC-98 boot, the INT 16h wrapper, the
// mouse reset). Unwinding through such a frame does not save its locals, so
// the rewind resumes with garbage and the run dies later with
// "RuntimeError: unreachable". Skipping that one sleep is harmless: the
// emulator carries on and sleeps at the next point where the whole stack is
// instrumented.
//
// The instrumented functions are found in the binary itself: every one of
// them compares the Asyncify state global with 1 (unwinding) or 2
// (rewinding), and that global is the one that the exported
// asyncify_stop_unwind resets. Nothing under node_modules is changed; the
// factory of wdosbox-x.js is wrapped in memory.
//
// The glue's own early return (a skippable sleep within 24 ms of the last
// wake-up) is decided here too, so that no sleep reaches the glue without
// the stack test; see guardedSleep.

const fs = require('fs');
const path = require('path');

class GuardError extends Error {
  constructor(what) {
    super(
      'asyncify guard: ' +
        what +
        '. The emulators package no longer looks like the build ' +
        'this guard was written for (emulators 8.4.2); without the guard PC-98 runs abort at ' +
        'random with "RuntimeError: unreachable". Re-check pc98/asyncify-guard.js against ' +
        'the new build before changing the pinned version.',
    );
    this.name = 'GuardError';
  }
}

// --- names that the minified glue gives to the two symbols we need -------------

function findGlueNames(jsText) {
  const stop = /_asyncify_stop_unwind=wasmExports\["([A-Za-z0-9_$]+)"\]/.exec(jsText);
  if (!stop) throw new GuardError('export name of asyncify_stop_unwind not found in wdosbox-x.js');
  const imports = /var wasmImports=\{([^}]*)\}/.exec(jsText);
  if (!imports) throw new GuardError('import table (var wasmImports) not found in wdosbox-x.js');
  const sleep = /(?:^|,)([A-Za-z0-9_$]+):syncSleep(?:,|$)/.exec(imports[1]);
  if (!sleep) throw new GuardError('syncSleep is not among the imports of wdosbox-x.js');
  if (!/function syncSleep\(ms,nonSkippable\)\{/.test(jsText)) {
    throw new GuardError('syncSleep(ms,nonSkippable) not found in wdosbox-x.js');
  }
  for (const piece of [
    'if(!nonSkippable&&now-Module.last_wakeup<24){return}',
    'Asyncify.handleSleep(Module.sync_sleep)',
    'Module.sync_sleep=function(wakeUp)',
  ]) {
    if (!jsText.includes(piece)) throw new GuardError('syncSleep glue changed: "' + piece + '" not found');
  }
  return { stopUnwindExport: stop[1], sleepImport: sleep[1] };
}

// --- just enough of the wasm binary format ------------------------------------

function sections(bin) {
  if (bin.readUInt32LE(0) !== 0x6d736100) throw new GuardError('wdosbox-x.wasm is not a wasm module');
  const out = new Map();
  let p = 8;
  while (p < bin.length) {
    const id = bin[p++];
    const [size, q] = uleb(bin, p);
    if (!out.has(id)) out.set(id, { start: q, end: q + size });
    p = q + size;
  }
  return out;
}

function uleb(bin, p) {
  let result = 0;
  let shift = 0;
  let byte;
  do {
    byte = bin[p++];
    result += (byte & 0x7f) * 2 ** shift;
    shift += 7;
  } while (byte & 0x80);
  return [result, p];
}

// A name: its length, then that many bytes of UTF-8. Returns [name, p after].
function readName(bin, p) {
  let len;
  [len, p] = uleb(bin, p);
  return [bin.toString('utf8', p, p + len), p + len];
}

function skipLimits(bin, p) {
  const flags = bin[p++];
  [, p] = uleb(bin, p);
  if (flags & 1) [, p] = uleb(bin, p);
  return p;
}

function functionImports(bin, sec) {
  const names = [];
  if (!sec) return names;
  let [n, p] = uleb(bin, sec.start);
  for (let i = 0; i < n; i++) {
    let mod, field;
    [mod, p] = readName(bin, p);
    [field, p] = readName(bin, p);
    const kind = bin[p++];
    if (kind === 0) {
      [, p] = uleb(bin, p);
      names.push(mod + '.' + field);
    } else if (kind === 1) {
      p = skipLimits(bin, p + 1);
    } else if (kind === 2) {
      p = skipLimits(bin, p);
    } else if (kind === 3) {
      p += 2;
    } else if (kind === 4) {
      p += 1;
      [, p] = uleb(bin, p);
    } else {
      throw new GuardError('unknown import kind ' + kind);
    }
  }
  return names;
}

function exportedFunction(bin, sec, name) {
  let [n, p] = uleb(bin, sec.start);
  for (let i = 0; i < n; i++) {
    let field;
    [field, p] = readName(bin, p);
    const kind = bin[p++];
    let idx;
    [idx, p] = uleb(bin, p);
    if (field === name) return kind === 0 ? idx : -1;
  }
  return -1;
}

function functionBodies(bin, sec) {
  const bodies = [];
  let [n, p] = uleb(bin, sec.start);
  for (let i = 0; i < n; i++) {
    let size;
    [size, p] = uleb(bin, p);
    bodies.push({ start: p, end: p + size });
    p += size;
  }
  return bodies;
}

function encodeUleb(v) {
  const out = [];
  do {
    let b = v & 0x7f;
    v = Math.floor(v / 128);
    if (v) b |= 0x80;
    out.push(b);
  } while (v);
  return out;
}

// Returns the indices (in the function index space that V8 prints as
// wasm-function[N]) of the functions that Asyncify instrumented.
function analyse(bin, names) {
  const secs = sections(bin);
  const imports = functionImports(bin, secs.get(2));
  if (!imports.includes('a.' + names.sleepImport)) {
    throw new GuardError('wasm does not import a.' + names.sleepImport + ' (syncSleep)');
  }
  if (!secs.has(7) || !secs.has(10)) throw new GuardError('wasm has no export or code section');
  const stopIdx = exportedFunction(bin, secs.get(7), names.stopUnwindExport);
  if (stopIdx < imports.length) throw new GuardError('asyncify_stop_unwind is not a defined function');
  const bodies = functionBodies(bin, secs.get(10));
  const stop = bodies[stopIdx - imports.length];

  // asyncify_stop_unwind opens with: no locals, i32.const 0, global.set $state.
  const b = bin.subarray(stop.start, stop.end);
  if (!(b[0] === 0x00 && b[1] === 0x41 && b[2] === 0x00 && b[3] === 0x24)) {
    throw new GuardError('asyncify_stop_unwind does not begin by clearing the state global');
  }
  const [stateGlobal] = uleb(b, 4);

  // global.get $state; i32.const 1|2; i32.eq
  const get = [0x23, ...encodeUleb(stateGlobal)];
  const instrumented = new Set();
  for (let i = 0; i < bodies.length; i++) {
    const { start, end } = bodies[i];
    for (let q = start; q + get.length + 3 <= end; q++) {
      if (bin[q] !== 0x23) continue;
      let k = 1;
      while (k < get.length && bin[q + k] === get[k]) k++;
      if (k < get.length) continue;
      const c = q + get.length;
      if (bin[c] === 0x41 && (bin[c + 1] === 1 || bin[c + 1] === 2) && bin[c + 2] === 0x46) {
        instrumented.add(imports.length + i);
        break;
      }
    }
  }
  // The emulator's main loop alone accounts for dozens of these; a handful
  // would mean the pattern matched by chance and the real code changed.
  if (instrumented.size < 20) {
    throw new GuardError('only ' + instrumented.size + ' instrumented functions recognised');
  }
  return { stateGlobal, instrumented, functionImports: imports.length };
}

// --- the stack test -------------------------------------------------------------

const FRAME = /wasm-function\[(\d+)\]/g;

function stackIsInstrumented(instrumented, stats) {
  const limit = Error.stackTraceLimit;
  Error.stackTraceLimit = Infinity;
  const holder = {};
  Error.captureStackTrace(holder);
  Error.stackTraceLimit = limit;
  const stack = holder.stack;
  FRAME.lastIndex = 0;
  let m;
  let wasmFrames = 0;
  while ((m = FRAME.exec(stack)) !== null) {
    wasmFrames++;
    if (!instrumented.has(Number(m[1]))) {
      stats.skipped++;
      return false;
    }
  }
  if (wasmFrames === 0) throw new GuardError('sleep called without any wasm frame on the stack');
  return true;
}

// --- wiring ------------------------------------------------------------------

let installed = null;

// Wraps the factory exported by <distDir>/wdosbox-x.js so that every instance
// it creates uses the guarded sleep and one shared compiled module.
function install(distDir) {
  const jsPath = require.resolve(path.join(distDir, 'wdosbox-x.js'));
  if (installed) {
    if (installed.jsPath !== jsPath) throw new Error('asyncify guard already installed for ' + installed.jsPath);
    return installed.info;
  }
  const t0 = process.hrtime.bigint();
  const names = findGlueNames(fs.readFileSync(jsPath, 'latin1'));
  const bin = fs.readFileSync(path.join(distDir, 'wdosbox-x.wasm'));
  const analysis = analyse(bin, names);
  const analyseMs = Number(process.hrtime.bigint() - t0) / 1e6;
  const compiled = WebAssembly.compile(bin);
  compiled.catch(() => {});
  const stats = { sleeps: 0, skipped: 0 };

  const factory = require(jsPath);
  if (typeof factory !== 'function') throw new GuardError('wdosbox-x.js does not export a module factory');

  const guarded = function (moduleArg = {}) {
    // True from the moment the glue starts a real sleep (it calls
    // Module.sync_sleep only when it is about to unwind) until the rewind
    // re-enters the sleep import.
    let asleep = false;
    let syncSleepImpl = null;
    Object.defineProperty(moduleArg, 'sync_sleep', {
      configurable: true,
      enumerable: true,
      get: () => syncSleepImpl,
      set: (fn) => {
        syncSleepImpl =
          typeof fn === 'function'
            ? (wakeUp) => {
                asleep = true;
                return fn(wakeUp);
              }
            : fn;
      },
    });
    moduleArg.instantiateWasm = (info, receiveInstance) => {
      const real = info.a && info.a[names.sleepImport];
      if (typeof real !== 'function')
        throw new GuardError('import a.' + names.sleepImport + ' missing at instantiation');
      info.a[names.sleepImport] = function guardedSleep(ms, nonSkippable) {
        if (asleep) {
          // the rewind: the glue must see this call to finish waking up
          asleep = false;
          return real(ms, nonSkippable);
        }
        // The glue ignores a skippable sleep within 24 ms of the last
        // wake-up. That is decided here, once: leaving it to the glue
        // would let a sleep through unchecked whenever the clock ticks
        // between the two readings.
        if (!nonSkippable && Date.now() - moduleArg.last_wakeup < 24) return undefined;
        stats.sleeps++;
        if (!stackIsInstrumented(analysis.instrumented, stats)) return undefined;
        return real(ms, nonSkippable);
      };
      compiled
        .then((mod) => WebAssembly.instantiate(mod, info).then((inst) => receiveInstance(inst, mod)))
        .catch((err) => {
          if (typeof moduleArg.onAbort === 'function') moduleArg.onAbort(err);
          process.emitWarning('wdosbox-x instantiation failed: ' + (err && err.stack ? err.stack : err));
        });
      return {};
    };
    return factory(moduleArg);
  };
  guarded.default = guarded;
  require.cache[jsPath].exports = guarded;

  const info = {
    stateGlobal: analysis.stateGlobal,
    instrumentedCount: analysis.instrumented.size,
    sleepImport: names.sleepImport,
    analyseMs,
    stats,
  };
  installed = { jsPath, info };
  return info;
}

module.exports = { install, GuardError, _analyse: analyse, _findGlueNames: findGlueNames };
