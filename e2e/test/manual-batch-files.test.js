'use strict';
// The manuals' batch file examples in the emulated PC-98, taken from the
// manuals' own text: each is written to C: as it stands and run at the
// prompt, on machines with and without what it needs. What it left is read back: the
// scan rate, the screen mode and the lines MS-DOS keeps, from EXITRC's mark
// of the program that ran last (its exit status among them), and the
// screen. Then it runs once more with its output in files, so that no
// message can hide behind a cleared screen.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { runDos } = require('../../pc98/runner');
const { expect } = require('../lib/expect');
const M = require('../../tests/release/manual-text');

const { SCRSEL, skip } = require('../../pc98/scrsel');
const T = { timeout: 120000, skip };

// Each message as far as it is fixed (a bad command's ends with the
// argument), by its name.
const MESSAGES = Object.fromEntries(
  fs.readdirSync(path.join(expect.DIR, 'messages')).map((f) => [
    f.replace(/\.txt$/, ''),
    expect
      .text('messages/' + f)
      .split('%s')[0]
      .trim(),
  ]),
);

// The machines: what each has, and the steps that make it (the stand-ins
// it loads; DOSBox-X sets 0000:045Ch, so a machine with the byte at 0458h
// only is made by hand). What each example must leave on them is the
// manual checks' table (M.BATCH_EFFECTS).
const MACHINES = {
  'no driver': { extended: true, ttApi: false, colour256: true, steps: [] },
  'TT-API': { extended: true, ttApi: true, colour256: true, steps: ['TT.COM'] },
  'the byte at 0458h only': {
    extended: true,
    ttApi: false,
    colour256: false,
    steps: [
      { poke: '0000:045C', bytes: [0] },
      { poke: '0000:0458', bytes: [0x80] },
    ],
  },
  'no extended CRT BIOS': { extended: false, ttApi: false, colour256: false, steps: [] },
};

const examples = M.batchFiles(M.manual('ja'));

test('every batch file example of the manuals has its effect here', () => {
  assert.deepEqual(Object.keys(examples).sort(), Object.keys(M.BATCH_EFFECTS).sort());
  assert.deepEqual(M.batchFiles(M.manual('en')), examples, 'the English manual has the same examples');
});

for (const [name, body] of Object.entries(examples)) {
  for (const [machine, has] of Object.entries(MACHINES)) {
    test(name + ' from the manuals, on a PC-98 with ' + machine, T, async () => {
      assert.ok(M.BATCH_EFFECTS[name], 'no expected effect for ' + name);
      const want = M.BATCH_EFFECTS[name](has);
      const files = { 'SCRSEL.COM': SCRSEL, [name]: Buffer.from(body.join('\r\n') + '\r\n', 'latin1') };
      const r = await runDos({
        files,
        egc: has.extended,
        exitrc: true,
        steps: [
          ...has.steps,
          // the mark of the program that ran last, SCRSEL's
          { exec: 'CALL', args: name, id: 'call' },
          { snap: 'screen' },
          // once more, its output in files
          { run: 'Z:\\COMMAND.COM', args: '/C ' + name, id: 'bat' },
        ],
      });
      const { mark } = r.execs.call;
      const got = [mark.khz, mark.mode, mark.lines, mark.status];
      // refused, the display as the machine booted with it
      const display = want.unchanged
        ? [r.boot.khz, r.boot.mode, r.boot.lines]
        : [want.scan === 0x0c ? 31 : 24, want.mode, want.lines];
      assert.deepEqual(got, [...display, want.status], name + ': kHz, mode, lines, exit status');

      // a message it should show may be gone, cleared by the command after it
      const shown = Object.keys(MESSAGES).filter((m) => r.snaps.screen.text.includes(MESSAGES[m]));
      assert.deepEqual(
        shown.filter((m) => !want.messages.includes(m)),
        [],
        name + ' shows no other message:\n' + r.snaps.screen.text,
      );
      const out = r.runs.bat;
      const errors = Buffer.concat(want.messages.map((m) => expect.dos('messages/' + m + '.txt')));
      assert.deepEqual(
        out.stderr,
        errors,
        name + ' writes its messages and nothing else to standard error: ' + expect.decodeCp932(out.stderr),
      );
      const echoed = expect.decodeCp932(out.stdout);
      for (const m of Object.values(MESSAGES))
        assert.ok(!echoed.includes(m), name + ' writes ' + m + ' to standard output');
    });
  }
}
