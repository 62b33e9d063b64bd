// The simulated PC-9821 in the page: SCRSEL's core, the simulated machine,
// the state parser and the trace writer, built to WebAssembly (the wasm
// preset: build/wasm/scrsel.wasm, src/browser/main.cpp), with the little
// of WASI that the module still imports. One run takes the machine's state
// text and a command tail and gives what the host program `scrsel` gives
// for the same run: the exit status, standard output and standard error
// (CP932 bytes), the trace and the state text written back, and the trace
// and the machine as data too (src/sim_formats/json.h), so that nothing of
// the page reads the simulator's text formats.
//
// A module of the page and of its tests under Node.
//
//   const sim = await loadSimulator(bytes)   the module's bytes, or a fetch
//                                             Response (or its promise)
//   sim.run(state, tail)   state: the state text (a string, or UTF-8 bytes;
//                          '' for the default machine); tail: the command
//                          tail as MS-DOS passes it (bytes, or an ASCII
//                          string), e.g. ' v -t'
//     -> { status, stdout, stderr, trace, state, machine, ops, facts }:
//        machine is the whole machine after the run, every key as a new
//        state file has it; ops the trace, one object an operation, and
//        facts that machine ({ keys, khz, extendedCrtBios, mode, lines }),
//        as data ([] and null for a state or tail the simulator refuses)
//   sim.describe(state)    the facts of the machine a state text holds; a
//                          text the simulator refuses throws its line
//   sim.split(tail)        the arguments SCRSEL.COM's start-up makes of the
//                          tail, as strings of their bytes (latin1)
const OUT = { stdout: 0, stderr: 1, trace: 2, state: 3, args: 4, machine: 5, ops: 6, facts: 7 };

// WASI, as far as the module reaches it: libc's stdio at exit (fd_seek,
// fd_close) and a message on standard error before the module stops on a
// fault of its own (fd_write). Writes are kept for that message; nothing
// else of WASI is there, so any other call says so.
function wasiShim(memory, log) {
  const EBADF = 8;
  const ENOSYS = 52;
  const fdWrite = (fd, iovs, count, written) => {
    const view = new DataView(memory().buffer);
    let total = 0;
    for (let i = 0; i < count; i++) {
      const at = view.getUint32(iovs + 8 * i, true);
      const len = view.getUint32(iovs + 8 * i + 4, true);
      log.push(new Uint8Array(memory().buffer, at, len).slice());
      total += len;
    }
    view.setUint32(written, total, true);
    return 0;
  };
  const shim = {
    fd_write: fdWrite,
    fd_seek: () => EBADF,
    fd_close: () => EBADF,
    proc_exit: (code) => {
      throw new Error('the simulator exited with ' + code);
    },
  };
  return new Proxy(shim, { get: (target, name) => target[name] || (() => ENOSYS) });
}

function bytesOf(value, what, ascii) {
  if (value instanceof Uint8Array) return value;
  if (typeof value !== 'string') throw new TypeError(what + ': a string or a Uint8Array');
  if (ascii && /[^\x00-\x7f]/.test(value))
    throw new TypeError(what + ': give the CP932 bytes of a text that is not ASCII');
  return new TextEncoder().encode(value);
}

export async function loadSimulator(source) {
  const response = await source;
  const bytes = typeof response.arrayBuffer === 'function' ? await response.arrayBuffer() : response;
  const module = await WebAssembly.compile(bytes);
  let exports = null;
  const log = [];

  // A fresh instance for the first run and after a fault, which leaves
  // the old one's memory as the fault found it: made at once, so that the
  // very next call has it (the module is far below the size up to which a
  // browser instantiates one without a promise).
  function start() {
    const instance = new WebAssembly.Instance(module, {
      wasi_snapshot_preview1: wasiShim(() => exports.memory, log),
    });
    exports = instance.exports;
    exports._initialize();
  }
  start();

  // A wasm i32 reaches JavaScript signed: the module's addresses and sizes
  // are unsigned, and an address past 2 GiB would be negative.
  const unsigned = (n) => n >>> 0;
  function input(...parts) {
    const size = parts.reduce((n, p) => n + p.length, 0);
    let at = unsigned(exports.scrsel_input(size));
    for (const p of parts) {
      new Uint8Array(exports.memory.buffer, at, p.length).set(p);
      at += p.length;
    }
  }
  const output = (n) =>
    new Uint8Array(
      exports.memory.buffer,
      unsigned(exports.scrsel_output(n)),
      unsigned(exports.scrsel_output_size(n)),
    ).slice();
  const text = (n) => new TextDecoder('utf-8', { ignoreBOM: true }).decode(output(n));
  // JSON, or null where the simulator refused the input and gave none
  const data = (n) => (output(n).length ? JSON.parse(text(n)) : null);

  function guarded(call) {
    log.length = 0;
    try {
      return call();
    } catch (err) {
      const said = new TextDecoder().decode(Uint8Array.from(log.flatMap((b) => [...b])));
      start();
      throw new Error('the simulator stopped: ' + (said.trim() || err.message));
    }
  }

  return {
    run(state, tail) {
      const stateBytes = bytesOf(state, 'state');
      const tailBytes = bytesOf(tail, 'tail', true);
      return guarded(() => {
        input(stateBytes, tailBytes);
        const status = exports.scrsel_run(stateBytes.length);
        return {
          status,
          stdout: output(OUT.stdout),
          stderr: output(OUT.stderr),
          trace: text(OUT.trace),
          state: text(OUT.state),
          machine: text(OUT.machine),
          ops: data(OUT.ops) ?? [],
          facts: data(OUT.facts),
        };
      });
    },
    describe(state) {
      const stateBytes = bytesOf(state, 'state');
      const facts = guarded(() => {
        input(stateBytes);
        return exports.scrsel_machine() === 0 ? data(OUT.facts) : null;
      });
      if (facts === null) throw new Error(text(OUT.stderr).trim());
      return facts;
    },
    split(tail) {
      const tailBytes = bytesOf(tail, 'tail', true);
      return guarded(() => {
        input(tailBytes);
        const count = exports.scrsel_split();
        const args = String.fromCharCode(...output(OUT.args)).split('\0');
        return args.slice(0, count);
      });
    },
  };
}
