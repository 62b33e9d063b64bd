// The page as its browser tests meet it: the site built from this checkout
// into a scratch folder and served on a free port, and headless Chromium,
// set up before a test file's tests and taken down after them.

import { EventEmitter, once } from 'events';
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
// next; prepare(page), if given, runs before the page loads. readyPage
// (prepare) gives it once the machine has booted to the prompt. scratch() is
// the test file's scratch folder. downloads(page) lets the page save what
// it offers into a folder of its own, and gives saved(name), which
// resolves with the bytes of the download of that name once the browser
// says it has saved it whole (Chromium writes it under another name
// first).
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
  async function openPage(prepare) {
    const page = await (await browser.createBrowserContext()).newPage();
    await page.setViewport(viewport);
    if (prepare) await prepare(page);
    await page.goto(site.url);
    return page;
  }
  return {
    scratch: () => scratch,
    openPage,
    async readyPage(prepare) {
      const page = await openPage(prepare);
      await untilState(page, 'ready');
      return page;
    },
    async downloads(page) {
      const folder = fs.mkdtempSync(path.join(scratch, 'downloads-'));
      const cdp = await page.createCDPSession();
      const names = new Map(); // the browser's id of a download: its name
      const ended = new Map(); // a download's name: completed or canceled
      const events = new EventEmitter();
      cdp.on('Browser.downloadWillBegin', ({ guid, suggestedFilename }) => names.set(guid, suggestedFilename));
      cdp.on('Browser.downloadProgress', ({ guid, state }) => {
        if (state === 'inProgress') return;
        ended.set(names.get(guid), state);
        events.emit('ended');
      });
      await cdp.send('Browser.setDownloadBehavior', {
        behavior: 'allow',
        downloadPath: folder,
        browserContextId: page.browserContext().id,
        eventsEnabled: true,
      });
      return async (name) => {
        while (!ended.has(name)) await once(events, 'ended');
        if (ended.get(name) !== 'completed') throw new Error(name + ': the download was ' + ended.get(name));
        return fs.readFileSync(path.join(folder, name));
      };
    },
  };
}

// Waits until the page is in the state `want` (its body's data-state:
// loading, ready, running, error).
export const untilState = (page, want) =>
  page.waitForFunction((s) => document.body.dataset.state === s, { timeout: 60000 }, want);

// Types on the screen as a user would: text, or named keys.
export async function typeKeys(page, keys) {
  await page.focus('#screen');
  for (const k of keys) {
    if (/^(Enter|Backspace|Arrow(Left|Right|Up|Down))$/.test(k)) await page.keyboard.press(k);
    else await page.keyboard.type(k, { delay: 10 });
  }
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
