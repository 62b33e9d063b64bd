#!/usr/bin/env node
'use strict';
// The demo's viewer: runs "SCRSEL <args>" and then "SCRSEL i" at the prompt
// of an emulated PC-98, prints what each added to the text screen and
// writes screenshots from before the command, after it and after the
// report.
//
//   node pc98/show.js [--no-egc] [--drivers] [--out DIR] [--] [command [switches...]]   (default: v)
//
// --no-egc   a machine without the extended CRT BIOS
// --drivers  load the TT-API, 30BIOS and XS-API stand-ins first
// The demo's options come first; the first argument that is not one of
// them (or all after "--") starts SCRSEL's command line, which is passed on
// as it is: "v -h" gives SCRSEL the -h.
// SCRSEL_COM names the program (default build-dos/SCRSEL.COM).
// Exit status: SCRSEL's (the command's, else the report's); 2 when the
// demo itself cannot run.

const fs = require('fs');
const path = require('path');
// The runner (and its npm packages) only once the options are read, so
// that -h needs neither.
const runner = () => require('./runner');
const { SCRSEL, skip: missing } = require('./scrsel');
const { decodeTextVram, withoutKeyLabels } = require('./screen');

const USAGE = 'usage: scripts/demo [--no-egc] [--drivers] [--out DIR] [--] [command [switches...]]';
// -h and --help: the usage line, then what each option does.
const HELP = [
  USAGE,
  'Runs SCRSEL <command> [switches] (default v), then SCRSEL i, in an emulated PC-98,',
  "prints what each added to its text screen and saves screenshots; exits with SCRSEL's status.",
  '  --no-egc    a PC-98 without the extended CRT BIOS',
  '  --drivers   load the TT-API, 30BIOS and XS-API stand-ins first',
  '  --out DIR   write before.png, after.png and report.png into DIR (default pc98/out/)',
  "  --          end of the demo's options: all that follows goes to SCRSEL",
  '  -h, --help  print this and exit',
].join('\n');
const COMMAND = 'SCRSEL.COM';

// Ends the run with one line on standard error.
function fail(message) {
  console.error(message);
  process.exit(2);
}

function parseArgs(argv) {
  const opts = { egc: true, drivers: false, out: path.join(__dirname, 'out'), args: [] };
  let i = 0;
  for (; i < argv.length && argv[i].startsWith('-') && argv[i] !== '-'; i++) {
    const a = argv[i];
    if (a === '--') {
      i++;
      break;
    } else if (a === '--no-egc') opts.egc = false;
    else if (a === '--drivers') opts.drivers = true;
    else if (a === '--out') {
      if (i + 1 === argv.length) fail('demo: --out needs a folder; ' + USAGE);
      opts.out = path.resolve(argv[++i]);
    } else if (a === '--help' || a === '-h') {
      console.log(HELP);
      process.exit(0);
    } else fail('demo: unknown option ' + a + " (the demo's options come before the command); " + USAGE);
  }
  opts.args = argv.slice(i);
  if (opts.args.length === 0) opts.args = ['v'];
  const line = [COMMAND, ...opts.args].join(' ');
  // The command runs from a batch file of printable ASCII lines.
  if (!/^[\x20-\x7e]*$/.test(line)) fail('demo: the arguments must be printable ASCII; ' + USAGE);
  const { BATCH_LINE_MAX } = runner();
  if (line.length > BATCH_LINE_MAX) {
    fail(
      'demo: the arguments are too long for a DOS command line (at most ' +
        (BATCH_LINE_MAX - COMMAND.length - 1) +
        ' characters); ' +
        USAGE,
    );
  }
  return opts;
}

// The screen's text rows, without MS-DOS's function-key labels, which no
// command writes, and without the empty rows at the end.
function rows(snap) {
  const r = decodeTextVram(withoutKeyLabels(snap.textVram, snap.attrVram), snap.text.split('\n').length).split('\n');
  while (r.length && r[r.length - 1].trim() === '') r.pop();
  return r;
}

// The rows that a command added to the text screen. The console writes on
// at its cursor and scrolls up, so the rows from before, less those that
// scrolled away, still stand at the top and what follows them is new. When
// they do not, the command cleared the screen (or scrolled all of it away)
// and the whole new screen is its own.
function addedRows(before, after) {
  const old = rows(before);
  const now = rows(after);
  for (let gone = 0; gone < old.length; gone++) {
    const kept = old.length - gone;
    if (kept <= now.length && old.slice(gone).every((row, i) => now[i] === row)) {
      const added = now.slice(kept);
      while (added.length && added[0].trim() === '') added.shift();
      return added;
    }
  }
  return now;
}

function section(before, after, empty) {
  if (rows(after).length === 0) return empty;
  const added = addedRows(before, after);
  return added.length ? added.join('\n') : '(nothing added to the text screen)';
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  if (missing) fail('demo: ' + missing + ' (build it, or set SCRSEL_COM)');
  const args = opts.args.join(' ');
  const r = await runner().runDos({
    egc: opts.egc,
    files: { [COMMAND]: SCRSEL, 'PROMPT.TXT': Buffer.from('C:\\>SCRSEL ' + args + '\r\n') },
    steps: [
      ...(opts.drivers ? ['TT.COM', 'B30.COM', 'XS.COM'] : []),
      'cls',
      // the prompt and the command line, as the user sees them typed
      'type PROMPT.TXT',
      { snap: 'before' },
      { exec: COMMAND, args, id: 'cmd' },
      { snap: 'after' },
      { exec: COMMAND, args: 'i', id: 'info' },
      { snap: 'report' },
    ],
  });

  const frame = (s) => s.width + 'x' + s.height;
  console.log(
    '== SCRSEL ' +
      args +
      '  (exit status ' +
      r.execs.cmd.status +
      ', frame ' +
      frame(r.snaps.before) +
      ' -> ' +
      frame(r.snaps.after) +
      ')',
  );
  console.log(section(r.snaps.before, r.snaps.after, '(text screen empty: the mode command cleared the screen)'));
  console.log('== SCRSEL i  (exit status ' + r.execs.info.status + ')');
  console.log(section(r.snaps.after, r.snaps.report, '(text screen empty)'));

  fs.mkdirSync(opts.out, { recursive: true });
  console.log('== screenshots');
  for (const name of ['before', 'after', 'report']) {
    const file = path.join(opts.out, name + '.png');
    fs.writeFileSync(file, r.snaps[name].png());
    console.log(file + '  (' + frame(r.snaps[name]) + ')');
  }
  return r.execs.cmd.status || r.execs.info.status;
}

module.exports = { parseArgs };

if (require.main === module) {
  main().then(
    (status) => (process.exitCode = status),
    (err) => fail('demo: ' + (err && err.message ? err.message : err)),
  );
}
