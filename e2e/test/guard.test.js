'use strict';
// SCRSEL.COM's start-up guard in the emulated PC-98: on an 80286 and in a
// memory block too small for it, one message on standard error, status 1
// and nothing else changed, and the machine goes on; on a 386, 486 and
// Pentium the usual runs. The program is taken from $SCRSEL_COM, or
// ../build-dos/SCRSEL.COM, with its symbols from scrsel.elf beside it.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { runDos } = require('../../pc98/runner');
const { assertPrints } = require('../lib/expect');

const { SCRSEL } = require('../../pc98/scrsel');
const { testPrograms } = require('../lib/programs');
const ELF = path.join(path.dirname(SCRSEL), 'scrsel.elf');
const skip = fs.existsSync(SCRSEL) && fs.existsSync(ELF) ? false : 'no SCRSEL.COM with scrsel.elf at ' + SCRSEL;
const T = { timeout: 120000, skip };

const boot = (opts) => runDos({ ...opts, files: { ...testPrograms(), 'SCRSEL.COM': SCRSEL } });
const run = (args, id, extra = {}) => ({ run: 'SCRSEL.COM', args, id, ...extra });

const OLD_CPU = 'messages/old-cpu.txt';
const NO_MEMORY = 'messages/no-memory.txt';
const COMMANDS = ['', '?', 'v', 'i', 'nn'];

// A program after SCRSEL, to show that the machine went on: EMIT's known
// output and exit code.
const after = { run: 'EMIT.COM', args: '41', id: 'after' };
function assertWentOn(r, label) {
  assert.equal(r.runs.after.status, 0x41, label + ': the next program ran');
  assert.equal(r.runs.after.stdout.length, 4 + 256, label);
}

function assertRefused(res, message, label) {
  assert.equal(res.status, 1, label);
  assert.equal(res.stdout.length, 0, label + ': nothing on standard output');
  assertPrints(res.stderr, message, label);
}

test('an 80286 gets the message on every command line and keeps its display', T, async () => {
  const r = await boot({
    cputype: '286',
    steps: [
      { peek: '0060:0111', count: 3, id: 'dosBefore' },
      ...COMMANDS.map((c, i) => run(c, 'cmd' + i)),
      { snap: 'screen' },
      { peek: '0060:0111', count: 3, id: 'dosAfter' },
      after,
    ],
  });
  COMMANDS.forEach((c, i) => assertRefused(r.runs['cmd' + i], OLD_CPU, "'" + c + "'"));
  assert.deepEqual([r.snaps.screen.width, r.snaps.screen.height], [640, 400]);
  assert.deepEqual(r.peeks.dosAfter, r.peeks.dosBefore, 'MS-DOS text-line bytes');
  assertWentOn(r, '286');
});

test('a 386, a 486 and a Pentium run SCRSEL as usual', T, async () => {
  const cpus = ['386', '486', 'pentium'];
  const results = await Promise.all(
    cpus.map((cputype) => boot({ cputype, steps: [run('?', 'help'), run('v', 'v'), { snap: 'wide' }, run('i', 'i')] })),
  );
  results.forEach((r, k) => {
    const cpu = cpus[k];
    assert.equal(r.runs.help.status, 0, cpu);
    assertPrints(r.runs.help.stdout, 'help.txt', cpu);
    assert.equal(r.runs.v.status, 0, cpu);
    assert.deepEqual([r.snaps.wide.width, r.snaps.wide.height], [640, 480], cpu);
    assert.equal(r.runs.i.status, 0, cpu);
    assertPrints(r.runs.i.stdout, 'report/after-v.txt', cpu);
  });
});

// The paragraphs the guard asks for: PSP, image, .bss and stack.
function neededParagraphs() {
  const line = execFileSync('nm', [ELF], { encoding: 'latin1' })
    .split('\n')
    .find((l) => / __need_paragraphs$/.test(l));
  assert.ok(line, '__need_paragraphs in ' + ELF);
  return parseInt(line.split(' ')[0], 16);
}

test('a memory block too small gets the message; one just large enough runs; the chain stays intact', T, async () => {
  const need = neededParagraphs();
  // What DOS takes from the free paragraphs before the program's block:
  // the environment's copy and its header, for a name as long as SCRSEL's.
  const probe = 0x400;
  const calibration = await boot({ steps: [{ run: 'BLOCKS.COM', mem: probe, id: 'b' }] });
  const taken = probe - calibration.runs.b.stdout.readUInt16LE(0);
  assert.ok(taken > 0 && taken < 0x100, 'DOS took ' + taken + ' paragraphs');

  const low = need + taken - 1;
  const enough = need + taken;
  // about the least that DOS loads the program into: the PSP, the image and
  // the 256 bytes that DOSBox-X asks beyond it
  const tiny = taken + Math.ceil((0x100 + fs.statSync(SCRSEL).size) / 16) + 0x10;
  const r = await boot({
    steps: [
      { run: 'BLOCKS.COM', mem: enough, id: 'block' },
      run('?', 'lowHelp', { mem: low }),
      run('v', 'lowV', { mem: low }),
      { snap: 'lowScreen' },
      run('i', 'tiny', { mem: tiny }),
      run('?', 'enough', { mem: enough }),
      run('v', 'enoughV', { mem: enough }),
      { snap: 'wide' },
      after,
    ],
  });
  assert.equal(r.runs.block.stdout.readUInt16LE(0), need, 'the block of "just large enough"');
  for (const id of ['lowHelp', 'lowV', 'tiny']) {
    assertRefused(r.runs[id], NO_MEMORY, id);
    assert.equal(r.runs[id].freeError, 0, id + ': the block above is intact');
  }
  assert.deepEqual([r.snaps.lowScreen.width, r.snaps.lowScreen.height], [640, 400]);
  assert.equal(r.runs.enough.status, 0);
  assertPrints(r.runs.enough.stdout, 'help.txt', 'enough');
  assert.equal(r.runs.enoughV.status, 0);
  assert.deepEqual([r.snaps.wide.width, r.snaps.wide.height], [640, 480]);
  for (const id of ['enough', 'enoughV']) assert.equal(r.runs[id].freeError, 0, id + ': the block above is intact');
  assertWentOn(r, 'small memory');
});
