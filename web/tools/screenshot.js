// Takes the README's picture of the whole page: SCRSEL v, then SCRSEL i,
// in headless Chromium. The page's Japanese text needs a Japanese font
// (scripts/setup installs Debian's fonts-ipafont-gothic).
//
//   node web/tools/screenshot.js [OUT]   (default docs/web.png; run bash scripts/web --build-only first)

import path from 'path';
import { fileURLToPath } from 'url';
import { serve } from './serve.js';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const SITE = path.join(ROOT, 'build-web');
const OUT = path.resolve(process.argv[2] || path.join(ROOT, 'docs', 'web.png'));
const USAGE = 'usage: node web/tools/screenshot.js [OUT]';

async function main() {
  const arg = process.argv[2];
  if (arg === '-h' || arg === '--help') {
    console.log(
      USAGE +
        '\nTakes the picture of the page after SCRSEL v and SCRSEL i (default docs/web.png).\n  -h, --help  print this and exit',
    );
    return;
  }
  if (arg?.startsWith('-') || process.argv.length > 3) {
    console.error('screenshot: ' + (arg.startsWith('-') ? 'unknown option ' + arg : 'one file at most') + '; ' + USAGE);
    process.exit(2);
  }
  // the browser's npm package only now, so that -h needs none
  const { launchChromium } = await import('./chromium.js');
  const site = await serve(SITE);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(site.url);
    const ready = () => page.waitForFunction(() => document.body.dataset.state === 'ready', { timeout: 60000 });
    await ready();
    const letters = ['v', 'i'];
    for (const letter of letters) {
      await page.click('[data-command="' + letter + '"]');
      await ready();
    }
    // the trace panel's verdict on each, which may come after the prompt
    await page.waitForFunction(
      (count) => {
        const blocks = document.querySelectorAll('#trace .trace-block');
        return blocks.length === count && [...blocks].every((b) => b.dataset.verdict !== 'waiting');
      },
      { timeout: 60000 },
      letters.length,
    );
    await page.screenshot({ path: OUT, fullPage: true });
    console.log(OUT);
  } finally {
    await browser.close();
    await site.close();
  }
}

main().catch((err) => {
  console.error(err && err.stack ? err.stack : err);
  process.exit(1);
});
