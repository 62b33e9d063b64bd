'use strict';
// The manuals' lines that bring the function-key row back, taken from the
// manuals' own text and typed at a prompt (a second COMMAND.COM reading
// them, which shows its prompt before each line as it would to a user):
// after a 25-line mode the row is back on line 25 and MS-DOS keeps 24
// lines; after v, as the manuals warn, the same, on a 30-row screen.

const test = require('node:test');
const assert = require('node:assert/strict');
const { runDos } = require('../../pc98/runner');
const { keyLabelRows } = require('../../pc98/screen');
const M = require('../../tests/release/manual-text');

const { SCRSEL, skip } = require('../../pc98/scrsel');

const LINES = M.promptLines(M.manual('ja')).map((l) => l.text);
// two 25-line modes and v's 30 rows, in an order where each writes
// MS-DOS's lines (the mode before is of the other group)
const COMMANDS = ['n', 'v', 'w'];

test('both manuals give the same lines to type at the prompt', () => {
  assert.ok(LINES.length > 0, 'the manuals give lines to type at the prompt');
  assert.deepEqual(
    M.promptLines(M.manual('en')).map((l) => l.text),
    LINES,
  );
});

test(
  "the manuals' prompt lines bring the function-key row back on line 25, with 24 lines",
  { skip, timeout: 120000 },
  async () => {
    const KEYS = Buffer.from([...LINES, 'EXIT'].join('\r\n') + '\r\n', 'latin1');
    const steps = [];
    for (const cmd of COMMANDS) {
      steps.push(
        { exec: 'SCRSEL.COM', args: cmd, id: 'run ' + cmd },
        { peek: '0060:0111', id: 'before ' + cmd },
        'COMMAND < KEYS.TXT',
      );
      steps.push({ peek: '0060:0111', count: 2, id: 'after ' + cmd }, { snap: cmd });
    }
    const r = await runDos({ files: { 'SCRSEL.COM': SCRSEL, 'KEYS.TXT': KEYS }, steps });
    for (const cmd of COMMANDS) {
      assert.equal(r.execs['run ' + cmd].status, 0, cmd);
      assert.equal(r.peeks['before ' + cmd][0], 0, cmd + ': no function-key row for MS-DOS (0060:0111h)');
      assert.deepEqual(
        [...r.peeks['after ' + cmd]],
        [1, 0x17],
        cmd + ', then the lines: the row shown, 24 lines (0060:0111h, 0112h)',
      );
      assert.deepEqual(keyLabelRows(r.snaps[cmd].attrVram), [24], cmd + ', then the lines: the labels on line 25');
    }
  },
);
