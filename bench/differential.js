'use strict';
// The host scrsel of another commit against this working tree's, run for
// run: random command lines on the machine profiles, on state files cut,
// garbled or grown past the limit, and with the files around a run set up
// as links, FIFOs, folders, read-only files and folders and closed
// standard handles. Both programs see the same case in folders of their
// own, and every run's status, standard output, standard error, trace and
// the files it leaves (the state written back among them) are compared.
// Prints each difference and a count; status 1 when there is one.
//
//   node bench/differential.js [--base COMMIT] [--seed N] [--cases N] [--show N]
//
// The base program is built once per commit into build/differential/,
// from `git archive` of that commit; this tree's from the default preset.

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');

const ROOT = path.join(__dirname, '..');
const USAGE = `usage: node bench/differential.js [--base COMMIT] [--seed N] [--cases N] [--show N]
  --base COMMIT  the commit whose host scrsel is the reference (default: main)
  --seed N       the seed of the random cases (default: 1)
  --cases N      how many cases to run (default: 500)
  --show N       how many differences to print in full (default: 20)
Builds both programs, runs every case on both and prints each difference;
status 0 when there is none, 1 when there is one, 2 for a bad option or a
build that fails.`;

function parseOptions(argv) {
  const options = { base: 'main', seed: 1, cases: 500, show: 20 };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '-h' || arg === '--help') {
      console.log(USAGE);
      process.exit(0);
    }
    const name = arg.replace(/^--/, '');
    if (!arg.startsWith('--') || !(name in options) || i + 1 >= argv.length)
      usage(`unknown option or missing value: ${arg}`);
    const value = argv[++i];
    if (name === 'base') options.base = value;
    else if (/^[0-9]{1,9}$/.test(value)) options[name] = Number(value);
    else usage(`${arg} takes a whole number, not "${value}"`);
  }
  return options;
}

function usage(why) {
  console.error(`differential: ${why}\n${USAGE}`);
  process.exit(2);
}

// --- the two programs ---------------------------------------------------

function run(cmd, args, opts = {}) {
  return execFileSync(cmd, args, { cwd: ROOT, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], ...opts });
}

function buildBase(commit) {
  const hash = run('git', ['rev-parse', '--verify', `${commit}^{commit}`]).trim();
  const dir = path.join(ROOT, 'build', 'differential', hash);
  const program = path.join(dir, 'build', 'scrsel');
  if (fs.existsSync(program)) return { hash, program };
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(path.join(dir, 'src'), { recursive: true });
  const archive = path.join(dir, 'src.tar');
  run('git', ['archive', '--format=tar', '-o', archive, hash]);
  run('tar', ['-xf', archive, '-C', path.join(dir, 'src')]);
  fs.rmSync(archive);
  run('cmake', [
    '-S',
    path.join(dir, 'src'),
    '-B',
    path.join(dir, 'build'),
    '-DCMAKE_BUILD_TYPE=RelWithDebInfo',
    '-DBUILD_TESTING=OFF',
  ]);
  run('cmake', ['--build', path.join(dir, 'build'), '--target', 'scrsel', '-j', String(os.cpus().length)]);
  return { hash, program };
}

function buildTree() {
  run('cmake', ['--preset', 'default']);
  run('cmake', ['--build', '--preset', 'default', '--target', 'scrsel']);
  return path.join(ROOT, 'build', 'default', 'scrsel');
}

// --- random cases ------------------------------------------------------------

// mulberry32: small, and the same numbers on every machine.
function random(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (n) => Math.floor(next() * n);
  return { int, pick: (list) => list[int(list.length)], chance: (p) => next() < p };
}

const profiles = [
  ...fs.readdirSync(path.join(ROOT, 'profiles')).map((f) => path.join(ROOT, 'profiles', f)),
  ...fs
    .readdirSync(path.join(ROOT, 'tests', 'expect', 'report'))
    .map((f) => path.join(ROOT, 'tests', 'expect', 'report', f)),
]
  .filter((f) => f.endsWith('.state'))
  .map((f) => fs.readFileSync(f));

const LETTERS = 'nhtuvxwmoiNHTUVXWMOI?';
const SWITCHES = ['-T', '-t', '-V', '-v', '/T', '/V', '-x', '-', '/', '--', '-TV'];

function argument(r) {
  switch (r.int(6)) {
    case 0:
    case 1:
      return r.pick(LETTERS);
    case 2:
      return r.pick(SWITCHES);
    case 3:
      return r.pick(['', 'vv', 'help', '-h', '/?', '%s%d', 'é', '\u30c6\u30b9\u30c8']);
    case 4:
      return Buffer.from(Array.from({ length: 1 + r.int(4) }, () => 1 + r.int(255)));
    default:
      return r.pick(LETTERS) + r.pick(LETTERS);
  }
}

function commandLine(r) {
  const args = [];
  const n = r.chance(0.1) ? 0 : 1 + r.int(4);
  for (let i = 0; i < n; i++) args.push(argument(r));
  if (r.chance(0.02)) args.push('x'.repeat(70000)); // more than a pipe holds
  return args;
}

// A profile as it is, or damaged as a user's file may be.
function stateText(r) {
  const text = Buffer.from(r.pick(profiles));
  switch (r.int(20)) {
    case 0:
      return text.subarray(0, r.int(text.length + 1)); // cut short
    case 1: {
      const at = r.int(text.length);
      text[at] = r.int(256); // one byte garbled
      return text;
    }
    case 2:
      return Buffer.from(text.toString('latin1').replace(/\n/g, '\r\n'), 'latin1');
    case 3:
      return Buffer.concat([Buffer.from('\xef\xbb\xbf', 'latin1'), text]);
    case 4:
      return Buffer.concat([
        text,
        Buffer.from(
          r.pick([
            'bios.045c = 00\n',
            'nokey = 1\n',
            'crt.scan = 10\n',
            'port.6a = ' + '00,'.repeat(70) + '00\n',
            '= 1\n',
            'crt.mode\n',
            'tt.lines = 1\n',
          ]),
        ),
      ]);
    case 5:
      return Buffer.concat([text, Buffer.from('#'.repeat(60000 + r.int(8000)) + '\n')]); // near the size limit
    case 6:
      return Buffer.concat([text, Buffer.from('\n'.repeat(20000 + r.int(50000)))]);
    case 7:
      return Buffer.from(
        r.pick(['', '\n', '# nothing\n', 'crt.text = ON\n', 'bios.045c=4\r', 'xs.presence = 12345\n']),
      );
    default:
      return text;
  }
}

// Where a run's files are and what they are: every path is relative to
// the case's folder, so that messages read the same in both folders.
function setUp(r) {
  const c = { files: [], env: {}, stdio: 'pipe', runs: [] };
  const state = r.chance(0.5)
    ? 'm.state'
    : r.pick(['sub/m.state', 'link.state', 'gone.state', 'loop.state', 'dir.state', 'fifo.state', 'ro/m.state']);
  const text = stateText(r);
  const exists = r.chance(0.85);
  if (state === 'sub/m.state' || state === 'ro/m.state') c.files.push({ dir: path.dirname(state) });
  if (state === 'link.state') c.files.push({ file: 'target.state', text }, { link: 'link.state', to: 'target.state' });
  else if (state === 'gone.state') c.files.push({ link: 'gone.state', to: r.pick(['nowhere.state', 'nodir/x.state']) });
  else if (state === 'loop.state') c.files.push({ link: 'loop.state', to: 'loop.state' });
  else if (state === 'dir.state') c.files.push({ dir: 'dir.state' });
  else if (state === 'fifo.state') c.files.push({ fifo: 'fifo.state' });
  else if (exists) c.files.push({ file: state, text, mode: r.chance(0.1) ? 0o444 : 0o644 });
  if (r.chance(0.05)) c.files.push({ dir: state + '.lock' });
  if (r.chance(0.05)) c.files.push({ file: state + '.tmp', text: 'left over\n' });
  if (state === 'ro/m.state') c.files.push({ chmod: 'ro', mode: 0o555 });
  if (r.chance(0.92)) c.env.PC98_SIM_STATE = state;

  if (r.chance(0.6)) {
    const trace = r.pick([
      't.trace',
      't.trace',
      't.trace',
      'old.trace',
      'tdir',
      'tfifo',
      'ro.trace',
      'tlink.trace',
      'tgone.trace',
      'm.state',
    ]);
    if (trace === 'old.trace') c.files.push({ file: trace, text: 'int 18 earlier\n' });
    if (trace === 'tdir') c.files.push({ dir: trace });
    if (trace === 'tfifo') c.files.push({ fifo: trace });
    if (trace === 'ro.trace') c.files.push({ file: trace, text: '', mode: 0o444 });
    // A link to a file that is there, and one to a file that is not yet,
    // in a folder or not (a base from before issue 33's fix spins on it
    // until the run's time limit).
    if (trace === 'tlink.trace') c.files.push({ file: 'real.trace', text: '' }, { link: trace, to: 'real.trace' });
    if (trace === 'tgone.trace') c.files.push({ link: trace, to: r.pick(['new.trace', 'nodir/new.trace']) });
    c.env.PC98_SIM_TRACE = trace;
  }
  if (r.chance(0.05)) c.env.PC98_SIM_LOCK_WAIT = r.pick(['0', '0.5', 'x', '', '1e3', '.']);
  c.stdio = r.chance(0.7) ? 'pipe' : r.pick(['closed-out', 'closed-err', 'closed-in', 'full-out', 'full-err']);
  const runs = 1 + r.int(3);
  for (let i = 0; i < runs; i++) c.runs.push(commandLine(r));
  return c;
}

// --- running one case in a folder --------------------------------------------

function make(dir, c) {
  fs.mkdirSync(dir, { recursive: true });
  for (const f of c.files) {
    const at = path.join(dir, f.file || f.dir || f.link || f.fifo || f.chmod);
    if (f.dir) fs.mkdirSync(at, { recursive: true });
    else if (f.link) fs.symlinkSync(f.to, at);
    else if (f.fifo) execFileSync('mkfifo', [at]);
    else if (f.chmod) fs.chmodSync(at, f.mode);
    else fs.writeFileSync(at, f.text, { mode: f.mode || 0o644 });
  }
}

// Standard handles closed or full, as a shell's redirections leave them.
const REDIRECT = {
  pipe: '',
  'closed-out': '>&-',
  'closed-err': '2>&-',
  'closed-in': '<&-',
  'full-out': '>/dev/full',
  'full-err': '2>/dev/full',
};

function runOnce(program, dir, c, args) {
  const env = { PATH: process.env.PATH, LANG: 'C', ...c.env };
  const result = spawnSync('/bin/sh', ['-c', `exec "$0" "$@" ${REDIRECT[c.stdio]}`, program, ...args], {
    cwd: dir,
    env,
    timeout: 5000, // a run takes milliseconds; this bounds one that hangs
    maxBuffer: 1 << 24,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  return {
    status: result.error
      ? `no status (${result.error.code})`
      : result.status === null
        ? `signal ${result.signal}`
        : result.status,
    stdout: result.stdout.toString('latin1'),
    stderr: result.stderr.toString('latin1'),
  };
}

// The folder's files after a run: kind, mode and bytes of each.
function snapshot(dir) {
  const out = {};
  const walk = (rel) => {
    for (const name of fs.readdirSync(path.join(dir, rel)).sort()) {
      const p = path.join(rel, name);
      const st = fs.lstatSync(path.join(dir, p));
      const mode = (st.mode & 0o7777).toString(8);
      if (st.isSymbolicLink()) out[p] = `link -> ${fs.readlinkSync(path.join(dir, p))}`;
      else if (st.isDirectory()) {
        out[p] = `folder ${mode}`;
        walk(p);
      } else if (st.isFIFO()) out[p] = `fifo ${mode}`;
      else out[p] = `file ${mode} ${fs.readFileSync(path.join(dir, p)).toString('latin1')}`;
    }
  };
  walk('');
  return out;
}

function runCase(program, dir, c) {
  make(dir, c);
  const results = c.runs.map((args) => ({ ...runOnce(program, dir, c, args), files: snapshot(dir) }));
  for (const f of c.files) if (f.chmod) fs.chmodSync(path.join(dir, f.chmod), 0o755);
  fs.rmSync(dir, { recursive: true, force: true });
  return results;
}

// --- comparing ---------------------------------------------------------------

const show = (s) => JSON.stringify(s.length > 300 ? s.slice(0, 300) + `... (${s.length} bytes)` : s);

function differences(base, tree) {
  const found = [];
  base.forEach((b, i) => {
    const t = tree[i];
    for (const key of ['status', 'stdout', 'stderr'])
      if (b[key] !== t[key])
        found.push(`run ${i + 1}: ${key}: base ${show(String(b[key]))}, tree ${show(String(t[key]))}`);
    for (const name of new Set([...Object.keys(b.files), ...Object.keys(t.files)]))
      if (b.files[name] !== t.files[name])
        found.push(
          `run ${i + 1}: ${name}: base ${show(b.files[name] ?? '(none)')}, tree ${show(t.files[name] ?? '(none)')}`,
        );
  });
  return found;
}

function describe(c) {
  const args = c.runs.map((a) =>
    a
      .map((x) =>
        Buffer.isBuffer(x) ? `<${x.toString('hex')}>` : x.length > 40 ? `<${x.length} bytes>` : JSON.stringify(x),
      )
      .join(' '),
  );
  const files = c.files.map((f) =>
    f.file
      ? `${f.file} (${f.text.length} bytes)`
      : f.dir
        ? `${f.dir}/`
        : f.link
          ? `${f.link} -> ${f.to}`
          : f.fifo
            ? `${f.fifo} (fifo)`
            : `chmod ${f.chmod}`,
  );
  return `env ${JSON.stringify(c.env)}, stdio ${c.stdio}, files [${files.join(', ')}], runs: ${args.join(' ; ')}`;
}

// A build that fails, or a commit that is not there, ends the check with
// the tool's own words: status 2.
function built(what, build) {
  try {
    return build();
  } catch (err) {
    console.error(`differential: ${what} did not build: ${err.message}`);
    process.exit(2);
  }
}

function main() {
  const options = parseOptions(process.argv.slice(2));
  const base = built(`the base ${options.base}`, () => buildBase(options.base));
  const tree = built('the working tree', buildTree);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-differential-'));
  const r = random(options.seed);
  let differing = 0;
  let runs = 0;
  const statuses = {};
  try {
    for (let n = 1; n <= options.cases; n++) {
      const c = setUp(r);
      runs += c.runs.length;
      const before = runCase(base.program, path.join(work, 'base'), c);
      const found = differences(before, runCase(tree, path.join(work, 'tree'), c));
      for (const b of before) statuses[b.status] = (statuses[b.status] || 0) + 1;
      if (found.length === 0) continue;
      differing++;
      if (differing <= options.show) console.log(`case ${n}: ${describe(c)}\n  ${found.join('\n  ')}`);
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(
    `differential: base ${base.hash.slice(0, 12)}, seed ${options.seed}: ${options.cases} cases (${runs} runs each side), ${differing} with a difference`,
  );
  console.log(
    `statuses of the base's runs: ${Object.entries(statuses)
      .map(([s, n]) => `${s}: ${n}`)
      .join(', ')}`,
  );
  process.exit(differing === 0 ? 0 : 1);
}

main();
