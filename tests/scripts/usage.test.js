'use strict';
// Every script and Node tool answers -h and --help with its usage on
// standard output and status 0, having run nothing; an unknown option
// gets the usage on standard error and status 2. "Nothing" is checked
// with stand-ins for the tools a script builds, installs or tests with,
// first on PATH, which note each call.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const ROOT = path.join(__dirname, '..', '..');
const TOOLS = [
  'cmake',
  'ctest',
  'npm',
  'apt-get',
  'nasm',
  'clang++',
  'g++',
  'c++',
  'chromium',
  'zip',
  'mformat',
  'jlha',
];

// [what, the command line before the option]
const SCRIPTS = [
  ['scripts/test', ['bash', 'scripts/test']],
  ['.ci/run', ['bash', '.ci/run']],
  ['scripts/setup', ['bash', 'scripts/setup']],
  ['scripts/demo', ['bash', 'scripts/demo']],
  ['scripts/web', ['bash', 'scripts/web']],
  ['scripts/release', ['bash', 'scripts/release']],
  ['scripts/update-expect', ['bash', 'scripts/update-expect']],
  ['scripts/fuzz', ['bash', 'scripts/fuzz']],
  ['bench/size', ['bash', 'bench/size']],
  ['bench/differential.js', ['node', 'bench/differential.js']],
  ['bench/test-times', ['bash', 'bench/test-times']],
  ['bench/wasm.js', ['node', 'bench/wasm.js']],
  ['e2e/run-tests.sh', ['bash', 'e2e/run-tests.sh']],
  ['scripts/install-packages', ['bash', 'scripts/install-packages']],
  ['pc98/fixtures.js', ['node', 'pc98/fixtures.js']],
  ['pc98/show.js', ['node', 'pc98/show.js']],
  ['scripts/lint', ['bash', 'scripts/lint']],
  ['web/test/run-tests.sh', ['bash', 'web/test/run-tests.sh']],
  ['web/tools/bench.js', ['node', 'web/tools/bench.js']],
  ['web/tools/build.js', ['node', 'web/tools/build.js']],
  ['web/tools/screenshot.js', ['node', 'web/tools/screenshot.js']],
  ['web/tools/serve.js', ['node', 'web/tools/serve.js']],
];

let stubs;
test.before(() => {
  stubs = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-usage-'));
  for (const tool of TOOLS) {
    fs.writeFileSync(
      path.join(stubs, tool),
      '#!/bin/sh\necho "$(basename "$0") $*" >>"' + path.join(stubs, 'calls') + '"\nexit 1\n',
      { mode: 0o755 },
    );
  }
});
test.after(() => fs.rmSync(stubs, { recursive: true, force: true }));

const run = ([cmd, ...args], option) => {
  fs.rmSync(path.join(stubs, 'calls'), { force: true });
  const r = spawnSync(cmd, [...args, option], {
    cwd: ROOT,
    env: { ...process.env, PATH: stubs + ':' + process.env.PATH },
    encoding: 'utf8',
    timeout: 30000,
  });
  const calls = fs.existsSync(path.join(stubs, 'calls')) ? fs.readFileSync(path.join(stubs, 'calls'), 'utf8') : '';
  return { ...r, calls };
};

for (const [name, line] of SCRIPTS) {
  test(name + ': -h and --help give the usage and run nothing; an unknown option gets status 2', () => {
    for (const option of ['-h', '--help']) {
      const r = run(line, option);
      assert.equal(r.status, 0, option + ': ' + r.stderr);
      assert.match(r.stdout, /^usage: /, option);
      assert.equal(r.stderr, '', option);
      assert.equal(r.calls, '', option + ' ran nothing');
    }
    const bad = run(line, '--no-such-option');
    assert.equal(bad.status, 2, bad.stderr);
    assert.match(bad.stderr, /usage: /);
    assert.equal(bad.stdout, '');
    assert.equal(bad.calls, '', 'a usage error runs nothing');
  });
}

// scripts/demo reads its command line before it installs pc98/'s npm
// packages: on a fresh clone the reading must not need them.
test("scripts/demo: its command line is read before pc98/'s packages are installed", () => {
  const fresh = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-pc98-'));
  try {
    fs.cpSync(path.join(ROOT, 'pc98'), fresh, {
      recursive: true,
      filter: (f) => !/[/\\](node_modules|out)$/.test(f),
    });
    const r = spawnSync(
      'node',
      ['-e', 'require(process.argv[1]).parseArgs(["v", "-t"])', path.join(fresh, 'show.js')],
      {
        encoding: 'utf8',
        timeout: 30000,
      },
    );
    assert.equal(r.status, 0, r.stderr);
    assert.equal(r.stdout + r.stderr, '');
  } finally {
    fs.rmSync(fresh, { recursive: true, force: true });
  }
});
