'use strict';
// The demo: its viewer (show.js, which scripts/demo runs last) with its exit
// status, options and usage errors, the screen lines each command added and
// pictures, and the package install that the demo shares with the test run.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFile, spawnSync } = require('child_process');
const { PNG } = require('../../pc98/runner');
const { expect } = require('../lib/expect');

const PC98 = path.join(__dirname, '..', '..', 'pc98');
const SHOW = path.join(PC98, 'show.js');
const { SCRSEL, skip } = require('../../pc98/scrsel');

function show(args) {
  return new Promise((resolve) => {
    execFile(
      'node',
      [SHOW, ...args],
      { env: { ...process.env, SCRSEL_COM: SCRSEL }, timeout: 120000 },
      (err, stdout, stderr) => {
        resolve({ status: err ? err.code : 0, stdout, stderr });
      },
    );
  });
}

test('usage errors: one line on stderr, status 2, nothing run', async () => {
  const cases = [
    [['--out'], /--out needs a folder/],
    [['--drivers', '--out'], /--out needs a folder/],
    [['--bogus'], /unknown option --bogus /],
    [['--bogus', 'v'], /unknown option --bogus /],
    [['--no-egc', '-t', 'v'], /unknown option -t /],
    [['x'.repeat(116)], /too long for a DOS command line \(at most 115 characters\)/],
    [['v', '-t', 'x'.repeat(111)], /too long/],
    [['あ'], /printable ASCII/],
  ];
  const results = await Promise.all(cases.map(([args]) => show(args)));
  cases.forEach(([args, reason], i) => {
    const r = results[i];
    const name = args.join(' ').slice(0, 20);
    assert.equal(r.status, 2, name);
    assert.equal(r.stdout, '', name);
    assert.match(r.stderr, /^demo: [^\n]*; usage: scripts\/demo \[--no-egc\] [^\n]*\n$/, name);
    assert.match(r.stderr, reason, name);
  });
});

// The usage line, then a line that says what each of its options does.
function assertHelp(stdout, label) {
  assert.match(stdout, /^usage: scripts\/demo \[--no-egc\] [^\n]*\n/, label);
  for (const option of ['--no-egc', '--drivers', '--out DIR', '--', '-h, --help']) {
    assert.match(stdout, new RegExp('^  ' + option + ' +\\S', 'm'), label + ': ' + option);
  }
}

test('-h and --help before the command: the usage and each option on stdout, status 0', async () => {
  for (const args of [['-h'], ['--drivers', '--help']]) {
    const r = await show(args);
    assert.deepEqual([r.status, r.stderr], [0, ''], args.join(' '));
    assertHelp(r.stdout, args.join(' '));
  }
});

// scripts/demo itself, with a cmake on the PATH that only notes that it
// ran: a usage error and -h end before anything is built, a good command
// line goes on to the build.
test('scripts/demo checks its options before it builds', () => {
  const bin = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-demo-cmake-'));
  try {
    const ran = path.join(bin, 'cmake-ran');
    fs.writeFileSync(path.join(bin, 'cmake'), '#!/bin/sh\ntouch "' + ran + '"\nexit 1\n', { mode: 0o755 });
    const demo = (args) => {
      fs.rmSync(ran, { force: true });
      const r = spawnSync('bash', [path.join(__dirname, '..', '..', 'scripts', 'demo'), ...args], {
        env: { ...process.env, PATH: bin + ':' + process.env.PATH },
        encoding: 'utf8',
      });
      return { ...r, built: fs.existsSync(ran) };
    };
    for (const args of [['--bogus'], ['--out'], ['-t', 'v']]) {
      const r = demo(args);
      assert.deepEqual([r.status, r.built], [2, false], args.join(' '));
      assert.match(r.stderr, /^demo: [^\n]*; usage: scripts\/demo \[--no-egc\] [^\n]*\n$/, args.join(' '));
    }
    const help = demo(['-h']);
    assert.deepEqual([help.status, help.built], [0, false], '-h');
    assertHelp(help.stdout, '-h');
    assert.equal(demo(['v', '-h']).built, true, 'v -h: the build starts');
  } finally {
    fs.rmSync(bin, { recursive: true, force: true });
  }
});

const pngSize = (file) => {
  const png = PNG.sync.read(fs.readFileSync(file));
  return png.width + 'x' + png.height;
};

// args, exit status, a line the output must hold, frames before / after the
// command / after the report
const RUNS = [
  [['v'], 0, '(text screen empty: the mode command cleared the screen)', ['640x400', '640x480', '640x480']],
  [['q'], 1, expect.fill(expect.lines('messages/bad-command.txt')[0], 'q'), ['640x400', '640x400', '640x400']],
  [['--no-egc', 'v'], 1, expect.lines('messages/not-available.txt')[0], ['640x400', '640x400', '640x400']],
  // n clears the screen; MS-DOS's function-key labels stay there, but no command wrote them
  [['n'], 0, '(text screen empty: the mode command cleared the screen)', ['640x400', '640x400', '640x400']],
];

test("demo runs: SCRSEL's exit status, the screens and three pictures", { skip, timeout: 120000 }, async () => {
  const dirs = RUNS.map(() => fs.mkdtempSync(path.join(os.tmpdir(), 'demo-')));
  try {
    const results = await Promise.all(RUNS.map(([args], i) => show(['--out', dirs[i], ...args])));
    RUNS.forEach(([args, status, line, frames], i) => {
      const r = results[i];
      const name = args.join(' ');
      assert.equal(r.status, status, name);
      assert.equal(r.stderr, '', name);
      const lines = r.stdout.split('\n');
      assert.ok(lines.includes(line), name + ': no line ' + line + ' in\n' + r.stdout);
      assert.doesNotMatch(r.stdout, /\ufffd/, name);
      assert.doesNotMatch(r.stdout, /C1 +CU +CA/, name + ': no function-key label');
      const pictures = ['before', 'after', 'report'].map((p) => path.join(dirs[i], p + '.png'));
      assert.deepEqual(pictures.map(pngSize), frames, name);
      for (const p of pictures) assert.ok(lines.includes(p + '  (' + pngSize(p) + ')'), name + ': lists ' + p);
      // the command's own screen, not the report's
      assert.notDeepEqual(fs.readFileSync(pictures[1]), fs.readFileSync(pictures[2]), name);
    });
  } finally {
    for (const d of dirs) fs.rmSync(d, { recursive: true, force: true });
  }
});

// The output's sections: [header, lines] for each header ("== SCRSEL ...",
// "== screenshots") and the lines under it.
function sections(stdout) {
  const out = [];
  for (const line of stdout.replace(/\n$/, '').split('\n')) {
    if (/^== (SCRSEL .*\(exit status|screenshots$)/.test(line)) out.push([line, []]);
    else out[out.length - 1][1].push(line);
  }
  return out;
}

test(
  'each section shows the lines its command added; the command line goes to SCRSEL as it is',
  { skip, timeout: 120000 },
  async () => {
    // without the empty line that ends it, as show.js drops empty rows at the end
    const help = expect.text('help.txt').replace(/\n+$/, '').split('\n');
    const banner = help[0];
    // the report's heading: the line after its banner
    const report = expect.lines('report/dosbox-x-boot.txt');
    const heading = report[report.indexOf('') + 1];
    const runs = [['?'], ['i'], ['v', '-h']];
    const dirs = runs.map(() => fs.mkdtempSync(path.join(os.tmpdir(), 'demo-')));
    try {
      const [question, info, passed] = (
        await Promise.all(runs.map((args, i) => show(['--out', dirs[i], ...args])))
      ).map((r) => {
        assert.equal(r.stderr, '');
        return sections(r.stdout);
      });

      assert.match(question[0][0], /^== SCRSEL \? {2}\(exit status 0,/);
      assert.deepEqual(question[0][1], help);
      // the report that follows the help, and nothing of the help
      assert.match(question[1][0], /^== SCRSEL i {2}\(exit status 0\)$/);
      assert.equal(question[1][1][0], banner);
      assert.deepEqual(
        question[1][1].filter((l) => l !== '' && help.includes(l)),
        help.slice(0, 2),
      );

      // i twice: each section holds one report, the same one
      assert.ok(info[0][1].includes(heading), info[0][1].join('\n'));
      assert.deepEqual(info[1][1], info[0][1]);
      assert.equal(info[0][1].filter((l) => l === banner).length, 1);

      assert.match(passed[0][0], /^== SCRSEL v -h {2}\(exit status 0, frame 640x400 -> 640x480\)$/);
    } finally {
      for (const d of dirs) fs.rmSync(d, { recursive: true, force: true });
    }
  },
);

// scripts/install-packages against an npm stand-in that logs its calls: npm ci
// runs when nothing or another lockfile was installed, a failed install is
// tried again on the next run, and each folder named keeps its own stamp.
test("npm ci runs only when the installed packages are not the lockfile's", () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'packages-'));
  try {
    const other = path.join(dir, 'other');
    fs.mkdirSync(other);
    fs.copyFileSync(path.join(PC98, '..', 'scripts', 'install-packages'), path.join(dir, 'install-packages'));
    for (const f of ['package.json', 'package-lock.json']) fs.copyFileSync(path.join(PC98, f), path.join(dir, f));
    for (const f of ['package.json', 'package-lock.json']) fs.copyFileSync(path.join(PC98, f), path.join(other, f));
    const bin = path.join(dir, 'bin');
    fs.mkdirSync(bin);
    const log = path.join(dir, 'npm.log');
    fs.writeFileSync(
      path.join(bin, 'npm'),
      '#!/bin/sh\necho "$*" >>' + log + '\n[ -z "$NPM_FAILS" ] || exit 1\nrm -rf node_modules && mkdir node_modules\n',
      { mode: 0o755 },
    );
    const calls = () => (fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean).length : 0);
    const install = (args, env) =>
      spawnSync('bash', ['install-packages', ...args], {
        cwd: dir,
        env: { ...process.env, PATH: bin + ':' + process.env.PATH, ...env },
      }).status;
    const lock = path.join(dir, 'package-lock.json');
    const steps = [
      ['fresh', () => {}, ['.'], {}, 0, 1],
      ['installed', () => {}, ['.'], {}, 0, 1],
      ['lockfile changed', () => fs.appendFileSync(lock, '\n'), ['.'], {}, 0, 2],
      ['installed again', () => {}, ['.'], {}, 0, 2],
      ['npm ci fails', () => fs.appendFileSync(lock, '\n'), ['.'], { NPM_FAILS: '1' }, 1, 3],
      ['retried', () => {}, ['.'], {}, 0, 4],
      ['then installed', () => {}, ['.'], {}, 0, 4],
      ['a second folder', () => {}, ['.', 'other'], {}, 0, 5],
      ['both installed', () => {}, ['other', '.'], {}, 0, 5],
    ];
    for (const [name, change, args, env, status, count] of steps) {
      change();
      assert.equal(install(args, env), status, name);
      assert.equal(calls(), count, name);
    }
    assert.match(fs.readFileSync(log, 'utf8'), /^ci /);
    assert.ok(
      fs.existsSync(path.join(other, 'node_modules', '.installed-lockfile.sha256')),
      "the second folder's own stamp",
    );
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
