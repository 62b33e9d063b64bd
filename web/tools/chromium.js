// Starts headless Chromium (Debian's package, or CHROMIUM) through
// puppeteer-core, for the page's tests, its benchmark and its screenshot.

import puppeteer from 'puppeteer-core';

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// Chromium will not start its sandbox as root, so only root goes without
// it; containers often have a small /dev/shm.
const ARGS = [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-dev-shm-usage'];

// puppeteer starts the browser in a process group of its own, which a stop
// sent to ours (scripts/test's, Ctrl+C) does not reach, and on SIGTERM or
// SIGHUP it only asks the browser to close, so that a process ended soon
// after leaves the browser running. Here a stop ends this process at once,
// and puppeteer's exit handler kills every browser it started, whole.
const STOPS = { SIGHUP: 1, SIGINT: 2, SIGTERM: 15 };
let stopsHandled = false;

function handleStops() {
  if (stopsHandled) return;
  stopsHandled = true;
  for (const [signal, number] of Object.entries(STOPS)) process.once(signal, () => process.exit(128 + number));
}

export function launchChromium() {
  handleStops();
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ARGS,
    handleSIGINT: false,
    handleSIGTERM: false,
    handleSIGHUP: false,
  });
}
