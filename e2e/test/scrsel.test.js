'use strict';
// SCRSEL.COM in the emulated PC-98. The program is taken from $SCRSEL_COM,
// or ../build-dos/SCRSEL.COM; without it every test here is skipped.

const test = require('node:test');
const assert = require('node:assert/strict');
const { runDos, sharedBoot } = require('../../pc98/runner');
const { assertPrints, dosBytes, expect } = require('../lib/expect');
const { modeCommands } = require('../lib/commands');

const { SCRSEL, skip } = require('../../pc98/scrsel');
const T = { timeout: 120000, skip };

const files = { 'SCRSEL.COM': SCRSEL };
const boot = (opts) => runDos({ ...opts, files });
const run = (args, id) => ({ run: 'SCRSEL.COM', args, id });

const MODES = modeCommands().map((c) => c.letter);
// the commands that ask TT-API for its standard mode before they check the machine
const TT_API_FIRST = modeCommands()
  .filter((c) => c.ttApiFirst)
  .map((c) => c.letter);

// The tests on the plain machine share one boot, in this order: the help
// and the errors, which change nothing; the report of the machine as
// booted; v and n; every mode command, each from 640x480 set by v -v.
const plainPC = sharedBoot({ files });
// and those without the extended CRT BIOS another: the report before the
// mode commands load TT-API.
const noExtPC = sharedBoot({ egc: false, files });

const BAD = ['nn', 'a', '1', '-t v', '/v', 'vv -t', '""'];
// Batch lines of the runner are ASCII; a command byte from 80h up goes in
// a batch file of its own.
const HIGH = Buffer.concat([Buffer.from('RUN.COM RH SCRSEL.COM '), Buffer.from([0xb1]), Buffer.from('\r\n')]);
const helpRuns = plainPC.part({
  files: { 'HIGH.BAT': HIGH },
  steps: [
    run('', 'none'),
    run('?', 'q'),
    run('_', 'u'),
    run('? -t /V x', 'sw'),
    ...BAD.map((a, i) => run(a, 'bad' + i)),
    'call HIGH.BAT',
  ],
  outputs: ['RH.RC', 'RH.OUT', 'RH.ERR'],
});

test('help screen, bad commands', T, async () => {
  const r = await helpRuns();
  assertPrints(r.runs.none.stdout, 'help.txt', 'no command');
  for (const id of ['none', 'q', 'u', 'sw']) {
    assert.deepEqual([r.runs[id].status, r.runs[id].stdout, r.runs[id].stderr.length], [0, r.runs.none.stdout, 0], id);
  }
  BAD.forEach((arg, i) => {
    const b = r.runs['bad' + i];
    assert.equal(b.status, 1, arg);
    assert.equal(b.stdout.length, 0, arg);
    const typed = arg === '""' ? '' : arg.split(' ')[0];
    assertPrints(b.stderr, 'messages/bad-command.txt', arg, typed);
  });
  assert.equal(r.files['RH.RC'][0], 1);
  assert.equal(r.files['RH.OUT'].length, 0);
  assert.deepEqual(
    r.files['RH.ERR'],
    dosBytes('messages/bad-command.txt', Buffer.from([0xb1])),
    'the byte B1h as typed',
  );
});

const REPORT = [run('i', 'i'), { dump: 'log' }];
// The machines of the expected reports that have a DOSBox-X setup (a
// "# dosbox-x:" line in their state file, tests/expect/README.md): one
// booted at 24 kHz without stand-ins is reported on the shared boot of its
// kind, any other boots afresh and loads its stand-ins first.
const REPORT_MACHINES = expect
  .reportMachines()
  .filter((m) => m.dosboxX)
  .map(({ name, report, dosboxX: { egc, khz31, standIns } }) => ({
    name,
    report,
    label: [name, ...standIns].join(' '),
    run:
      standIns.length || khz31
        ? () => boot({ egc, khz31, steps: [...standIns, ...REPORT] })
        : (egc ? plainPC : noExtPC).part({ steps: REPORT }),
  }));

// Each driver alone, all three, a 30BIOS that only cuts the text short,
// and stand-ins that do not answer as the drivers would.
test('report on each DOSBox-X machine of the expected reports', T, async () => {
  const results = await Promise.all(REPORT_MACHINES.map((m) => m.run()));
  const by = {};
  REPORT_MACHINES.forEach((m, i) => {
    const r = results[i];
    assert.equal(r.runs.i.status, 0, m.label);
    assertPrints(r.runs.i.stdout, m.report, m.label);
    by[m.name] = r;
  });
  const log = by['dosbox-x-stand-ins'].dumps.log;
  assert.deepEqual(
    log.T.calls.map((c) => c.ax),
    [0x1800, 0x1800, 0x1812],
  );
  assert.deepEqual(log.B.calls, [
    { ax: 0x0b00, bx: 0xc0a3 },
    { ax: 0xff05, bx: 0x1400 },
    { ax: 0xff04, bx: 0x1400 },
  ]);
  assert.deepEqual(
    log.X.calls.map((c) => c.ax),
    [0x8769],
  );
  // the limits query goes in with BX as the count query left it
  assert.deepEqual(by['dosbox-x-30bios-cut-short'].dumps.log.B.calls.slice(1), [
    { ax: 0xff05, bx: 0x1400 },
    { ax: 0xff04, bx: 0xbeef },
  ]);
});

// from the machine as booted: mode 11h
const vThenN = plainPC.part({
  steps: [
    run('v', 'v'),
    { snap: 'wide' },
    { peek: '0060:0111', count: 3, id: 'dosV' },
    run('v', 'again'),
    run('i', 'iv'),
    { exec: 'SCRSEL.COM', args: 'n', id: 'n' },
    run('i', 'in'),
    { snap: 'narrow' },
    { peek: '0060:0111', count: 3, id: 'dosN' },
  ],
});

test('v gives a 640x480 frame, n after it brings back 640x400', T, async () => {
  const r = await vThenN();
  assert.equal(r.runs.v.status, 0);
  assertPrints(r.runs.v.stdout, 'clear-screen.txt', 'the clear-screen sequence, redirected');
  assert.equal(r.runs.v.stderr.length, 0);
  assert.deepEqual([r.snaps.wide.width, r.snaps.wide.height], [640, 480]);
  assert.deepEqual([...r.peeks.dosV], [0x00, 0x1d, 0x01]);
  assert.equal(r.runs.again.stdout.length, 0, 'previous mode 32h: no clearing');
  assert.deepEqual(r.execs.n, { status: 0, termination: 0 });
  assert.deepEqual([r.snaps.narrow.width, r.snaps.narrow.height], [640, 400]);
  assert.deepEqual([...r.peeks.dosN], [0x00, 0x18, 0x01]);
  assertPrints(r.runs.iv.stdout, 'report/after-v.txt', 'i after v');
  assertPrints(r.runs.in.stdout, 'report/default.txt', 'i after n');
});

// TT-API calls each mode command makes after the start-up presence query,
// its exit status, and the DOS bytes 0060:0111h-0113h it leaves, with the
// stand-in loaded (one machine, in this order) and without it. The stand-in
// sets the last-line byte to values of its own (D=), so that the bytes tell
// its work from SCRSEL's: with TT-API resident SCRSEL leaves them to the
// driver, except with -v, which writes them itself when the lines change.
// The stand-in takes MS-DOS's function-key row away (0111h) when it sets them.
const STD = 0x16; // the stand-in's last line after its standard mode
const WIDE = 0x1b; // after its extended mode or its 30-line setting
const WITH_TT = [
  ['n', [0x1804], 0, [0x00, STD, 0x01]],
  ['h', [0x1804], 0, [0x00, STD, 0x01]],
  ['t', [0x1805], 0, [0x00, WIDE, 0x01]],
  ['u', [0x1805], 0, [0x00, WIDE, 0x01]],
  ['m', [0x1804], 0, [0x00, STD, 0x01]],
  ['o', [0x1804], 0, [0x00, STD, 0x01]],
  ['v', [0x1804, 0x181e], 0, [0x00, WIDE, 0x01]],
  ['v -t', [0x181e], 0, [0x00, WIDE, 0x01]],
  ['x', [0x1804, 0x181e], 0, [0x00, WIDE, 0x01]],
  ['w', [0x1804], 0, [0x00, STD, 0x01]],
  // from w's 25 lines
  ['v -v', [], 0, [0x00, 0x1d, 0x01]],
];
const WITHOUT_TT = { n: 0, h: 0, t: 1, u: 1, m: 0, o: 0, w: 0, v: 0, x: 0 };

// Each from 640x480 (v -v: 30 lines by our own bytes), so that the
// 25-line commands rewrite the DOS bytes themselves.
const withoutTT = plainPC.part({
  steps: MODES.flatMap((m) => [run('v -v', 'pre' + m), run(m, m), { peek: '0060:0111', count: 3, id: 'p' + m }]),
});

test('mode commands with and without TT-API', T, async () => {
  // a row for every mode command of the help screen
  assert.deepEqual(Object.keys(WITHOUT_TT).sort(), [...MODES].sort());
  assert.deepEqual(
    MODES.filter((m) => !WITH_TT.some(([args]) => args === m)),
    [],
  );
  const withTT = ['TT.COM D=' + (STD * 256 + WIDE).toString(16).toUpperCase(), { dump: 'start' }];
  WITH_TT.forEach(([args], i) =>
    withTT.push(run(args, 'c' + i), { dump: 'd' + i }, { peek: '0060:0111', count: 3, id: 'p' + i }),
  );
  const [tt, none] = await Promise.all([boot({ steps: withTT }), withoutTT()]);

  let seen = 0;
  WITH_TT.forEach(([args, calls, status, dos], i) => {
    const r = tt.runs['c' + i];
    assert.equal(r.status, status, args);
    assert.equal(r.stderr.length, 0, args);
    const log = tt.dumps['d' + i].T.calls.map((c) => c.ax);
    assert.deepEqual(log.slice(seen), [0x1800, ...calls], args);
    seen = log.length;
    assert.deepEqual([...tt.peeks['p' + i]], dos, args);
  });
  for (const m of MODES) {
    assert.equal(none.runs[m].status, WITHOUT_TT[m], m);
    assert.equal(none.runs[m].stderr.length, 0, m);
    // v and x keep 30 lines; the others go back to 25 by SCRSEL's own bytes
    const lines = m === 'v' || m === 'x' ? 0x1d : 0x18;
    assert.deepEqual([...none.peeks['p' + m]], [0x00, lines, 0x01], m);
  }
});

const noExtModes = noExtPC.part({
  steps: ['TT.COM', ...MODES.flatMap((m) => [run(m, m), { dump: 'log' + m }]), { snap: 'end' }],
});

test('every mode command without the extended CRT BIOS', T, async () => {
  const r = await noExtModes();
  let seen = 0;
  for (const m of MODES) {
    assert.deepEqual([r.runs[m].status, r.runs[m].stdout.length], [1, 0], m);
    assertPrints(r.runs[m].stderr, 'messages/not-available.txt', m);
    const log = r.dumps['log' + m].T.calls.map((c) => c.ax);
    // o asks TT-API for its standard mode before it looks at the BIOS
    assert.deepEqual(log.slice(seen), TT_API_FIRST.includes(m) ? [0x1800, 0x1804] : [0x1800], m);
    seen = log.length;
  }
  assert.equal(r.snaps.end.height, 400);
});
