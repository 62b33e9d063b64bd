// Builds the static site into build-web/: the page with the machine's
// configuration that the runner of pc98/ uses too, the emulator files (the
// JSPI build of DOSBox-X from pc98/'s pinned "emulators" package)
// with their licence, SCRSEL.COM, our driver stand-ins and EXITRC, the
// program's command list (command-list.js, for commands.js, from the
// commands.json that the DOS build writes beside SCRSEL.COM), the simulator
// (build/wasm/scrsel.wasm, its glue and the trace panel) with the machines
// that DOSBox-X boots (machines.json: { "NAME.state": { items, state } },
// from profiles/dosbox-x/), and the compressed copies of the large files
// (compress.js). Every file but the page's own is named by its contents'
// hash (NAME.HASH.EXT), which a browser may keep for good (serve.js);
// files.js tells the page those names, and index.html gets them where it
// names such a file.
//
//   node web/tools/build.js [OUT_DIR]       SCRSEL_COM names the program (default build-dos/SCRSEL.COM),
//                                     SCRSEL_WASM the simulator (default build/wasm/scrsel.wasm)

import crypto from 'crypto';
import fs from 'fs';
import path from 'path';
import { fileURLToPath } from 'url';
import fixtures from '../../pc98/fixtures.js';
import setupLine from '../../pc98/setup-line.js';
import { compressSite } from './compress.js';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
// every file of web/page/ but its README
const PAGE_DIR = path.join(ROOT, 'web', 'page');
// the emulated PC-98's configuration and its reader of EXITRC's marks
// (pc98/), which the page imports from beside it, named .js there: every
// static host sends a .js file as JavaScript, which a module must be
const SHARED = ['pc98-conf.mjs', 'exit-mark.mjs'];
const DIST = path.join(ROOT, 'pc98', 'node_modules', 'emulators', 'dist');
const EMULATOR = ['emulators.js', 'wdosbox-x-jspi.js', 'wdosbox-x-jspi.wasm'];
const LICENCE = path.join(DIST, '..', 'LICENSE');
const STAND_INS = ['TT.COM', 'B30.COM', 'XS.COM', 'EXITRC.COM'];

// The hash in a file's name: its first 64 bits, in hex (serve.js knows the form).
const HASH_DIGITS = 16;

const WASM = process.env.SCRSEL_WASM || path.join(ROOT, 'build', 'wasm', 'scrsel.wasm');

// The machines of DOSBox-X's set-ups, from which the page's simulated
// machine starts (web/page/trace-sync.js): each one's state text and the
// items of its set-up, from its "# dosbox-x:" line (tests/expect/README.md),
// so that the page reads no state text.
const MACHINES = path.join(ROOT, 'profiles', 'dosbox-x');
export function machines() {
  const names = fs.readdirSync(MACHINES).filter((f) => f.endsWith('.state'));
  return Object.fromEntries(
    names.sort().map((f) => {
      const state = fs.readFileSync(path.join(MACHINES, f), 'utf8');
      const items = setupLine.setupItems(state, path.join(MACHINES, f));
      if (items === null) throw new Error(path.join(MACHINES, f) + ': no "# dosbox-x:" line');
      return [f, { items, state }];
    }),
  );
}

// The command list of the SCRSEL.COM at scrsel, as a module.
function commandList(scrsel) {
  const file = path.join(path.dirname(scrsel), 'commands.json');
  if (!fs.existsSync(file))
    throw new Error('no ' + file + ' beside SCRSEL.COM (cmake --workflow --preset dos writes it)');
  const { commands } = JSON.parse(fs.readFileSync(file, 'utf8'));
  return (
    "// SCRSEL's command list (its commands.json, from src/front/command_list.h), for commands.js.\n" +
    'export const COMMAND_LIST = ' +
    JSON.stringify(commands) +
    ';\n'
  );
}

export function build(
  out = path.join(ROOT, 'build-web'),
  scrsel = process.env.SCRSEL_COM || path.join(ROOT, 'build-dos', 'SCRSEL.COM'),
) {
  if (!fs.existsSync(scrsel))
    throw new Error('no SCRSEL.COM at ' + scrsel + ' (cmake --workflow --preset dos builds it)');
  if (!fs.existsSync(WASM)) throw new Error('no simulator at ' + WASM + ' (cmake --workflow --preset wasm builds it)');
  for (const f of EMULATOR) {
    if (!fs.existsSync(path.join(DIST, f)))
      throw new Error('emulator file missing: ' + path.join(DIST, f) + ' (run "bash scripts/install-packages")');
  }
  const dosFiles = fixtures.buildFixtures();

  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(path.join(out, 'emulators'), { recursive: true });
  fs.mkdirSync(path.join(out, 'dos'));
  for (const f of fs.readdirSync(PAGE_DIR))
    if (f !== 'README.md') fs.copyFileSync(path.join(PAGE_DIR, f), path.join(out, f));
  for (const f of SHARED) fs.copyFileSync(path.join(ROOT, 'pc98', f), path.join(out, f.replace(/\.mjs$/, '.js')));
  // the command list, from which commands.js makes the page's table
  fs.writeFileSync(path.join(out, 'command-list.js'), commandList(scrsel));
  for (const f of EMULATOR) fs.copyFileSync(path.join(DIST, f), path.join(out, 'emulators', f));
  fs.copyFileSync(LICENCE, path.join(out, 'emulators', 'LICENSE.txt'));
  fs.copyFileSync(scrsel, path.join(out, 'dos', 'SCRSEL.COM'));
  for (const f of STAND_INS) fs.copyFileSync(dosFiles[f], path.join(out, 'dos', f));
  fs.copyFileSync(WASM, path.join(out, 'scrsel.wasm'));
  fs.writeFileSync(path.join(out, 'machines.json'), JSON.stringify(machines(), null, 1) + '\n');
  const names = hashNames(out, [
    ...EMULATOR.map((f) => 'emulators/' + f),
    'dos/SCRSEL.COM',
    ...STAND_INS.map((f) => 'dos/' + f),
    'scrsel.wasm',
    'machines.json',
  ]);
  fs.writeFileSync(
    path.join(out, 'files.js'),
    "// The names of the site's files that carry their contents' hash, by the names the page gives them.\nexport const FILES = " +
      JSON.stringify(names, null, 1) +
      ';\n',
  );
  const index = path.join(out, 'index.html');
  let html = fs.readFileSync(index, 'utf8');
  for (const [name, hashed] of Object.entries(names)) html = html.replaceAll('"' + name + '"', '"' + hashed + '"');
  fs.writeFileSync(index, html);
  compressSite(out);
  return out;
}

// Renames each file to NAME.HASH.EXT; gives { name: its new name }.
function hashNames(out, names) {
  const hashed = {};
  for (const name of names) {
    const hash = crypto
      .createHash('sha256')
      .update(fs.readFileSync(path.join(out, name)))
      .digest('hex')
      .slice(0, HASH_DIGITS);
    const ext = path.extname(name);
    hashed[name] = name.slice(0, -ext.length) + '.' + hash + ext;
    fs.renameSync(path.join(out, name), path.join(out, hashed[name]));
  }
  return hashed;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const USAGE = 'usage: node web/tools/build.js [OUT_DIR]';
  const arg = process.argv[2];
  if (arg === '-h' || arg === '--help') {
    console.log(
      USAGE + '\nBuilds the static site into OUT_DIR (default build-web/).\n  -h, --help  print this and exit',
    );
    process.exit(0);
  }
  if (arg?.startsWith('-') || process.argv.length > 3) {
    console.error('build: ' + (arg.startsWith('-') ? 'unknown option ' + arg : 'one folder at most') + '; ' + USAGE);
    process.exit(2);
  }
  try {
    console.log('site built in ' + build(process.argv[2] && path.resolve(process.argv[2])));
  } catch (err) {
    console.error('build: ' + err.message);
    process.exit(1);
  }
}
