'use strict';
// The harness itself: the guard against the Asyncify fault, the fixtures
// and the runner's view of the emulated PC-98.

const test = require('node:test');
const assert = require('node:assert/strict');
const { runDos, sharedBoot, PNG } = require('../../pc98/runner');
const guard = require('../../pc98/asyncify-guard');
const { testPrograms } = require('../lib/programs');

const T = { timeout: 120000 };

// The launcher, the calls that reach no stand-in, the text screen and the
// work-area defaults share one boot of the plain machine, in this order,
// with the test of the shared boot itself last: no part before the defaults
// writes the bytes they read, and they are the first to leave 640x400.
const pc = sharedBoot({ files: testPrograms() });

test('guard refuses a build it does not recognise', () => {
  const glue = [
    '_asyncify_stop_unwind=wasmExports["Xg"];',
    'var wasmImports={ba:syncSleep,l:_emscripten_sleep};',
    'function syncSleep(ms,nonSkippable){if(Asyncify.state===0){if(!nonSkippable&&now-Module.last_wakeup<24){return}}Asyncify.handleSleep(Module.sync_sleep)}',
    'Module.sync_sleep=function(wakeUp){}',
  ].join('');
  assert.deepEqual(guard._findGlueNames(glue), { stopUnwindExport: 'Xg', sleepImport: 'ba' });
  for (const piece of [
    '_asyncify_stop_unwind=wasmExports["Xg"]',
    'ba:syncSleep',
    'now-Module.last_wakeup<24',
    'Module.sync_sleep=function',
  ]) {
    assert.throws(
      () => guard._findGlueNames(glue.replace(piece, 'x')),
      (e) => e instanceof guard.GuardError && /emulators 8\.4\.2/.test(e.message),
      piece,
    );
  }
  assert.throws(
    () => guard._analyse(Buffer.from('not wasm at all'), { stopUnwindExport: 'Xg', sleepImport: 'ba' }),
    guard.GuardError,
  );
});

// Each boot runs INT 18h AH=30h, whose retrace wait sleeps from a function
// Asyncify did not instrument; unguarded, most of these boots abort.
test('ten concurrent boots switch 640x480 and back', T, async () => {
  const steps = [
    { int: 0x18, ax: 0x300c, bx: 0x3200, id: 'set480' },
    { int: 0x18, ax: 0x3100, id: 'mode480' },
    { snap: 'wide' },
    { int: 0x18, ax: 0x3008, bx: 0x2100, id: 'set400' },
    { int: 0x18, ax: 0x3100, id: 'mode400' },
    { snap: 'narrow' },
  ];
  const runs = await Promise.all(Array.from({ length: 10 }, () => runDos({ steps })));
  for (const r of runs) {
    assert.equal(r.ints.mode480.bx >> 8, 0x32);
    assert.equal(r.ints.mode480.ax & 0xff, 0x0c);
    assert.equal(r.ints.mode400.bx >> 8, 0x21);
    assert.deepEqual([r.snaps.wide.width, r.snaps.wide.height, r.snaps.wide.retraceTimedOut], [640, 480, false]);
    assert.deepEqual([r.snaps.narrow.width, r.snaps.narrow.height], [640, 400]);
  }
  const png = PNG.sync.read(runs[0].snaps.wide.png());
  assert.deepEqual([png.width, png.height], [640, 480]);
});

// The runner's time limit is CPU time, so that a busy machine does not end
// a slow run; a machine that has hung keeps spending CPU and is given up.
// A whole boot and a short batch file take about 160 ms of CPU here.
test('a machine that never reaches the end of its steps is given up, with its console', T, async () => {
  // JMP $, for ever: the emulated CPU spins flat out, as a hung program does
  const files = { 'SPIN.COM': Buffer.from([0xeb, 0xfe]) };
  const hung = runDos({ files, steps: ['echo @@WAITING@@', 'SPIN'], timeoutMs: 500 });
  await assert.rejects(
    hung,
    /^Error: timed out after 500 ms of CPU time .* waiting for @@END@@; console so far:\n[^]*@@WAITING@@/,
  );
});

const launches = pc.part({
  steps: [
    { run: 'EMIT.COM', args: '2A one  two', id: 'a' },
    { run: 'EMIT.COM', args: 'FF', id: 'b' },
    { run: 'EMIT.COM', args: '00', id: 'c' },
    { run: 'NOSUCH.COM', args: 'x', id: 'missing' },
    { exec: 'EMIT.COM', args: '05', id: 'direct' },
  ],
});

test('launcher keeps stdout, stderr and exit codes byte for byte', T, async () => {
  const r = await launches();
  const all = Buffer.from(Array.from({ length: 256 }, (_, i) => i));
  for (const [id, tail, status] of [
    ['a', ' 2A one  two', 0x2a],
    ['b', ' FF', 0xff],
    ['c', ' 00', 0],
  ]) {
    const run = r.runs[id];
    assert.equal(run.status, status, id);
    assert.equal(run.termination, 0, id);
    assert.deepEqual(run.stdout, Buffer.concat([Buffer.from([tail.length]), Buffer.from(tail, 'latin1'), all]), id);
    assert.deepEqual(run.stderr, Buffer.from('E:\x1b[2J\x82\xa0', 'latin1'), id);
  }
  assert.equal(r.runs.missing.execError, 2);
  assert.deepEqual(r.execs.direct, { status: 5, termination: 0 });
});

const STANDINS = [
  {
    name: 'defaults',
    load: ['TT.COM', 'B30.COM', 'XS.COM'],
    presence: 0x5454,
    ttLines: 0x191e,
    ttDos: [29, 24],
    detect: '30BIOS_EXIST=1',
    b30Lines: 0x1a1f,
    b30Bx: 0x1400,
    limits: 0x2214,
    xs: 0x0000,
  },
  {
    name: 'options',
    load: ['TT.COM P=5400 L=FF01 D=1615', 'B30.COM D=2 L=0102 M=0304 X=1234', 'XS.COM P=0001'],
    presence: 0x5400,
    ttLines: 0xff01,
    ttDos: [0x15, 0x16],
    detect: '30BIOS\0EXIST=0',
    b30Lines: 0x0102,
    b30Bx: 0x1234,
    limits: 0x0304,
    xs: 0x0001,
  },
  {
    name: 'same text back',
    load: ['B30.COM D=0'],
    detect: '30BIOS_EXIST=0',
    b30Lines: 0x1a1f,
    b30Bx: 0x1400,
    limits: 0x2214,
  },
];

const QUERY = [
  { int: 0x18, ax: 0x1800, bx: 0x5454, id: 'tt' },
  { int: 0x18, ax: 0x1812, bx: 0x5454, id: 'ttLines' },
  { int: 0x18, ax: 0x1805, bx: 0x5454 },
  { peek: '0060:0112', id: 'afterExt' },
  { int: 0x18, ax: 0x1804, bx: 0x5454 },
  { peek: '0060:0112', id: 'afterStd' },
  { int: 0x18, ax: 0x181e, bx: 0x5454 },
  { int: 0x18, ax: 0x0b00, bx: 0xc0a3, buf: true, id: 'detect' },
  { int: 0x18, ax: 0xff05, bx: 0x1400, id: 'b30Lines' },
  { int: 0x18, ax: 0xff04, bx: 0x1400, id: 'limits' },
  { int: 0x2f, ax: 0x8769, id: 'xs' },
  { int: 0x18, ax: 0x3100, id: 'chained' },
  { dump: 'log' },
];
const absent = pc.part({ steps: QUERY });

test('driver stand-ins answer as configured and log what they saw', T, async () => {
  const results = await Promise.all([absent(), ...STANDINS.map((c) => runDos({ steps: [...c.load, ...QUERY] }))]);

  // Without stand-ins the calls come back unchanged: what SCRSEL must read as "absent".
  const none = results[0];
  assert.equal(none.ints.tt.ax, 0x1800);
  assert.equal(none.ints.detect.buf.toString('latin1'), '30BIOS_EXIST=0\0');
  assert.equal(none.ints.xs.ax, 0x8769);
  assert.deepEqual(none.dumps.log, { T: null, B: null, X: null });

  STANDINS.forEach((c, i) => {
    const r = results[i + 1];
    const hasTT = 'presence' in c;
    const hasXS = 'xs' in c;
    assert.equal(r.ints.tt.ax, hasTT ? c.presence : 0x1800, c.name);
    assert.equal(r.ints.ttLines.ax, hasTT ? c.ttLines : 0x1812, c.name);
    assert.deepEqual([...r.peeks.afterExt, ...r.peeks.afterStd], hasTT ? c.ttDos : [0x17, 0x17], c.name);
    assert.equal(r.ints.detect.buf.toString('latin1'), c.detect + '\0', c.name);
    assert.equal(r.ints.b30Lines.ax, c.b30Lines, c.name);
    assert.equal(r.ints.b30Lines.bx, c.b30Bx, c.name);
    assert.equal(r.ints.limits.ax, c.limits, c.name);
    assert.equal(r.ints.xs.ax, hasXS ? c.xs : 0x8769, c.name);
    assert.equal(r.ints.chained.bx >> 8, 0x11, c.name + ': other INT 18h calls reach the BIOS');

    const log = r.dumps.log;
    if (hasTT) {
      assert.deepEqual(
        log.T.calls.map((e) => e.ax),
        [0x1800, 0x1812, 0x1805, 0x1804, 0x181e],
        c.name,
      );
      assert.ok(log.T.calls.every((e) => e.bx === 0x5454));
    } else {
      assert.equal(log.T, null);
    }
    assert.deepEqual(
      log.B.calls,
      [
        { ax: 0x0b00, bx: 0xc0a3 },
        { ax: 0xff05, bx: 0x1400 },
        { ax: 0xff04, bx: 0x1400 },
      ],
      c.name,
    );
    assert.deepEqual(log.X && log.X.calls, hasXS ? [{ ax: 0x8769, bx: 0 }] : null, c.name);
  });
});

const japanese = pc.part({
  files: { 'J.TXT': Buffer.from([0x41, 0x20, 0x82, 0xa0, 0x8a, 0xbf, 0x81, 0x40, 0x82, 0x60, 0xb1, 0x0d, 0x0a]) },
  steps: ['cls', 'type J.TXT', { snap: 'screen' }],
});

test('text screen reads back as Japanese text', T, async () => {
  const r = await japanese();
  assert.equal(r.snaps.screen.text.split('\n')[0], 'A あ漢　Ａｱ');
  assert.equal(r.snaps.screen.lastLine, 0x17);
});

const WORK_AREA = [
  { peek: '0000:0458', count: 5, id: 'bios' },
  { peek: '0060:0111', count: 3, id: 'dos' },
  { int: 0x18, ax: 0x300c, bx: 0x3200 },
  { int: 0x18, ax: 0x3100, id: 'mode' },
  { snap: 'frame' },
];
const workArea = pc.part({ steps: WORK_AREA });

test('machine without the extended CRT BIOS, and the work-area defaults', T, async () => {
  const [egc, plain] = await Promise.all([workArea(), runDos({ egc: false, steps: WORK_AREA })]);
  assert.deepEqual([egc.peeks.bios[0], egc.peeks.bios[4]], [0x00, 0x40]);
  assert.deepEqual([plain.peeks.bios[0], plain.peeks.bios[4]], [0x00, 0x00]);
  for (const r of [egc, plain]) assert.deepEqual([...r.peeks.dos], [0x01, 0x17, 0x01]);
  assert.equal(egc.snaps.frame.height, 480);
  // no AH=30h/31h at all: registers come back unchanged, the frame stays
  assert.deepEqual([plain.ints.mode.ax, plain.ints.mode.bx, plain.snaps.frame.height], [0x3100, 0, 400]);
});

// The same ids in two parts ('x', and the unnamed INT's 'int1'), the second
// on the machine as the first left it.
const first = pc.part({
  steps: [
    { int: 0x18, ax: 0x3008, bx: 0x2100 },
    { peek: '0060:0111', count: 3, id: 'x' },
  ],
});
const second = pc.part({ steps: [{ int: 0x18, ax: 0x3100 }, { int: 0x18, ax: 0x3100, id: 'x' }, { snap: 'screen' }] });

test('a shared boot runs its parts in order, each with its own results', T, async () => {
  const [b, a] = await Promise.all([second(), first()]);
  assert.deepEqual([...a.peeks.x], [0x01, 0x17, 0x01]);
  assert.equal(a.ints.int1.ax, 0x0500, 'the switch, as AH=30h returns');
  assert.deepEqual(Object.keys(a.snaps), []);
  assert.deepEqual([b.ints.int1.bx >> 8, b.ints.x.bx >> 8], [0x21, 0x21], '640x400 from the first part');
  assert.equal(b.snaps.screen.height, 400);
  assert.throws(() => pc.part({ steps: [] }), /after its shared boot started/);
});
