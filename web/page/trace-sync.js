// The page's simulated PC-9821 in step with its DOSBox-X: the simulated
// machine starts as DOSBox-X boots (with the machine panel's options),
// each SCRSEL command line read from the console's echo runs on it too,
// and its trace goes into the trace panel (trace-panel.js) with what
// DOSBox-X's EXITRC reported beside what the simulated machine holds.
//
// A module of the page and of its tests under Node.
//
//   setupItems(settings)        the machine panel's options as the items of
//                               a state file's "# dosbox-x:" line
//   describeMachines(sim, files)
//                               machines.json's machines as data
//   machineFor(machines, items) the state text of that machine
//   commandOf(line)             what a command line at the prompt runs
//   changesMachine(line)        whether an untraced line may change what the
//                               simulated machine would hold
//   simulatedMark(facts, status)
//                               the simulated machine (a run's facts,
//                               simulator.js) as EXITRC reports one
//   compareMarks(dosbox, sim)   the fields that differ
//   startTraceSync(document, { language, site })
//                               the page's panel: restart, ready, echoed,
//                               exited, settled (app.js calls them);
//                               language() is the page's language
import { renderTracePanel, traceBlock } from './trace-panel.js';
import { loadSimulator } from './simulator.js';
import { PROMPT, screenLine } from './echo.js';

// --- the machine ------------------------------------------------------------

// As tests/expect/README.md defines the items: egc=false, khz31, and the
// stand-ins in the order the page loads them.
export function setupItems({ egc, khz31, drivers }) {
  return [...(egc ? [] : ['egc=false']), ...(khz31 ? ['khz31'] : []), ...drivers];
}

// files: machines.json, { name: { items, state } }: the machines that
// DOSBox-X boots, each with the items of its setup and its state text.
// The same with the keys and values of each state as the simulator reads
// them: { name: { items, state, keys } }.
export function describeMachines(sim, files) {
  return Object.fromEntries(
    Object.entries(files).map(([name, m]) => [name, { ...m, keys: sim.describe(m.state).keys }]),
  );
}

const sameItems = (a, b) => a.length === b.length && a.every((i) => b.includes(i));

// machines: as describeMachines gives them. The machine whose setup is
// just these items; else the booted machine's with the keys that each
// item's own machine sets otherwise (each item is one thing DOSBox-X
// does, so their keys never meet; two items that set one key differently
// are refused), every key in a line.
export function machineFor(machines, items) {
  const all = Object.values(machines);
  const exact = all.find((m) => sameItems(m.items, items));
  if (exact) return exact.state;
  const booted = all.find((m) => m.items.length === 0);
  if (!booted) throw new Error('no machine for DOSBox-X as booted');
  const set = {};
  for (const item of items) {
    const own = all.find((m) => sameItems(m.items, [item]));
    if (!own) throw new Error('no machine for ' + item + ' alone');
    for (const [key, value] of Object.entries(own.keys)) {
      if (booted.keys[key] === value) continue;
      if (key in set && set[key] !== value)
        throw new Error(item + ': ' + key + ' = ' + value + ', but another item has ' + set[key]);
      set[key] = value;
    }
  }
  const keys = Object.entries({ ...booted.keys, ...set });
  return '# DOSBox-X with ' + items.join(', ') + '\n' + keys.map(([key, value]) => key + ' = ' + value + '\n').join('');
}

// The simulated machine as EXITRC's mark tells DOSBox-X's (pc98/README.md):
// the scan rate, the mode byte (none when the CRT BIOS does not answer)
// and 0060:0112h + 1, as the facts of a run give them.
export function simulatedMark(facts, status) {
  return { status, khz: facts.khz, mode: facts.mode, lines: facts.lines };
}

const FIELDS = ['status', 'khz', 'mode', 'lines'];
export const compareMarks = (dosbox, sim) => FIELDS.filter((f) => dosbox[f] !== sim[f]);

// --- the command line ---------------------------------------------------------

// After the prompt ("C:\>"): SCRSEL or SCRSEL.COM, with or without a
// drive and a path, then its tail up to a pipe; redirections are the
// shell's and never reach the tail.
const SCRSEL = /^[ \t]*((?:[A-Za-z]:)?(?:[^ \t<>|/"]*\\)?)(scrsel(?:\.com)?)(?=$|[ \t/<>|])([^|]*)(\|?)/i;
const REDIRECTION = /[ \t]*(?:>>?|<)[ \t]*[^ \t<>|]*/g;

// { line, tail: the tail as MS-DOS passes it, or null for a line that runs
// anything else }, or null for an empty line.
export function commandOf(echoed) {
  const line = echoed.replace(PROMPT, '').trim();
  if (line === '') return null;
  const m = SCRSEL.exec(line);
  if (!m || m[4] === '|') return { line, tail: null };
  return { line, tail: m[3].replace(REDIRECTION, '') };
}

// The shell's own commands, which run no program and leave the display
// state alone: a line that runs one changes nothing the simulated machine
// holds. Any other line (a program, a batch file, CALL, LOADHIGH) may.
const INTERNAL = new Set(
  'BREAK CD CHDIR CLS COPY DATE DEL DIR ECHO ERASE MD MKDIR PATH PROMPT RD REM REN RENAME RMDIR SET TIME TYPE VER VERIFY VOL'.split(
    ' ',
  ),
);
export function changesMachine(line) {
  if (/^[A-Za-z]:$/.test(line)) return false; // a change of drive
  return !INTERNAL.has(/^[^ \t/\\.:;,=<>|+"]*/.exec(line)[0].toUpperCase());
}

// --- the panel ------------------------------------------------------------------

// The page's panel. restart(settings) at each boot, ready() when the
// machine is ready; echoed(command, line)
// when a command line's echo is in; exited(command, mark) with each of
// its exit marks; settled(command) when the page has waited for its mark.
// site(name) is the URL of the site's file of that name.
export function startTraceSync(document, { language, site = (name) => name }) {
  const container = document.getElementById('trace');
  // fetched once the machine is ready (or with the first command line),
  // so that the boot has the network and the processor to itself
  let loaded = null;
  const load = () =>
    (loaded ??= {
      simulator: loadSimulator(fetch(site('scrsel.wasm'))),
      files: fetch(site('machines.json')).then((r) =>
        r.ok ? r.json() : Promise.reject(new Error('machines.json: HTTP ' + r.status)),
      ),
    });
  let items = [];
  let blocks = [];
  let machine = null; // a promise of the state text
  let differs = null; // the last untraced line since the restart that may have changed the machine
  let queue = Promise.resolve();
  let generation = 0;

  const show = () => {
    renderTracePanel(document, container, blocks, language);
    container.dataset.blocks = blocks.length;
  };
  const fault = (block, err) => {
    console.error(err);
    block.pending = false;
    block.fault = String(err && err.message ? err.message : err);
    show();
  };
  // DOSBox-X's mark against the simulated machine, once both are in.
  function judge(block) {
    if (!block.sim) return;
    if (block.dosbox) block.mismatch = compareMarks(block.dosbox, block.sim);
    show();
  }

  return {
    ready() {
      load();
    },
    restart(settings) {
      generation++;
      blocks = [];
      differs = null;
      items = setupItems(settings);
      machine = null;
      queue = Promise.resolve();
      show();
    },
    echoed(command, echo) {
      const line = commandOf(screenLine(echo));
      if (line === null || command.trace) return;
      const block = { command: line.line, ops: [], since: differs };
      command.trace = block;
      blocks.push(block);
      if (line.tail === null) {
        block.untraced = true;
        block.internal = !changesMachine(line.line);
        if (!block.internal) differs = line.line;
        show();
        return;
      }
      block.pending = true;
      const mine = generation;
      queue = queue.then(async () => {
        try {
          const { simulator, files } = load();
          machine ??= Promise.all([simulator, files]).then(([sim, f]) => machineFor(describeMachines(sim, f), items));
          const [sim, state] = await Promise.all([simulator, machine]);
          if (mine !== generation) return;
          const run = sim.run(state, line.tail);
          // refused by the simulator (its state text): nothing ran there
          if (run.facts === null) throw new Error(new TextDecoder().decode(run.stderr).trim());
          machine = Promise.resolve(run.state);
          block.args = sim.split(line.tail);
          block.ops = traceBlock(line.line, run.ops).ops;
          block.sim = simulatedMark(run.facts, run.status);
          block.pending = false;
          judge(block);
        } catch (err) {
          if (mine === generation) fault(block, err);
        }
      });
      show();
    },
    exited(command, mark) {
      const block = command.trace;
      if (!block || block.untraced || block.dosbox) return;
      block.dosbox = mark;
      judge(block);
    },
    settled(command) {
      const block = command.trace;
      if (!block || block.untraced || block.dosbox) return;
      block.noExit = true;
      show();
    },
  };
}
