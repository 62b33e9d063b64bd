// Starts headless Chromium (Debian's package, or CHROMIUM) through
// puppeteer-core, for the page's tests, its benchmark and its screenshot.

import puppeteer from 'puppeteer-core';

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// Chromium will not start its sandbox as root, so only root goes without
// it; containers often have a small /dev/shm.
const ARGS = [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-dev-shm-usage'];

export function launchChromium() {
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: ARGS });
}
