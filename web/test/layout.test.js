// The page on a phone, a small window and a desktop one, in headless
// Chromium: no sideways scrolling, the screen inside the window in the
// monitor's 4:3 shape (or with square pixels, as chosen), in view while
// the command buttons are, a command line typed without a keyboard, and
// the choices kept over a reload, the first visit in the browser's language.

import test from 'node:test';
import assert from 'node:assert/strict';
import { exitList, pageSite, untilState } from './site.js';

const { describe } = test;
const T = { timeout: 120000 };

const { openPage } = pageSite({ width: 1280, height: 900 });

// A page in a window of this size, in a browser whose language is `language`.
const openAt = (viewport, language = 'en-US') =>
  openPage(async (page) => {
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument((l) => Object.defineProperty(navigator, 'language', { get: () => l }), language);
  });

// The page's width and the window's: the same without sideways scrolling.
const widths = (page) =>
  page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);

// The screen as shown: its size in CSS pixels, its frame's and whether it
// is drawn sharp.
const screen = (page) =>
  page.$eval('#screen', (c) => {
    const r = c.getBoundingClientRect();
    return { width: r.width, height: r.height, frame: [c.width, c.height], sharp: c.dataset.sharp };
  });

// What the window shows of the screen, as a share of its height, once the
// v button has been scrolled up from below into view, as a thumb does;
// and whether v is there to be touched (not under the screen).
const withButtonInView = (page) =>
  page.$eval('[data-command="v"]', (v) => {
    v.scrollIntoView({ block: 'end' });
    const b = v.getBoundingClientRect();
    const touched = document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2);
    const s = document.querySelector('#screen').getBoundingClientRect();
    const seen = Math.max(0, Math.min(s.bottom, innerHeight) - Math.max(s.top, 0));
    return { seen: seen / s.height, reachable: v.contains(touched) };
  });

describe('the page at every size in Chromium', { concurrency: true }, () => {
  for (const viewport of [
    { width: 390, height: 844, isMobile: true, hasTouch: true },
    { width: 800, height: 1000 },
    { width: 1280, height: 900 },
  ]) {
    test(
      `${viewport.width}×${viewport.height}: no sideways scrolling, a 4:3 screen inside the window and in view with the buttons; a line typed in the field`,
      T,
      async () => {
        const page = await openAt(viewport);
        await untilState(page, 'ready');
        assert.deepEqual(await widths(page), [viewport.width, viewport.width], 'no sideways scrolling');
        const shown = await screen(page);
        assert.ok(
          shown.width <= viewport.width && shown.height <= viewport.height,
          'the screen fits: ' + JSON.stringify(shown),
        );
        assert.ok(Math.abs(shown.height - (shown.width * 3) / 4) <= 1, '640×400 at 4:3: ' + JSON.stringify(shown));
        assert.equal(shown.sharp, shown.width >= 640 ? 'yes' : 'no');
        const buttons = await page.$$eval('button, input, label', (all) =>
          all
            .filter((e) => e.checkVisibility())
            .filter((e) => e.getBoundingClientRect().right > document.documentElement.clientWidth)
            .map((e) => e.outerHTML.slice(0, 60)),
        );
        assert.deepEqual(buttons, [], 'every control within the width');
        const view = await withButtonInView(page);
        assert.ok(view.reachable && view.seen >= 0.5, 'with v in view: ' + JSON.stringify(view));

        await page.tap('#line');
        await page.type('#line', 'SCRSEL v');
        await page.tap('#key-enter');
        await untilState(page, 'ready');
        assert.deepEqual(await exitList(page), [['SCRSEL v', '0']]);
        const after = await screen(page);
        assert.deepEqual(
          [after.frame, after.width, after.height],
          [[640, 480], shown.width, shown.height],
          '640×480 at 4:3 too',
        );
        // a line of one long word in the exit list breaks, not the page
        await page.type('#line', 'SCRSEL ' + 'x'.repeat(100));
        await page.tap('#key-enter');
        await page.waitForFunction(() => document.querySelectorAll('#exits li').length === 2, { timeout: 60000 });
        assert.deepEqual(await widths(page), [viewport.width, viewport.width], 'a long line listed');
        await page.close();
      },
    );
  }

  test(
    "square pixels when chosen, the frame kept as it is; the language and the picture kept over a reload, a first visit in the browser's language",
    T,
    async () => {
      const page = await openAt({ width: 1280, height: 900 }, 'ja-JP');
      await untilState(page, 'ready');
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja', "the browser's language");
      assert.deepEqual(await screen(page), { width: 640, height: 480, frame: [640, 400], sharp: 'yes' });
      await page.click('#square');
      await page.click('#language');
      assert.deepEqual(await screen(page), { width: 640, height: 400, frame: [640, 400], sharp: 'yes' });
      await page.reload();
      await untilState(page, 'ready');
      assert.deepEqual(
        [
          await page.evaluate(() => document.documentElement.lang),
          await page.$eval('#square', (b) => b.checked),
          (await screen(page)).height,
        ],
        ['en', true, 400],
        'kept over a reload',
      );
      const other = await openAt({ width: 1280, height: 900 }, 'en-GB');
      assert.equal(await other.evaluate(() => document.documentElement.lang), 'en', "another visitor's first visit");
      await Promise.all([page.close(), other.close()]);
    },
  );
});
