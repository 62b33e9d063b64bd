'use strict';
// Benchmark of the web page (reported, not tested): time from opening the
// page to data-state="ready" in headless Chromium on localhost, each run in
// a browser of its own with a new profile (empty disk cache, as on a first
// visit), and the bytes the page transfers. Each run also says when the
// page had its files (the last response's end, from the page's resource
// timing): what follows is the emulator's start and boot to the prompt.
// Given several sites (each a folder built by web/build.js, e.g. one of an
// older commit), it opens them in turn, run by run, so that a busy machine
// weighs on each alike.
//
//   node web/bench.js [RUNS] [SITE...]   (default 5, build-web/; run bash scripts/web --build-only first)
// CHROMIUM names the browser (default /usr/bin/chromium).

const fs = require('fs');
const path = require('path');
const { serve } = require('./serve');

const SITE = path.join(__dirname, '..', 'build-web');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// What a fresh clone lacks, each with the command that makes it: one line
// and status 2, before anything starts.
function missing(sites) {
  for (const site of sites) {
    if (!fs.existsSync(path.join(site, 'index.html'))) return 'no site in ' + site + '; run bash scripts/web --build-only first';
  }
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
  const { state, files, ready } = await page.evaluate(() => ({
    state: document.body.dataset.state,
    files: Math.max(...performance.getEntriesByType('resource').map((e) => e.responseEnd)),
    ready: performance.now(),
  }));
  await browser.close();
  if (state !== 'ready') throw new Error('the page ended in state ' + state);
  return { ms, files: ms - (ready - files), version, requests: [...requests.values()] };
}

async function main() {
  const runs = Number(process.argv[2] || 5);
  const dirs = process.argv.length > 3 ? process.argv.slice(3).map((d) => path.resolve(d)) : [SITE];
  const lack = missing(dirs);
  if (lack) {
    console.error('bench: ' + lack);
    process.exit(2);
  }
  const sites = [];
  try {
    for (const dir of dirs) sites.push({ dir, server: await serve(dir), results: [] });
    for (let i = 0; i < runs; i++) {
      for (const site of sites) {
        const r = await openOnce(site.server.url);
        if (i === 0 && site === sites[0]) console.log('browser: ' + r.version);
        site.results.push(r);
        console.log(site.dir + ' run ' + (i + 1) + ': ready after ' + r.ms.toFixed(0) + ' ms, its files after ' + r.files.toFixed(0) + ' ms');
      }
    }
    for (const { dir, server, results } of sites) {
      console.log(dir + ' (' + server.url + ')');
      const ms = median(results.map((r) => r.ms));
      const files = median(results.map((r) => r.files));
      console.log('  median: ready after ' + ms.toFixed(0) + ' ms (goal: 1500 ms or less), its files after ' + files.toFixed(0) + ' ms');
      const first = results[0].requests;
      const total = first.reduce((sum, r) => sum + r.bytes, 0);
      console.log('  transferred: ' + total + ' bytes in ' + first.length + ' responses (goal: 2.3 MB or less)');
      for (const r of first) console.log('    ' + String(r.status).padEnd(4) + String(r.bytes).padStart(9) + '  ' + r.url.replace(server.url, '/'));
    }
  } finally {
    for (const site of sites) await site.server.close();
  }
}

main().catch((err) => {
  console.error(err && err.stack ? err.stack : err);
  process.exit(1);
});
