'use strict';
// The manuals' batch file examples in the emulated PC-98, taken from the
// manuals' own text: each is written to C: as it stands and run at the
// prompt, on the machines it is meant for. What it left is read back: the
// scan rate, the screen mode and the lines MS-DOS keeps, from EXITRC's mark
// of the program that ran last, its exit status, and the screen. Then it runs once more with its output in
// files, so that no message can hide behind a cleared screen.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { runDos } = require('../lib/runner');
const { expect } = require('../lib/expect');
const M = require('../../tests/release/manual-text');

const { SCRSEL, skip } = require('../lib/scrsel');
const T = { timeout: 120000, skip };

// Each message as far as it is fixed (a bad command's ends with the argument).
const MESSAGES = fs.readdirSync(path.join(expect.DIR, 'messages')).map((f) => expect.text('messages/' + f).split('%s')[0].trim());

// The machines: the stand-ins each loads first. What each example must
// leave on them is the manual checks' table (M.BATCH_EFFECTS).
const MACHINES = { 'no driver': [], 'TT-API': ['TT.COM'] };

const examples = M.batchFiles(M.manual('ja'));

test('every batch file example of the manuals has its effect here', () => {
  assert.deepEqual(Object.keys(examples).sort(), Object.keys(M.BATCH_EFFECTS).sort());
  assert.deepEqual(M.batchFiles(M.manual('en')), examples, 'the English manual has the same examples');
});

for (const [name, body] of Object.entries(examples)) {
  for (const [machine, drivers] of Object.entries(MACHINES)) {
    test(name + ' from the manuals, on a PC-98 with ' + machine, T, async () => {
      assert.ok(M.BATCH_EFFECTS[name], 'no expected effect for ' + name);
      const want = M.BATCH_EFFECTS[name](machine === 'TT-API');
      const files = { 'SCRSEL.COM': SCRSEL, [name]: Buffer.from(body.join('\r\n') + '\r\n', 'latin1') };
      const r = await runDos({
        files,
        exitrc: true,
        steps: [
          ...drivers,
          // the mark of the program that ran last, SCRSEL's
          { exec: 'CALL', args: name, id: 'call' },
          { snap: 'screen' },
          // once more, its output in files
          { run: 'Z:\\COMMAND.COM', args: '/C ' + name, id: 'bat' },
        ],
      });
      const { mark } = r.execs.call;
      const got = [mark.khz, mark.mode, mark.lines, mark.status];
      assert.deepEqual(got, [want.scan === 0x0c ? 31 : 24, want.mode, want.lines, want.status], name + ': kHz, mode, lines, exit status');

      for (const m of MESSAGES) assert.ok(!r.snaps.screen.text.includes(m), name + ' shows ' + m + ':\n' + r.snaps.screen.text);
      const out = r.runs.bat;
      assert.equal(out.stderr.length, 0, name + ' writes nothing to standard error: ' + expect.decodeCp932(out.stderr));
      const echoed = expect.decodeCp932(out.stdout);
      for (const m of MESSAGES) assert.ok(!echoed.includes(m), name + ' writes ' + m + ' to standard output');
    });
  }
}
