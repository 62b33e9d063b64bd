// The browser build against the host program: on every profile, for every
// command of the help screen with the switch combinations, and over runs
// that carry the machine from one to the next, both give the same exit
// status, standard output, standard error, trace and state text written
// back, byte for byte (so the browser build's CP932 texts are the DOS
// build's too).

import test from 'node:test';
import assert from 'node:assert/strict';
import expectFiles from '../../../tests/expect/expect.js';
import { loadWasm, runNative, runNatives, profiles } from './builds.js';

const { helpCommands } = expectFiles;

const LETTERS = helpCommands().map((c) => c.letter);
// After the command, as MS-DOS passes them: each switch and its undoing,
// both spellings, a later one overriding an earlier one, and one SCRSEL
// does not know.
const SWITCHES = ['', ' -t', ' -T', ' -v', ' -V', ' -t -v', ' /t /V', ' -v -T -t', ' -x'];
// Command tails beyond one letter: none, the other help letter, an unknown
// one, two letters, quotes, tabs, the CR that ends a tail, a blank run, a
// CP932 character (あ, bytes from 80h up) and the longest tail.
const OTHER_TAILS = [
  '',
  ' ',
  ' _',
  ' q',
  ' vv',
  ' "v" -t',
  '\tx\t-v',
  ' v\r -t',
  '   i   ',
  Buffer.from(' \x82\xa0', 'latin1'),
  ' i' + ' -V'.repeat(41) + ' ',
];

function tailsOf() {
  const tails = [];
  for (const letter of LETTERS) {
    for (const s of SWITCHES) tails.push(' ' + letter + s);
    if (letter.toUpperCase() !== letter) tails.push(' ' + letter.toUpperCase());
  }
  return [...tails, ...OTHER_TAILS];
}

const show = (tail) => JSON.stringify(Buffer.isBuffer(tail) ? tail.toString('latin1') : tail);
const tailBytes = (tail) => (Buffer.isBuffer(tail) ? new Uint8Array(tail) : tail);

// native: the host program's run, when it was made beforehand (runNatives)
function assertSameRun(sim, state, tail, label, native = runNative(state, sim.split(tailBytes(tail)))) {
  const wasm = sim.run(state, tailBytes(tail));
  assert.equal(wasm.status, native.status, label + ': status');
  assert.deepEqual(Buffer.from(wasm.stdout), native.stdout, label + ': stdout');
  assert.deepEqual(Buffer.from(wasm.stderr), native.stderr, label + ': stderr');
  assert.equal(wasm.trace, native.trace.toString('latin1'), label + ': trace');
  assert.deepEqual(Buffer.from(wasm.state), native.state, label + ': state written back');
  return wasm;
}

test('every command and switch combination on every profile', async () => {
  const sim = await loadWasm();
  const runs = profiles().flatMap((p) => tailsOf().map((tail) => [p, tail]));
  const natives = await runNatives(runs.map(([p, tail]) => [p.text, sim.split(tailBytes(tail))]));
  runs.forEach(([p, tail], i) => assertSameRun(sim, p.text, tail, p.name + ' ' + show(tail), natives[i]));
});

test('runs that carry the machine on, each from the state text the last one wrote back', async () => {
  const sim = await loadWasm();
  for (const p of profiles()) {
    let state = p.text;
    for (const tail of [' v', ' i', ' x', ' i', ' t', ' u -v', ' i', ' w', ' m', ' o', ' h', ' n', ' i']) {
      state = assertSameRun(sim, state, tail, p.name + ' then' + show(tail)).state;
    }
  }
});

test('a state text in another form: CR LF, a byte order mark, comments, a key left out', async () => {
  const sim = await loadWasm();
  const texts = [
    '\ufeffcrt.mode = 32\r\ndos.0112 = 1d\r\n',
    '# only TT-API\ntt.resident = yes   # loaded\n',
    'bios.045c = 00\nbios.0458 = 80\n',
  ];
  for (const text of texts)
    for (const tail of [' v', ' x', ' i']) assertSameRun(sim, text, tail, JSON.stringify(text) + show(tail));
});

test("a state text the parser or the size limit refuses: status 2 and the host program's line, less its file name", async () => {
  const sim = await loadWasm();
  // The size limit too: a text over it, one under it that leaves no room
  // for what a run writes back, and blank lines by the million, which
  // the browser build once took 50 times their size in memory to read.
  const padded = (size) => 'dos.0111 = 00\n#' + 'x'.repeat(size - 16) + '\n';
  const bad = [
    'crt.scan = 10\n',
    'bogus = 1\n',
    'dos.0112 = 18\ndos.0112 = 1d\n',
    '# nothing\n',
    Buffer.from('crt.mode = 21 \xff\n', 'latin1'),
    padded(65537),
    padded(65500),
    'crt.mode = 21\n' + '\n'.repeat(16 << 20),
  ];
  for (const text of bad) {
    const wasm = sim.run(Buffer.isBuffer(text) ? new Uint8Array(text) : text, ' v');
    const native = runNative(text, ['v']);
    assert.equal(native.status, 2);
    assert.deepEqual([wasm.status, wasm.stdout.length, wasm.trace, wasm.state], [2, 0, '', '']);
    const line = native.stderr.toString('latin1').replace('PC98_SIM_STATE: ' + native.dir + '/m.state: ', 'state: ');
    assert.equal(Buffer.from(wasm.stderr).toString('latin1'), line, show(text.slice(0, 40)));
  }
});

test('the default machine from an empty state text, written back whole as a new state file is', async () => {
  const sim = await loadWasm();
  const defaults = profiles().find((p) => p.name === 'default.state').text;
  for (const tail of [' v', ' i']) {
    const fresh = sim.run('', tail);
    const same = sim.run(defaults, tail);
    assert.deepEqual([fresh.status, fresh.stdout, fresh.trace], [same.status, same.stdout, same.trace], show(tail));
    assert.deepEqual(sim.run(fresh.state, ' i').stdout, sim.run(same.state, ' i').stdout, show(tail));
  }
  assert.match(sim.run('', ' i').state, /^bios\.045c = 40\b/m);
});

test("a command tail as SCRSEL.COM splits it, one longer than the shell passes cut as DOSBox-X's shell cuts it", async () => {
  const sim = await loadWasm();
  const rows = [
    [' v -t', ['v', '-t']],
    [' "a b" c\t"d""e" f\r x', ['a b', 'c', 'de', 'f']],
    [' i -V\rx', ['i', '-V']],
    ['', []],
  ];
  for (const [tail, args] of rows) assert.deepEqual(sim.split(tail), args, show(tail));
  // the shell keeps a tail's first 126 bytes: of '-v x' only the dash
  const long = ' i' + ' '.repeat(123) + '-v x';
  const kept = long.slice(0, 126);
  assert.deepEqual(
    [sim.split(long), sim.split(kept)],
    [
      ['i', '-'],
      ['i', '-'],
    ],
  );
  const run = (tail) => {
    const r = sim.run('', tail);
    return [r.status, r.stdout, r.stderr, r.trace];
  };
  assert.deepEqual(run(long), run(kept));
  assert.throws(() => sim.run('', ' あ'), /CP932 bytes/);
});
