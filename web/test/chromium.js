'use strict';
// Starts headless Chromium (Debian's package, or CHROMIUM) through
// puppeteer-core, for the page's tests, its benchmark and its screenshot.

const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// Root has no sandbox to offer, and containers often a small /dev/shm.
function launchChromium() {
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: ['--no-sandbox', '--disable-dev-shm-usage'] });
}

module.exports = { launchChromium };
