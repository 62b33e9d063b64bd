'use strict';
// A test run stopped early (scripts/lib/parts.sh, which scripts/test runs
// its parts with): SIGTERM, Ctrl+C's SIGINT, or its output closed. Each
// stop ends every process of every part, a part's own children too, and
// removes the temporary folders the parts made. The parts here are stand-
// ins that say, through a FIFO, when they have started what must be ended.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');

const PARTS = path.join(__dirname, '..', '..', 'scripts', 'lib', 'parts.sh');

// Four parts: one that ends at once, one that waits on a FIFO for the
// test's word, one that starts only after those two, and one that leaves a
// folder in TMPDIR and a child that sleeps, says so, and waits for ever.
const RUN = `
. "$1"
dir=$2
parts_begin "$dir/logs"
part quick node echo "# pass 1"
part late node bash -c 'read -r _ <"$0/go.fifo"; echo "# pass 1"' "$dir"
part then node --after quick,late echo "# pass 1"
part slow node bash -c 'mkdir "$TMPDIR/left"; sleep 1000 & echo "$TMPDIR $! $$" >"$0/ready.fifo"; wait $!' "$dir"
parts_wait
parts_summary quick late then slow
`;

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch (e) {
    return e.code !== 'ESRCH';
  }
}

// Starts a run; resolves once its slow part has started everything and
// the quick part's line is out, with the run, its stdout as it comes, and
// what the slow part made.
async function start(dir) {
  for (const f of ['ready.fifo', 'go.fifo']) execFileSync('mkfifo', [path.join(dir, f)]);
  // run as a file, as scripts/test is
  fs.writeFileSync(path.join(dir, 'run'), RUN);
  const run = spawn('bash', [path.join(dir, 'run'), PARTS, dir], { stdio: ['ignore', 'pipe', 'inherit'] });
  const out = { text: '' };
  const quick = new Promise((resolve) =>
    run.stdout.on('data', (d) => {
      out.text += d;
      if (/^quick /m.test(out.text)) resolve();
    }),
  );
  const ended = new Promise((resolve) => run.on('exit', (code, signal) => resolve({ code, signal })));
  const said = await fs.promises.readFile(path.join(dir, 'ready.fifo'), 'utf8');
  await quick;
  const [tmpdir, sleeper, part] = said.trim().split(' ');
  return { run, out, ended, tmpdir, pids: [Number(sleeper), Number(part)] };
}

const STOPS = [
  ['SIGTERM', 143, async (r) => r.run.kill('SIGTERM')],
  ['SIGINT, as Ctrl+C sends it', 130, async (r) => r.run.kill('SIGINT')],
  [
    'its output closed, then a part ends',
    141,
    async (r, dir) => {
      r.run.stdout.destroy();
      await fs.promises.writeFile(path.join(dir, 'go.fifo'), 'go\n');
    },
  ],
];

for (const [name, status, stop] of STOPS) {
  test(
    'a run stopped early (' + name + ') ends its parts and leaves no temporary folder',
    { timeout: 60000 },
    async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-parts-'));
      try {
        const r = await start(dir);
        assert.ok(fs.existsSync(path.join(r.tmpdir, 'left')));
        await stop(r, dir);
        const { code } = await r.ended;
        assert.equal(code, status);
        for (const pid of r.pids) assert.equal(alive(pid), false, 'process ' + pid + ' was ended');
        assert.equal(fs.existsSync(r.tmpdir), false, "the parts' TMPDIR is gone");
        assert.doesNotMatch(r.out.text, /=== summary/);
      } finally {
        fs.rmSync(dir, { recursive: true, force: true });
      }
    },
  );
}

test(
  'a run that is not stopped prints each part as it ends, then the summary, and keeps the logs',
  { timeout: 60000 },
  async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-parts-'));
    try {
      const r = await start(dir);
      await fs.promises.writeFile(path.join(dir, 'go.fifo'), 'go\n');
      process.kill(r.pids[0], 'SIGTERM'); // the slow part's child: the part fails
      const { code } = await r.ended;
      assert.equal(code, 1, 'a part failed');
      const lines = r.out.text.split('\n');
      const summary = lines.indexOf('=== summary');
      assert.ok(summary > 0, r.out.text);
      const row = (name, verdict, passed) =>
        new RegExp(
          '^' +
            name +
            ' +' +
            verdict +
            ' +' +
            passed +
            ' passed, 0 failed +\\d+s  ' +
            dir.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') +
            '/logs/' +
            name +
            '\\.log$',
        );
      assert.match(lines[0], row('quick', 'ok', 1), 'the quick part first, as it ends');
      assert.match(lines[summary + 1], row('quick', 'ok', 1));
      assert.match(lines[summary + 2], row('late', 'ok', 1));
      assert.match(lines[summary + 3], row('then', 'ok', 1));
      assert.match(lines[summary + 4], row('slow', 'FAILED', 0));
      assert.match(lines[summary + 5], /^total: 3 passed, 0 failed +\d+s$/);
      const at = (name) => lines.findIndex((l) => l.startsWith(name + ' '));
      assert.ok(at('late') < at('then'), 'the part after late ends after it');
      assert.ok(
        lines.slice(0, summary).includes('=== slow: ' + dir + '/logs/slow.log'),
        "the failed part's log, whole",
      );
      assert.equal(fs.readFileSync(path.join(dir, 'logs', 'late.log'), 'utf8'), '# pass 1\n');
      assert.equal(fs.existsSync(r.tmpdir), false);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  },
);
