// The options of scripts/web and web/tools/serve.js: a bad --port is refused with
// the usage line and status 2 before anything is built or served, and
// scripts/web -h says what each option does.

import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'fs';
import os from 'os';
import path from 'path';
import { spawnSync } from 'child_process';

const ROOT = path.join(import.meta.dirname, '..', '..');

// scripts/web in a tree of its own whose scripts/setup only notes that it
// ran and stops: the first step of a build.
test('scripts/web checks --port and answers -h before it builds', () => {
  const tree = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-web-script-'));
  try {
    fs.mkdirSync(path.join(tree, 'scripts'));
    fs.copyFileSync(path.join(ROOT, 'scripts', 'web'), path.join(tree, 'scripts', 'web'));
    const ran = path.join(tree, 'setup-ran');
    fs.writeFileSync(path.join(tree, 'scripts', 'setup'), 'touch "' + ran + '"\nexit 1\n');
    const cases = [
      [['--port'], false],
      [['--port', 'abc'], false],
      [['--port', ''], false],
      [['--port', '0'], false],
      [['--port', '-1'], false],
      [['--port', '65536'], false],
      [['--port', '99999999999999999999'], false],
      [['--port', '80x'], false],
      [['--build-only', '--bogus'], false],
      [['--port', '1', '--build-only'], true],
      [['--port', '65535'], true],
      [['--port', '08080'], true],
    ];
    for (const [args, valid] of cases) {
      fs.rmSync(ran, { force: true });
      const r = spawnSync('bash', [path.join(tree, 'scripts', 'web'), ...args], { encoding: 'utf8' });
      const name = args.join(' ');
      assert.equal(fs.existsSync(ran), valid, name + ': the build started');
      if (valid) continue;
      assert.equal(r.status, 2, name);
      assert.match(r.stderr, /^web: [^\n]*; usage: bash scripts\/web \[--build-only\] \[--port N\]\n$/, name);
    }
    // -h and --help: the usage and each option on stdout, status 0, nothing built
    for (const args of [['-h'], ['--build-only', '--help']]) {
      fs.rmSync(ran, { force: true });
      const r = spawnSync('bash', [path.join(tree, 'scripts', 'web'), ...args], { encoding: 'utf8' });
      const name = args.join(' ');
      assert.deepEqual([r.status, r.stderr, fs.existsSync(ran)], [0, '', false], name);
      assert.match(r.stdout, /^usage: bash scripts\/web \[--build-only\] \[--port N\]/, name);
      for (const option of ['--build-only', '--port N', '-h, --help'])
        assert.match(r.stdout, new RegExp('^  ' + option + ' +\\S', 'm'), name + ': ' + option);
    }
  } finally {
    fs.rmSync(tree, { recursive: true, force: true });
  }
});

test('web/tools/serve.js refuses a bad --port and an unknown option', () => {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-serve-args-'));
  try {
    fs.writeFileSync(path.join(site, 'index.html'), '');
    for (const args of [['--port'], ['--port', 'abc'], ['--port', '70000'], ['--bogus']]) {
      const r = spawnSync('node', [path.join(ROOT, 'web', 'tools', 'serve.js'), site, ...args], {
        encoding: 'utf8',
        timeout: 10000,
      });
      assert.equal(r.status, 2, args.join(' '));
      assert.match(
        r.stderr,
        /^serve: [^\n]*; usage: node web\/tools\/serve\.js \[DIR\] \[--port N\]\n$/,
        args.join(' '),
      );
    }
  } finally {
    fs.rmSync(site, { recursive: true, force: true });
  }
});
