// The page's link between DOSBox-X and the simulated machine
// (web/page/trace-sync.js): the machine it starts from for each setting of the
// machine panel, the command line it reads from the console's echo, and
// the simulated machine as EXITRC's mark would tell it.

import test from 'node:test';
import assert from 'node:assert/strict';
import expect from '../../../tests/expect/expect.js';
import {
  setupItems,
  describeMachines,
  machineFor,
  commandOf,
  changesMachine,
  simulatedMark,
  compareMarks,
} from '../../page/trace-sync.js';
import { screenLine } from '../../page/echo.js';
import { loadWasm } from './builds.js';
import { machines } from '../../tools/build.js';

// As web/tools/build.js gives them to the page: the machines of the
// expected reports with a DOSBox-X setup, each with its setup's items.
const FILES = machines();
const itemsOf = ({ egc, khz31, standIns }) => setupItems({ egc, khz31, drivers: standIns });
const DRIVERS = ['TT.COM', 'B30.COM', 'XS.COM'];
const SETTINGS = [true, false].flatMap((egc) =>
  [false, true].flatMap((khz31) =>
    [0, 1, 2, 3, 4, 5, 6, 7].map((bits) => ({ egc, khz31, drivers: DRIVERS.filter((_, i) => bits & (1 << i)) })),
  ),
);

test("the page's machines are the expected reports' with a DOSBox-X setup, each with that setup's items", () => {
  const withSetup = expect.reportMachines().filter((m) => m.dosboxX);
  assert.deepEqual(Object.keys(FILES).sort(), withSetup.map((m) => m.state.replace('report/', '')).sort());
  for (const m of withSetup) {
    const file = FILES[m.state.replace('report/', '')];
    assert.equal(file.state, expect.text(m.state), m.state);
    assert.deepEqual([...file.items].sort(), itemsOf(m.dosboxX).sort(), m.state);
  }
});

test("every setting of the machine panel has a machine, and one made from each item's own machine is the machine the files hold", async () => {
  const sim = await loadWasm();
  const MACHINES = describeMachines(sim, FILES); // as the page gives them to machineFor
  for (const settings of SETTINGS) {
    const machine = sim.run(machineFor(MACHINES, setupItems(settings)), ' i').machine;
    assert.match(machine, new RegExp('^bios\\.045c = ' + (settings.egc ? '40' : '00'), 'm'), JSON.stringify(settings));
    assert.match(machine, new RegExp('^crt\\.scan = ' + (settings.khz31 ? '0c' : '08'), 'm'), JSON.stringify(settings));
    for (const [name, key] of [
      ['TT.COM', 'tt'],
      ['B30.COM', 'bios30'],
      ['XS.COM', 'xs'],
    ]) {
      assert.match(
        machine,
        new RegExp('^' + key + '\\.resident = ' + (settings.drivers.includes(name) ? 'yes' : 'no'), 'm'),
        JSON.stringify(settings),
      );
    }
  }
  // every machine of several items that each have their own, made again
  // from those alone
  const alone = new Set(
    Object.values(MACHINES)
      .filter((m) => m.items.length === 1)
      .map((m) => m.items[0]),
  );
  let made = 0;
  for (const [name, { items, state }] of Object.entries(MACHINES)) {
    if (items.length < 2 || !items.every((i) => alone.has(i))) continue;
    const others = Object.fromEntries(Object.entries(MACHINES).filter(([n]) => n !== name));
    assert.equal(sim.run(machineFor(others, items), ' i').machine, sim.run(state, ' i').machine, name);
    made++;
  }
  assert.ok(made > 0, 'the stand-ins together');
  assert.throws(() => machineFor(MACHINES, ['TT.COM P=1234']), /no machine for TT.COM P=1234 alone/);
});

test('the command line as it stands on screen after the edits the shell echoes', () => {
  // as DOSBox-X's shell echoed "scrsel 9-x/yz", two back, two left, "?"
  const typed =
    'C:\\>scrsel 9-x/yz' + '\b \b'.repeat(13) + 'scrsel 9-x/y' + '\b \b'.repeat(12) + 'scrsel 9-x/\b\b?x/\b\bx/\r';
  assert.equal(screenLine(typed), 'C:\\>scrsel 9-?x/');
  assert.equal(screenLine('C:\\>SCRSEL v\r'), 'C:\\>SCRSEL v');
});

test('SCRSEL command lines: SCRSEL or SCRSEL.COM, with a drive, a path or a redirection; anything else is not', () => {
  const rows = [
    ['C:\\>SCRSEL v', ' v'],
    ['C:\\>scrsel', ''],
    ['C:\\>SCRSEL.COM x -v', ' x -v'],
    ['C:\\>c:\\scrsel.com i > nul', ' i'],
    ['C:\\>C:SCRSEL/t', '/t'],
    ['C:\\>  TOOLS\\SCRSEL  i >> LOG.TXT', '  i'],
    ['C:\\>SCRSEL <IN.TXT v', ' v'],
    ['C:\\>TT.COM', null],
    ['C:\\>SCRSELX v', null],
    ['C:\\>SCRSEL.BAT', null],
    ['C:\\>MODES.BAT', null],
    ['C:\\>SCRSEL i | MORE', null],
    ['C:\\>ECHO SCRSEL v', null],
  ];
  for (const [line, tail] of rows) assert.deepEqual(commandOf(line), { line: line.slice(4).trim(), tail }, line);
  assert.equal(commandOf('C:\\>'), null, 'an empty line runs nothing');
});

test("an untraced line may change the machine unless it is one of the shell's own commands", () => {
  const rows = [
    ['VER', false],
    ['dir/w', false],
    ['CD\\DOS', false],
    ['ECHO.', false],
    ['echo SCRSEL V > T.BAT', false],
    ['C:', false],
    ['T', true],
    ['CALL T', true],
    ['TT.COM P=5400', true],
    ['LH TT', true],
    ['VERX', true],
  ];
  for (const [line, changes] of rows) assert.equal(changesMachine(line), changes, line);
});

test("the simulated machine as EXITRC's mark tells DOSBox-X's, and the fields that differ", async () => {
  const sim = await loadWasm();
  const run = (name, tail) => {
    const r = sim.run(expect.text('report/' + name + '.state'), tail);
    return simulatedMark(r.facts, r.status);
  };
  // as DOSBox-X reported them: @@EXIT 000 31 32 1D@@, @@EXIT 001 24 -- 17@@
  assert.deepEqual(run('dosbox-x-boot', ' v'), { status: 0, khz: 31, mode: 0x32, lines: 30 });
  assert.deepEqual(run('dosbox-x-no-extended-bios', ' v'), { status: 1, khz: 24, mode: null, lines: 24 });
  assert.deepEqual(run('dosbox-x-boot.31khz', ' q'), { status: 1, khz: 31, mode: 0x11, lines: 24 });
  assert.deepEqual(
    compareMarks({ status: 0, khz: 24, mode: 0x21, lines: 30 }, { status: 1, khz: 24, mode: 0x21, lines: 25 }),
    ['status', 'lines'],
  );
});
