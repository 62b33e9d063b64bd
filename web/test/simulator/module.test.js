// The page's glue around the browser build (web/page/simulator.js): the trace
// and the machine as data beside their text, a module whose buffers lie
// past 2 GiB of its memory, and a run right after one that stopped on a
// fault.

import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'fs';
import expect from '../../../tests/expect/expect.js';
import { loadSimulator } from '../../page/simulator.js';
import { WASM, loadWasm, profiles } from './builds.js';

const { helpCommands } = expect;

// The key = value lines of a state text, as a test reads them.
const keysOf = (text) =>
  Object.fromEntries(
    text
      .split('\n')
      .map((l) => l.replace(/#.*/, '').trim())
      .filter((l) => l !== '')
      .map((l) => l.split('=').map((part) => part.trim())),
  );

test('the trace and the machine as data say what their text says, on every profile and command', async () => {
  const sim = await loadWasm();
  for (const p of profiles()) {
    for (const { letter } of helpCommands()) {
      const label = p.name + ' ' + letter;
      const run = sim.run(p.text, ' ' + letter);
      assert.equal(run.ops.map((op) => op.line + '\n').join(''), run.trace, label + ': one operation a trace line');
      assert.deepEqual(run.facts.keys, keysOf(run.machine), label + ': the keys');
      assert.deepEqual(sim.describe(run.state), run.facts, label + ': the state written back holds that machine');
      const extended = run.facts.keys['bios.045c'] !== '00' || run.facts.keys['bios.0458'] !== '00';
      assert.equal(run.facts.extendedCrtBios, extended, label);
      assert.equal(run.facts.mode, extended ? parseInt(run.facts.keys['crt.mode'], 16) : null, label);
    }
  }
  const detection = sim.run('', ' i').ops.find((op) => op.bufIn.length > 0);
  assert.deepEqual([detection.kind, detection.ax, detection.bx], ['int', 0x0b00, 0xc0a3]);
  assert.equal(String.fromCharCode(...detection.bufIn), '30BIOS_EXIST=0\0');
  assert.throws(() => sim.describe('bogus = 1\n'), /^Error: scrsel: state: line 1: unknown key "bogus"$/);
});

// The module's instances, as the glue makes them (at once or with a
// promise), with change(exports) run on each: what a test does to the
// module behind the glue's back.
async function simulatorWith(change) {
  const { Instance, instantiate } = WebAssembly;
  WebAssembly.Instance = function (module, imports) {
    return { exports: change(new Instance(module, imports).exports) };
  };
  WebAssembly.instantiate = async (module, imports) => new WebAssembly.Instance(module, imports);
  try {
    return await loadSimulator(fs.readFileSync(WASM));
  } finally {
    Object.assign(WebAssembly, { Instance, instantiate });
  }
}

test("buffers past 2 GiB of the module's memory, whose addresses a wasm i32 gives as negative numbers", async () => {
  let past = 0;
  const sim = await simulatorWith((exports) => {
    // Once the module has started, its heap's room taken (an input buffer
    // of 128 KiB, which the runs reuse) and 2 GiB more memory: a buffer
    // that the heap takes next lies above that.
    const start = () => {
      exports._initialize();
      exports.scrsel_input(1 << 17);
      exports.memory.grow(32768);
    };
    const unsignedSeen =
      (f) =>
      (...args) => {
        const at = f(...args);
        if (at < 0) past++;
        return at;
      };
    const { scrsel_input: input, scrsel_output: output } = exports;
    return { ...exports, _initialize: start, scrsel_input: unsignedSeen(input), scrsel_output: unsignedSeen(output) };
  });
  const plain = await loadWasm();
  const state = profiles().find((p) => p.name === 'all-drivers.state').text + '#'.repeat(60000) + '\n';
  for (const tail of [' v', ' i']) {
    const run = sim.run(state, tail);
    const expected = plain.run(state, tail);
    assert.deepEqual(run, expected, tail);
  }
  assert.ok(past > 0, 'some buffer lay past 2 GiB');
});

test('a run right after a run that stopped on a fault', async () => {
  let faults = 1;
  const sim = await simulatorWith((exports) => ({
    ...exports,
    scrsel_run: (...args) => {
      if (faults-- > 0) {
        exports.scrsel_run(...args);
        throw new WebAssembly.RuntimeError('unreachable'); // as a trap in the module says it
      }
      return exports.scrsel_run(...args);
    },
  }));
  const plain = await loadWasm();
  assert.throws(() => sim.run('', ' v'), /^Error: the simulator stopped: unreachable$/);
  assert.deepEqual(sim.run('', ' v'), plain.run('', ' v'));
  assert.deepEqual(sim.split(' i -t'), ['i', '-t']);
});
