'use strict';
// Benchmark of the web page (reported, not tested): time from opening the
// page to data-state="ready" in headless Chromium on localhost, each run in
// a browser of its own with a new profile (empty disk cache, as on a first
// visit), and the bytes the page transfers.
//
//   node web/bench.js [RUNS]      (default 5; run bash scripts/web --build-only first)
// CHROMIUM names the browser (default /usr/bin/chromium).

const fs = require('fs');
const path = require('path');
const { serve } = require('./serve');

const SITE = path.join(__dirname, '..', 'build-web');

// What a fresh clone lacks, each with the command that makes it: one line
// and status 2, before anything starts.
function missing() {
  if (!fs.existsSync(path.join(SITE, 'index.html'))) return 'no site in build-web/; run bash scripts/web --build-only first';
  try {
    require.resolve('puppeteer-core', { paths: [path.join(__dirname, 'test')] });
  } catch {
    return 'the npm packages of web/test/ are not installed; run bash pc98/install-packages.sh web/test first';
  }
  return null;
}

// A new profile each time: an incognito context would keep its cache in
// memory, which holds no entry as large as the emulator.
async function openOnce(url) {
  const { launchChromium } = require('./test/chromium');
  const browser = await launchChromium();
  const version = await browser.version();
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const requests = new Map();
  cdp.on('Network.responseReceived', (e) => requests.set(e.requestId, { url: e.response.url, status: e.response.status, bytes: 0 }));
  cdp.on('Network.loadingFinished', (e) => {
    const r = requests.get(e.requestId);
    if (r) r.bytes = e.encodedDataLength;
  });
  const t0 = process.hrtime.bigint();
  await page.goto(url);
  await page.waitForFunction(() => ['ready', 'error'].includes(document.body.dataset.state), { polling: 10, timeout: 60000 });
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  const state = await page.evaluate(() => document.body.dataset.state);
  await browser.close();
  if (state !== 'ready') throw new Error('the page ended in state ' + state);
  return { ms, version, requests: [...requests.values()] };
}

async function main() {
  const lack = missing();
  if (lack) {
    console.error('bench: ' + lack);
    process.exit(2);
  }
  const runs = Number(process.argv[2] || 5);
  const site = await serve(SITE);
  try {
    const results = [];
    for (let i = 0; i < runs; i++) {
      const r = await openOnce(site.url);
      if (i === 0) console.log('browser: ' + r.version + ', site ' + site.url);
      results.push(r);
      console.log('run ' + (i + 1) + ': ready after ' + r.ms.toFixed(0) + ' ms');
    }
    const times = results.map((r) => r.ms).sort((a, b) => a - b);
    console.log('median: ' + times[Math.floor(times.length / 2)].toFixed(0) + ' ms (goal: 3000 ms or less)');
    const first = results[0].requests;
    const total = first.reduce((sum, r) => sum + r.bytes, 0);
    console.log('transferred: ' + total + ' bytes in ' + first.length + ' responses');
    for (const r of first) console.log('  ' + String(r.status).padEnd(4) + String(r.bytes).padStart(9) + '  ' + r.url.replace(site.url, '/'));
  } finally {
    await site.close();
  }
}

main().catch((err) => {
  console.error(err && err.stack ? err.stack : err);
  process.exit(1);
});
