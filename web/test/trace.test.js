// The page's trace panel in headless Chromium: each SCRSEL command line
// runs on the simulated machine too, whose trace must list what the host
// program's trace lists on the same machine (tests/expect/report/), and
// EXITRC's mark from DOSBox-X is compared with it. A line that is not
// SCRSEL is never taken for agreement.

import test from 'node:test';
import assert from 'node:assert/strict';
import { runNative } from './simulator/builds.js';
import expect from '../../tests/expect/expect.js';
import { pageSite, typeKeys, untilState } from './site.js';

const { describe } = test;
const T = { timeout: 120000 };
const SETTLED = ['agree', 'mismatch', 'no-exit', 'fault'];

const { readyPage } = pageSite({ width: 1280, height: 800 });

// Waits until the panel holds `count` blocks and the newest has its
// verdict (or is untraced); gives that block as the page shows it.
async function newestBlock(page, count, settled = SETTLED) {
  await page.waitForFunction(
    (n, done) => {
      const blocks = document.querySelectorAll('#trace .trace-block');
      return blocks.length === n && done.includes(blocks[n - 1].dataset.verdict);
    },
    { timeout: 60000 },
    count,
    settled,
  );
  return page.$eval('#trace .trace-block:last-child', (d) => ({
    command: d.querySelector('.trace-command').textContent,
    verdict: d.dataset.verdict,
    open: d.open,
    ops: [...d.querySelectorAll('.trace-op')].map((c) => c.textContent),
    notes: d.querySelector('.trace-notes').innerText,
  }));
}

const nativeOps = (machine, letter) =>
  runNative(expect.text('report/' + machine + '.state'), [letter])
    .trace.toString('latin1')
    .trimEnd()
    .split('\n');

// Each test opens a page of its own and waits for the page's state and
// verdicts, never for a time, so they run side by side.
describe('the trace panel in Chromium', { concurrency: true }, () => {
  test(
    "v on the default machine: the native trace of v on DOSBox-X's boot machine, agreeing with EXITRC; without the extended CRT BIOS, v's refusal",
    T,
    async () => {
      const page = await readyPage();
      await page.click('[data-command="v"]');
      const v = await newestBlock(page, 1);
      assert.deepEqual(v.ops, nativeOps('dosbox-x-boot', 'v'));
      assert.deepEqual([v.command, v.verdict, v.open], ['SCRSEL v', 'agree', true]);
      assert.match(v.notes, /DOSBox-X \(EXITRC\): exit status 0, scan rate 31 kHz, mode byte 32h, lines 30/);

      await page.click('#egc');
      await untilState(page, 'ready');
      assert.equal(await page.$$eval('#trace .trace-block', (b) => b.length), 0, 'a restart starts the panel afresh');
      await page.click('[data-command="v"]');
      const refused = await newestBlock(page, 1);
      assert.deepEqual(refused.ops, nativeOps('dosbox-x-no-extended-bios', 'v'));
      assert.equal(refused.verdict, 'agree');
      assert.match(refused.notes, /DOSBox-X \(EXITRC\): exit status 1, scan rate 24 kHz, mode byte --, lines 24/);
      assert.ok(
        refused.ops.some((op) => op.startsWith('write 2 ')),
        'the refusal on standard error',
      );

      // the page's other language glosses the same operations
      await page.click('#language');
      const ja = await page.$eval('#trace .trace-block:last-child .trace-gloss', (g) => g.innerText);
      assert.match(ja, /拡張 CRT-BIOS/);
      await page.close();
    },
  );

  test(
    'a stand-in loaded by hand is not traced, and what it changes shows as a mismatch; a typed SCRSEL line with a path and a redirection is traced',
    T,
    async () => {
      const page = await readyPage();
      await typeKeys(page, ['TT.COM', 'Enter']);
      const tt = await newestBlock(page, 1, ['untraced']);
      assert.equal(tt.command, 'TT.COM');
      assert.match(tt.notes, /Not a SCRSEL command line.*may differ/s);
      await untilState(page, 'ready');

      // DOSBox-X's t has TT-API, the simulated machine's has not
      await page.click('[data-command="t"]');
      const t = await newestBlock(page, 2);
      assert.equal(t.verdict, 'mismatch');
      assert.match(t.notes, /Since TT.COM \(not traced\)/);
      assert.match(
        t.notes,
        /EXITRC differs: exit status \(DOSBox-X 0, simulated 1\), lines \(DOSBox-X 30, simulated 25\)$/m,
      );

      await typeKeys(page, ['c:\\scrsel.com i > nul', 'Enter']);
      const i = await newestBlock(page, 3);
      assert.equal(i.command, 'c:\\scrsel.com i > nul');
      assert.ok(
        i.ops.some((op) => op.startsWith('int 18 ax=1800 ')),
        'the report asks for TT-API',
      );
      await page.close();
    },
  );
});
