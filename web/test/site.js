// The page as its browser tests meet it: the site built from this checkout
// into a scratch folder and served on a free port, and headless Chromium,
// set up before a test file's tests and taken down after them.

import fs from 'fs';
import os from 'os';
import path from 'path';
import test from 'node:test';
import { build } from '../tools/build.js';
import { serve } from '../tools/serve.js';
import { launchChromium } from '../tools/chromium.js';

export const SCRSEL = path.resolve(
  process.env.SCRSEL_COM || path.join(import.meta.dirname, '..', '..', 'build-dos', 'SCRSEL.COM'),
);

// openPage(prepare) gives a page at the site, in a browser context of its
// own, so that nothing one page keeps (the monitor chosen) reaches the
// next; prepare(page), if given, runs before the page loads. scratch() is
// the test file's scratch folder.
export function pageSite(viewport) {
  let browser;
  let site;
  let scratch;
  test.before(async () => {
    scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-web-'));
    site = await serve(build(path.join(scratch, 'site'), SCRSEL));
    browser = await launchChromium();
  });
  test.after(async () => {
    await browser?.close();
    await site?.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  });
  return {
    scratch: () => scratch,
    async openPage(prepare) {
      const page = await (await browser.createBrowserContext()).newPage();
      await page.setViewport(viewport);
      if (prepare) await prepare(page);
      await page.goto(site.url);
      return page;
    },
  };
}

// The exit statuses beside the screen, newest first: [line as echoed,
// status], or [line, the batch file's line in it, status] where the
// entry names one.
export const exitList = (page) =>
  page.$$eval('#exits li', (items) =>
    items.map((li) => {
      const ran = li.querySelector('.ran');
      const line = li.querySelector('.line').textContent;
      const status = li.querySelector('output').textContent;
      return ran.hidden ? [line, status] : [line, ran.querySelector('code').textContent, status];
    }),
  );
