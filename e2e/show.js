#!/usr/bin/env node
'use strict';
// The demo's viewer: runs "SCRSEL <args>" and then "SCRSEL i" at the prompt
// of an emulated PC-98, prints the text screen after each and writes
// screenshots from before the command, after it and after the report.
//
//   node e2e/show.js [--no-egc] [--drivers] [--out DIR] [args...]   (args default: v)
//
// --no-egc   a machine without the extended CRT BIOS
// --drivers  load the TT-API, 30BIOS and XS-API stand-ins first
// SCRSEL_COM names the program (default build-dos/SCRSEL.COM).
// Exit status: SCRSEL's (the command's, else the report's); 2 when the
// demo itself cannot run.

const fs = require('fs');
const path = require('path');
const { runDos, BATCH_LINE_MAX } = require('./lib/runner');

const USAGE = 'usage: scripts/demo [--no-egc] [--drivers] [--out DIR] [arguments...]';
const COMMAND = 'SCRSEL.COM';

// Ends the run with one line on standard error.
function fail(message) {
  console.error(message);
  process.exit(2);
}

function parseArgs(argv) {
  const opts = { egc: true, drivers: false, out: path.join(__dirname, 'out'), args: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--no-egc') opts.egc = false;
    else if (a === '--drivers') opts.drivers = true;
    else if (a === '--out') {
      if (i + 1 === argv.length) fail('demo: --out needs a folder; ' + USAGE);
      opts.out = path.resolve(argv[++i]);
    } else if (a === '--help' || a === '-h') {
      console.log(USAGE);
      process.exit(0);
    } else opts.args.push(a);
  }
  if (opts.args.length === 0) opts.args = ['v'];
  const line = [COMMAND, ...opts.args].join(' ');
  // The command runs from a batch file of printable ASCII lines.
  if (!/^[\x20-\x7e]*$/.test(line)) fail('demo: the arguments must be printable ASCII; ' + USAGE);
  if (line.length > BATCH_LINE_MAX) {
    fail('demo: the arguments are too long for a DOS command line (at most ' + (BATCH_LINE_MAX - COMMAND.length - 1) + ' characters); ' + USAGE);
  }
  return opts;
}

function screenText(snap, empty) {
  const t = snap.text.replace(/\n+$/, '');
  return t === '' ? empty : t;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const scrsel = path.resolve(process.env.SCRSEL_COM || path.join(__dirname, '..', 'build-dos', 'SCRSEL.COM'));
  if (!fs.existsSync(scrsel)) fail('demo: no SCRSEL.COM at ' + scrsel + ' (build it, or set SCRSEL_COM)');
  const args = opts.args.join(' ');
  const r = await runDos({
    egc: opts.egc,
    files: { [COMMAND]: scrsel },
    steps: [
      ...(opts.drivers ? ['TT.COM', 'B30.COM', 'XS.COM'] : []),
      'cls',
      { snap: 'before' },
      { exec: COMMAND, args, id: 'cmd' },
      { snap: 'after' },
      { exec: COMMAND, args: 'i', id: 'info' },
      { snap: 'report' },
    ],
  });

  const frame = (s) => s.width + 'x' + s.height;
  console.log('== SCRSEL ' + args + '  (exit status ' + r.execs.cmd.status + ', frame ' + frame(r.snaps.before) + ' -> ' + frame(r.snaps.after) + ')');
  // the screen was empty before, and the command printed nothing
  console.log(screenText(r.snaps.after, '(text screen empty: the mode command cleared the screen)'));
  console.log('== SCRSEL i  (exit status ' + r.execs.info.status + ')');
  console.log(screenText(r.snaps.report, '(text screen empty)'));

  fs.mkdirSync(opts.out, { recursive: true });
  console.log('== screenshots');
  for (const name of ['before', 'after', 'report']) {
    const file = path.join(opts.out, name + '.png');
    fs.writeFileSync(file, r.snaps[name].png());
    console.log(file + '  (' + frame(r.snaps[name]) + ')');
  }
  return r.execs.cmd.status || r.execs.info.status;
}

main().then(
  (status) => (process.exitCode = status),
  (err) => fail('demo: ' + (err && err.message ? err.message : err)),
);
