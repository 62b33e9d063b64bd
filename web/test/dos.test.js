// The page as PC-98 users run DOS on it, in headless Chromium with the
// emulator's own echo: SCRSEL from batch files (the scan rate, the dark
// screen, the exit list and the trace panel follow their last SCRSEL with
// no further key), every printable character and the editing keys typed
// and pasted as DOSBox-X echoes them, and a line longer than DOS passes.
// Each test waits for what the page shows (the picture, the exit list, the
// panel's blocks); a limit only bounds a failure.

import test from 'node:test';
import assert from 'node:assert/strict';
import { exitList, pageSite, typeKeys, untilState } from './site.js';

const { describe } = test;
const T = { timeout: 180000 };
const WAIT = { timeout: 60000 };

const { readyPage } = pageSite({ width: 1280, height: 900 });

const blockCount = (page) => page.$$eval('#trace .trace-block', (ds) => ds.length);

// Types a line on the focused screen as a user would, then Enter, and
// waits for its block in the trace panel and the prompt.
async function typeLine(page, line) {
  const before = await blockCount(page);
  await typeKeys(page, [line, 'Enter']);
  await page.waitForFunction((n) => document.querySelectorAll('#trace .trace-block').length > n, WAIT, before);
  await untilState(page, 'ready');
}

// Waits until the newest exit entry is `want` (as exitList gives it) and
// the picture [kHz, monitor, dark] is `picture`.
async function untilExit(page, want, picture) {
  const seen = () =>
    page.evaluate(() => [
      document.body.dataset.state,
      document.body.dataset.khz,
      document.querySelector('#exits').innerText,
    ]);
  await page
    .waitForFunction(
      (w, p) => {
        const li = document.querySelector('#exits li');
        if (!li) return false;
        const ran = li.querySelector('.ran');
        const [line, status] = [li.querySelector('.line').textContent, li.querySelector('output').textContent];
        const got = ran.hidden ? [line, status] : [line, ran.querySelector('code').textContent, status];
        const shown = ['khz', 'monitor', 'dark'].map((k) => document.body.dataset[k]);
        return JSON.stringify([got, shown]) === JSON.stringify([w, p]);
      },
      WAIT,
      want,
      picture,
    )
    .catch(async (err) => assert.fail(err.message + ': ' + JSON.stringify(await seen())));
}

// The trace panel's blocks: [title, verdict, its notes in both languages].
const blocks = (page) =>
  page.$$eval('#trace .trace-block', (ds) =>
    ds.map((d) => [
      d.querySelector('.trace-command').textContent,
      d.dataset.verdict,
      d.querySelector('.trace-notes').textContent,
    ]),
  );
// Waits for the panel to hold `count` blocks, the newest with a verdict.
const untilBlocks = (page, count) =>
  page.waitForFunction(
    (n) => {
      const ds = document.querySelectorAll('#trace .trace-block');
      return ds.length === n && ds[n - 1].dataset.verdict !== 'waiting';
    },
    WAIT,
    count,
  );
const newestTitle = async (page, count) => {
  await untilBlocks(page, count);
  return (await blocks(page)).at(-1)[0];
};

const PRINTABLE = Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i)).join('');

describe('the page follows DOS as PC-98 users run it', { concurrency: true }, () => {
  test(
    'on the PC-98 CRT, batch files that run SCRSEL: dark, lit, twice, by CALL, with no key after them',
    T,
    async () => {
      const page = await readyPage();
      await page.click('[name="monitor"][value="crt"]');
      await typeLine(page, 'ECHO SCRSEL V > T.BAT');
      await typeLine(page, 'ECHO SCRSEL N > N.BAT');
      await typeLine(page, 'ECHO SCRSEL V > TWO.BAT');
      await typeLine(page, 'ECHO SCRSEL N >> TWO.BAT');
      await typeLine(page, 'ECHO CALL T > C.BAT');

      // each waits for its mark alone: nothing is typed after the line
      await page.focus('#screen');
      await page.keyboard.type('T');
      await page.keyboard.press('Enter');
      await untilExit(page, ['T', 'SCRSEL V', '0'], ['31', 'crt', 'yes']);
      await untilState(page, 'ready');
      // typed blind
      await page.keyboard.type('N');
      await page.keyboard.press('Enter');
      await untilExit(page, ['N', 'SCRSEL N', '0'], ['24', 'crt', 'no']);
      await untilState(page, 'ready');
      await page.keyboard.type('TWO');
      await page.keyboard.press('Enter');
      await untilExit(page, ['TWO', 'SCRSEL N', '0'], ['24', 'crt', 'no']);
      await untilState(page, 'ready');
      await page.keyboard.type('C');
      await page.keyboard.press('Enter');
      await untilExit(page, ['C', 'SCRSEL V', '0'], ['31', 'crt', 'yes']);
      await untilState(page, 'ready');

      // an internal command after them changes nothing the note names
      await typeLine(page, 'VER');
      await page.click('[data-command="n"]');
      await untilExit(page, ['SCRSEL n', '0'], ['24', 'crt', 'no']);
      await untilBlocks(page, 11);
      const shown = await blocks(page);
      assert.deepEqual(
        shown.map(([title, verdict]) => [title, verdict]),
        [
          ...['ECHO SCRSEL V > T.BAT', 'ECHO SCRSEL N > N.BAT', 'ECHO SCRSEL V > TWO.BAT', 'ECHO SCRSEL N >> TWO.BAT'],
          ...['ECHO CALL T > C.BAT', 'T', 'N', 'TWO', 'C', 'VER'],
        ]
          .map((t) => [t, 'untraced'])
          .concat([['SCRSEL n', 'agree']]),
      );
      assert.match(shown.at(-1)[2], /Since C \(not traced\)/);
      assert.match(shown.at(-2)[2], /Not a SCRSEL command line but one of DOS's own commands/, 'VER');
      assert.match(shown.at(-3)[2], /Not a SCRSEL command line: .* may differ/, 'C');
      assert.deepEqual((await exitList(page)).slice(0, 5), [
        ['SCRSEL n', '0'],
        ['C', 'SCRSEL V', '0'],
        ['TWO', 'SCRSEL N', '0'],
        ['N', 'SCRSEL N', '0'],
        ['T', 'SCRSEL V', '0'],
      ]);
      await page.close();
    },
  );

  test("every printable character reaches the machine as DOSBox-X's echo shows", T, async () => {
    const page = await readyPage();
    // every printable ASCII character, as the line's echo shows it (REM
    // takes them all, pipes and redirections too)
    await typeLine(page, 'REM ' + PRINTABLE);
    assert.equal(await newestTitle(page, 1), 'REM ' + PRINTABLE);
    await page.close();
  });

  test(
    "ESC, Ctrl+C and STOP reach the machine as DOSBox-X's echo shows, a button's line after a line begun by hand too",
    T,
    async () => {
      const page = await readyPage();
      // ESC clears the line; Ctrl+C and STOP (Pause) drop it for a new prompt
      await page.focus('#screen');
      await page.keyboard.type('REM gone');
      await page.keyboard.press('Escape');
      await typeLine(page, 'REM esc');
      assert.equal(await newestTitle(page, 1), 'REM esc');
      for (const [i, drop] of [['Control', 'c'], ['Pause']].entries()) {
        await page.keyboard.type('REM dropped');
        for (const k of drop) await page.keyboard.down(k);
        for (const k of drop.toReversed()) await page.keyboard.up(k);
        await typeLine(page, 'REM kept ' + i);
        assert.equal(await newestTitle(page, 2 + i), 'REM kept ' + i);
      }
      // a button's line clears what stands typed at the prompt first
      await page.keyboard.type('REM half');
      await page.click('[data-command="i"]');
      await untilBlocks(page, 4);
      assert.deepEqual((await blocks(page)).at(-1).slice(0, 2), ['SCRSEL i', 'agree']);
      await untilState(page, 'ready');
      await page.close();
    },
  );

  test(
    'a pasted text is typed line by line; one with a character the machine cannot take is not typed at all, and the page says which',
    T,
    async () => {
      const page = await readyPage();
      // the page takes a paste while the screen has the focus
      await page.focus('#screen');
      const paste = (text) =>
        page.$eval(
          '#screen',
          (canvas, t) => {
            const data = new DataTransfer();
            data.setData('text/plain', t);
            canvas.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
          },
          text,
        );
      // (¥ is the PC-98's backslash)
      await paste('REM "QUOTED" *.DOC _\r\nREM PROMPT $P$G\r\nREM B:¥GO.BAT\r\n');
      await untilBlocks(page, 3);
      assert.deepEqual(
        (await blocks(page)).map((b) => b[0]),
        ['REM "QUOTED" *.DOC _', 'REM PROMPT $P$G', 'REM B:\\GO.BAT'],
      );
      await paste('REM café ü\n');
      await page.waitForFunction(() => document.querySelector('[data-message="cannot-type"]').checkVisibility(), WAIT);
      assert.equal(await page.$eval('[data-message="cannot-type"] code', (c) => c.textContent), 'é ü');
      await typeLine(page, 'REM after');
      assert.equal(await newestTitle(page, 4), 'REM after', 'nothing of the refused paste was typed');
      await page.close();
    },
  );

  test(
    'a line longer than DOS passes: the simulated machine runs the tail as the shell cuts it, and the two agree',
    T,
    async () => {
      const page = await readyPage();
      await typeLine(page, 'SCRSEL v ' + '-'.repeat(130));
      await untilBlocks(page, 1);
      const [[title, verdict, notes]] = await blocks(page);
      assert.deepEqual([title, verdict], ['SCRSEL v ' + '-'.repeat(130), 'agree'], notes);
      assert.doesNotMatch(notes, /NaN/);
      await page.close();
    },
  );
});
