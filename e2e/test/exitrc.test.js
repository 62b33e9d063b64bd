'use strict';
// EXITRC, which tells the web page each program's exit status: on the
// console echo only, so that programs, their output and the screen are as
// they are without it.

const test = require('node:test');
const assert = require('node:assert/strict');
const { runDos } = require('../lib/runner');

const MARK = /@@EXIT (\d{3})@@/g;

test('EXITRC tells each exit status on the console echo and changes nothing else', { timeout: 120000 }, async () => {
  const steps = [
    'cls',
    'EMIT.COM 2A one > OUT.TXT',
    { exec: 'EMIT.COM', args: '07 two', id: 'console' },
    { snap: 'screen' },
  ];
  // the same number of steps, so that the runner's own lines are the same
  const boot = (first) => runDos({ steps: [first, ...steps], outputs: ['OUT.TXT'] });
  const [plain, told] = await Promise.all([boot('rem'), boot('EXITRC.COM')]);
  // the runner's own programs end too: only EMIT's two statuses are known here
  const statuses = [...told.console.matchAll(MARK)].map((m) => Number(m[1]));
  assert.deepEqual(statuses.filter((s) => s === 0x2a || s === 7), [0x2a, 7]);
  assert.equal(told.console.replace(MARK, ''), plain.console, 'the echo but for the marks');
  assert.ok(told.files['OUT.TXT'].length > 256);
  assert.deepEqual(told.files['OUT.TXT'], plain.files['OUT.TXT'], "EMIT's redirected output, byte for byte");
  assert.deepEqual(told.execs.console, { status: 7, termination: 0 });
  assert.notEqual(told.snaps.screen.text, '');
  assert.equal(told.snaps.screen.text, plain.snaps.screen.text, 'the screen');
});
