'use strict';
// EXITRC, which tells the web page and the tests each program's exit status
// and the machine's display state: on the console echo only, so that
// programs, their output and the screen are as they are without it.

const test = require('node:test');
const assert = require('node:assert/strict');
const { runDos, boot } = require('../../pc98/runner');
const { buildFixtures } = require('../../pc98/fixtures');
const { testPrograms } = require('../lib/programs');

test('EXITRC tells each exit status on the console echo and changes nothing else', { timeout: 120000 }, async () => {
  const steps = [
    'cls',
    'EMIT.COM 2A one > OUT.TXT',
    { exec: 'EMIT.COM', args: '07 two', id: 'console' },
    { snap: 'screen' },
  ];
  // the same number of steps, so that the runner's own lines are the same
  const boot = (first) => runDos({ files: testPrograms(), steps: [first, ...steps], outputs: ['OUT.TXT'] });
  const { readMarks, MARK } = await import('../../pc98/exit-mark.mjs');
  const [plain, told] = await Promise.all([boot('rem'), boot('EXITRC.COM')]);
  // the runner's own programs end too: only EMIT's two statuses are known here
  const statuses = readMarks(told.console).exits.map((e) => e.status);
  assert.deepEqual(
    statuses.filter((s) => s === 0x2a || s === 7),
    [0x2a, 7],
  );
  assert.equal(told.console.replace(MARK, ''), plain.console, 'the echo but for the marks');
  assert.ok(told.files['OUT.TXT'].length > 256);
  assert.deepEqual(told.files['OUT.TXT'], plain.files['OUT.TXT'], "EMIT's redirected output, byte for byte");
  assert.deepEqual(told.execs.console, {
    status: 7,
    termination: 0,
    mark: { status: 7, khz: 24, mode: 0x11, lines: 24 },
  });
  assert.notEqual(told.snaps.screen.text, '');
  assert.equal(told.snaps.screen.text, plain.snaps.screen.text, 'the screen');
});

test(
  'EXITRC tells the scan rate, the CRT mode byte and the text lines at its install and at each exit',
  { timeout: 120000 },
  async () => {
    const steps = [
      { exec: 'EMIT.COM', args: '2A > NUL', id: 'before' },
      { int: 0x18, ax: 0x300c, bx: 0x3200 }, // 640x480 at 31 kHz, where the BIOS has it
      { poke: '0060:0112', bytes: [0x1d] },
      { exec: 'EMIT.COM', args: '07 > NUL', id: 'after' },
      { poke: '0060:0112', bytes: [0x18] },
      { dump: 'log' },
    ];
    // the stand-ins hook INT 18h after EXITRC: its AH=31h call passes them
    const [bios, bare] = await Promise.all([
      runDos({ exitrc: true, files: testPrograms(), steps: ['TT.COM > NUL', 'B30.COM > NUL', ...steps] }),
      runDos({ exitrc: true, egc: false, khz31: true, files: testPrograms(), steps }),
    ]);
    const rec = (status, khz, mode, lines) => ({ status, khz, mode, lines });
    assert.deepEqual(bios.boot, rec(null, 24, 0x11, 24));
    assert.deepEqual(bios.execs.before.mark, rec(0x2a, 24, 0x11, 24));
    assert.deepEqual(bios.execs.after.mark, rec(7, 31, 0x32, 30));
    assert.equal(bios.dumps.log.T.count, 0, 'the TT-API stand-in logged no call');
    assert.equal(bios.dumps.log.B.count, 0, 'the 30BIOS stand-in logged no call');
    // without the extended CRT BIOS, AH=30h and AH=31h are not there
    assert.deepEqual(bare.boot, rec(null, 31, null, 24));
    assert.deepEqual(bare.execs.before.mark, rec(0x2a, 31, null, 24));
    assert.deepEqual(bare.execs.after.mark, rec(7, 31, null, 30));
  },
);

// The echo reaches its reader a line at a time, so a mark must end its own
// line: the page learns a batch file's last exit, and a program's at the
// prompt, from nothing else, and the shell writes no line end until a key
// is typed.
test(
  "a batch file's last mark reaches the echo with the shell at the prompt and nothing typed",
  { timeout: 120000 },
  async () => {
    const { readMarks } = await import('../../pc98/exit-mark.mjs');
    const files = {
      ...buildFixtures(),
      ...testPrograms(),
      'T.BAT': Buffer.from('EMIT.COM 2A > NUL\r\nEMIT.COM 07 > NUL\r\n'),
    };
    const m = await boot({ files, autoexec: ['EXITRC.COM > NUL', 'call T.BAT'] });
    try {
      await m.waitFor('@@EXIT 007 24 11 17@@\r\n', 30000);
      assert.deepEqual(
        readMarks(m.console).exits.map((e) => e.status),
        [0x2a, 7],
      );
    } finally {
      await m.exit();
    }
  },
);
