'use strict';
// The scan rate and the text lines after every mode command, as the
// machine holds them (EXITRC's mark: port 09A8h and 0060:0112h + 1), on
// every machine a PC-98 owner may have here: with and without the
// extended CRT BIOS, with and without the TT-API stand-in, booted at 24 and
// at 31 kHz. What each command must give is read from the manual's table of
// commands by scan rate and from the program's command list: its text
// lines, and whether it asks TT-API before it checks the machine.

const test = require('node:test');
const assert = require('node:assert/strict');
const { runDos } = require('../../pc98/runner');
const { modeCommands } = require('../lib/commands');
const M = require('../../tests/release/manual-text');

const { SCRSEL, skip } = require('../../pc98/scrsel');

const TABLE = M.scanTable(M.manual('ja'));
const MODES = Object.fromEntries(modeCommands().map((c) => [c.letter, c]));

test('the manual and the command list name the same mode commands', { skip }, () => {
  assert.deepEqual(TABLE.map((c) => c.letter).sort(), Object.keys(MODES).sort());
  assert.deepEqual(M.scanTable(M.manual('en')), TABLE, 'the English table is the Japanese one');
});

// Every command after different ones: the table's order, then back.
const ORDER = [...TABLE, ...TABLE.slice().reverse()];

// What a command leaves, from what the machine held before it. Where the
// machine cannot carry it out, the scan rate and the lines stay, unless the
// command asks TT-API for its standard mode before it looks (25 lines).
function want(c, before, { bios, tt }) {
  if (c.extended && !bios)
    return { status: 1, khz: before.khz, lines: tt && MODES[c.letter].ttApiFirst ? 25 : before.lines };
  const lines = c.ttApi && !tt ? 25 : MODES[c.letter].mode.lines;
  return { status: c.ttApi && !tt ? 1 : 0, khz: c.rate, lines };
}

for (const bios of [true, false]) {
  for (const tt of [false, true]) {
    for (const khz31 of [false, true]) {
      const name =
        (khz31 ? '31' : '24') +
        ' kHz boot, ' +
        (bios ? 'extended CRT BIOS' : 'no extended CRT BIOS') +
        (tt ? ', TT-API stand-in' : '');
      test('scan rate and text lines of every command: ' + name, { skip, timeout: 180000 }, async () => {
        const r = await runDos({
          egc: bios,
          khz31,
          exitrc: true,
          files: { 'SCRSEL.COM': SCRSEL },
          steps: [
            ...(tt ? ['TT.COM > NUL'] : []),
            ...ORDER.map((c, i) => ({ exec: 'SCRSEL.COM', args: c.letter, id: String(i) })),
          ],
        });
        // MS-DOS keeps the function-key row at boot: 24 lines of text
        assert.deepEqual(
          r.boot,
          { status: null, khz: khz31 ? 31 : 24, mode: bios ? 0x11 : null, lines: 24 },
          'at boot',
        );
        let before = r.boot;
        const got = [];
        const expected = [];
        ORDER.forEach((c, i) => {
          const mark = r.execs[i].mark;
          assert.equal(mark.status, r.execs[i].status, c.letter + ': the mark is of SCRSEL');
          assert.equal(mark.mode === null, !bios, c.letter + ': the CRT mode byte only with the extended CRT BIOS');
          got.push([c.letter, mark.status, mark.khz, mark.lines]);
          const w = want(c, before, { bios, tt });
          expected.push([c.letter, w.status, w.khz, w.lines]);
          before = mark;
        });
        assert.deepEqual(got, expected, 'command, exit status, kHz, lines');
      });
    }
  }
}
