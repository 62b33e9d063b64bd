#!/usr/bin/env node
'use strict';
// Shows what a user sees: runs "SCRSEL <args>" and then "SCRSEL i" at the
// prompt of an emulated PC-98, prints the text screen after each and
// writes screenshots from before and after.
//
//   node e2e/show.js [--no-egc] [--drivers] [--out DIR] [args...]   (args default: v)
//
// --no-egc   a machine without the extended CRT BIOS
// --drivers  load the TT-API, 30BIOS and XS-API stand-ins first
// SCRSEL_COM names the program (default build-dos/SCRSEL.COM).

const fs = require('fs');
const path = require('path');
const { runDos } = require('./lib/runner');

function parseArgs(argv) {
  const opts = { egc: true, drivers: false, out: path.join(__dirname, 'out'), args: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--no-egc') opts.egc = false;
    else if (a === '--drivers') opts.drivers = true;
    else if (a === '--out') opts.out = path.resolve(argv[++i]);
    else if (a === '--help' || a === '-h') {
      console.log('usage: node e2e/show.js [--no-egc] [--drivers] [--out DIR] [args...]');
      process.exit(0);
    } else opts.args.push(a);
  }
  if (opts.args.length === 0) opts.args = ['v'];
  return opts;
}

function screenText(snap) {
  const t = snap.text.replace(/\n+$/, '');
  return t === '' ? '(text screen empty)' : t;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const scrsel = path.resolve(process.env.SCRSEL_COM || path.join(__dirname, '..', 'build-dos', 'SCRSEL.COM'));
  if (!fs.existsSync(scrsel)) {
    console.error('no SCRSEL.COM at ' + scrsel + ' (build it, or set SCRSEL_COM)');
    process.exit(2);
  }
  const args = opts.args.join(' ');
  const r = await runDos({
    egc: opts.egc,
    files: { 'SCRSEL.COM': scrsel },
    steps: [
      ...(opts.drivers ? ['TT.COM', 'B30.COM', 'XS.COM'] : []),
      'cls',
      { snap: 'before' },
      { exec: 'SCRSEL.COM', args, id: 'cmd' },
      { snap: 'after' },
      { exec: 'SCRSEL.COM', args: 'i', id: 'info' },
      { snap: 'report' },
    ],
  });

  const frame = (s) => s.width + 'x' + s.height;
  console.log('== SCRSEL ' + args + '  (exit status ' + r.execs.cmd.status + ', frame ' + frame(r.snaps.before) + ' -> ' + frame(r.snaps.after) + ')');
  console.log(screenText(r.snaps.after));
  console.log('== SCRSEL i  (exit status ' + r.execs.info.status + ')');
  console.log(screenText(r.snaps.report));

  fs.mkdirSync(opts.out, { recursive: true });
  const written = [];
  for (const [name, snap] of [['before', r.snaps.before], ['after', r.snaps.report]]) {
    const file = path.join(opts.out, name + '.png');
    fs.writeFileSync(file, snap.png());
    written.push(file);
  }
  console.log('== screenshots');
  for (const f of written) console.log(f);
}

main().catch((err) => {
  console.error(err && err.stack ? err.stack : err);
  process.exit(1);
});
