// Benchmark of the web page (reported, not tested): time from opening the
// page to data-state="ready" in headless Chromium on localhost, each run in
// a browser of its own with a new profile (empty disk cache, as on a first
// visit), and the bytes the page transfers. Each run is a pair: the page
// as it is, and the page without the trace panel (its files refused, in
// turns first or second); the page as it is then runs v and i, and the
// time from each exit status on screen to its trace's verdict on screen
// is measured (the goal: 50 ms). Each run also says when the page had its
// files (the last response's end, from the page's resource timing): what
// follows is the emulator's start and boot to the prompt. Each run opens
// the reference too: a bare page that boots the same PC-98 with the
// emulators package alone (its own fetch of the emulator, nothing else
// loaded, served as the site is), to the same prompt (the goal: the page
// ready within 1.08 times its time, paired). The time from a click on v
// and on i to its exit status on screen is measured too. Given another
// site (a folder built by build.js, e.g. of an older commit), each run
// opens that too and clicks there, so that a busy machine weighs on both
// alike (the goal: a click on v to its status in half the time).
//
//   node web/tools/bench.js [RUNS] [OTHER_SITE]   (default 5; run bash scripts/web --build-only first)
// CHROMIUM names the browser (default /usr/bin/chromium).

import fs from 'fs';
import os from 'os';
import path from 'path';
import { createRequire } from 'module';
import { fileURLToPath } from 'url';
import { serve } from './serve.js';

const SITE = fileURLToPath(new URL('../../build-web', import.meta.url));

// What a fresh clone lacks, each with the command that makes it: one line
// and status 2, before anything starts.
function missing(other) {
  if (!fs.existsSync(path.join(SITE, 'index.html')))
    return 'no site in build-web/; run bash scripts/web --build-only first';
  if (other && !fs.existsSync(path.join(other, 'index.html'))) return 'no site in ' + other;
  try {
    createRequire(import.meta.url).resolve('puppeteer-core');
  } catch {
    return 'the npm packages of web/ are not installed; run bash scripts/install-packages web first';
  }
  return null;
}

// A new profile each time: an incognito context would keep its cache in
// memory, which holds no entry as large as the emulator.
const PANEL_FILES =
  /\/(scrsel(\.[0-9a-f]{16})?\.wasm|simulator\.js|trace-panel\.js|trace-sync\.js|machines(\.[0-9a-f]{16})?\.json)$/;

// The reference: the emulator, its configuration and the DOS programs
// (the site's dos/ files) under their own names (as the emulators package
// fetches them), beside a page that only boots them as app.js does, with
// no driver stand-in.
const barePage = (dosNames) => `<!doctype html>
<meta charset="utf-8">
<title>The emulators package alone</title>
<body data-state="loading">
<script src="emulators/emulators.js"></script>
<script type="module">
  import { pc98Conf } from './pc98-conf.js';
  const NAMES = ${JSON.stringify(dosNames)};
  const autoexec = ['@echo off', 'mount c . > NUL', 'c:', 'EXITRC.COM > NUL', 'cls', 'echo @@READY@@ > NUL'];
  const files = await Promise.all(
    NAMES.map(async (path) => ({ path, contents: new Uint8Array(await (await fetch('dos/' + path)).arrayBuffer()) })),
  );
  emulators.pathPrefix = 'emulators/';
  const ci = await emulators.dosboxXJspiWorker([pc98Conf({ autoexec }), ...files]);
  let echo = '';
  await new Promise((resolve) => ci.events().onStdout((text) => (echo += text).includes('@@READY@@') && resolve()));
  while ((await ci.getRunningProgram()) !== 'COMMAND') await new Promise((resolve) => setTimeout(resolve, 50));
  document.body.dataset.state = 'ready';
</script>
`;

// Makes the reference's folder from the site: each file the site names by
// its hash under its own name, with its compressed copies.
function bareSite(site, out) {
  const names = JSON.parse(/= (\{[^]*\});/.exec(fs.readFileSync(path.join(site, 'files.js'), 'utf8'))[1]);
  fs.rmSync(out, { recursive: true, force: true });
  for (const [name, from] of [...Object.entries(names), ['pc98-conf.js', 'pc98-conf.js']]) {
    fs.mkdirSync(path.dirname(path.join(out, name)), { recursive: true });
    for (const copy of ['', '.br', '.gz']) {
      if (fs.existsSync(path.join(site, from + copy)))
        fs.copyFileSync(path.join(site, from + copy), path.join(out, name + copy));
    }
  }
  const dos = Object.keys(names).filter((name) => name.startsWith('dos/'));
  fs.writeFileSync(path.join(out, 'index.html'), barePage(dos.map((name) => name.slice('dos/'.length))));
  return out;
}

// In the page: the moment each exit status and each trace verdict is
// shown, from a MutationObserver set before the page's scripts run.
function watchPanel() {
  const shownAt = (globalThis.shownAt = []);
  new MutationObserver(() => {
    const exit = document.querySelector('#exits li output');
    const block = document.querySelector('#trace .trace-block:last-child');
    const now = performance.now();
    if (exit && exit.textContent !== '' && !shownAt.some((s) => s.exit === exit)) shownAt.push({ exit, exitAt: now });
    const last = shownAt[shownAt.length - 1];
    if (last && !last.traceAt && block && ['agree', 'mismatch', 'no-exit'].includes(block.dataset.verdict))
      last.traceAt = now;
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
}

async function openOnce(url, { panel = true, commands = [] } = {}) {
  const { launchChromium } = await import('./chromium.js');
  const browser = await launchChromium();
  const version = await browser.version();
  const page = await browser.newPage();
  await page.setRequestInterception(true);
  page.on('request', (req) => (!panel && PANEL_FILES.test(new URL(req.url()).pathname) ? req.abort() : req.continue()));
  await page.evaluateOnNewDocument(`(${watchPanel})()`);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const requests = new Map();
  cdp.on('Network.responseReceived', (e) =>
    requests.set(e.requestId, { url: e.response.url, status: e.response.status, bytes: 0 }),
  );
  cdp.on('Network.loadingFinished', (e) => {
    const r = requests.get(e.requestId);
    if (r) r.bytes = e.encodedDataLength;
  });
  const t0 = process.hrtime.bigint();
  await page.goto(url);
  await page.waitForFunction(() => ['ready', 'error'].includes(document.body.dataset.state), {
    polling: 10,
    timeout: 60000,
  });
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  const { state, files, ready } = await page.evaluate(() => ({
    state: document.body.dataset.state,
    files: Math.max(...performance.getEntriesByType('resource').map((e) => e.responseEnd)),
    ready: performance.now(),
  }));
  if (state !== 'ready') throw new Error('the page ended in state ' + state);
  const traceMs = [];
  const clickMs = [];
  for (const [i, letter] of commands.entries()) {
    const clickAt = await page.evaluate((l) => {
      const at = performance.now();
      document.querySelector('[data-command="' + l + '"]').click();
      return at;
    }, letter);
    await page.waitForFunction(
      (n) =>
        document.body.dataset.state === 'ready' && globalThis.shownAt.length === n && globalThis.shownAt[n - 1].traceAt,
      { polling: 10, timeout: 60000 },
      i + 1,
    );
    const shown = await page.evaluate((n) => globalThis.shownAt[n], i);
    traceMs.push(shown.traceAt - shown.exitAt);
    clickMs.push(shown.exitAt - clickAt);
  }
  await browser.close();
  return { ms, files: ms - (ready - files), version, requests: [...requests.values()], traceMs, clickMs };
}

const USAGE = 'usage: node web/tools/bench.js [RUNS] [OTHER_SITE]   (RUNS a whole number, default 5)';

// -h and --help: the usage, and nothing run; anything else that is not
// RUNS and OTHER_SITE: the usage and status 2.
function checkArgs(args) {
  if (args[0] === '-h' || args[0] === '--help') {
    console.log(
      USAGE +
        '\nTimes the page in build-web/ to ready in headless Chromium, pairs it with the page\nwithout its trace panel, and counts the bytes it transfers.\n  -h, --help  print this and exit',
    );
    process.exit(0);
  }
  const option = args.find((a) => a.startsWith('-'));
  const runs = Number(args[0] ?? 5);
  if (option || args.length > 2 || !Number.isInteger(runs) || runs < 1) {
    console.error(
      'bench: ' + (option ? 'unknown option ' + option : 'RUNS is a whole number, 1 or more') + '; ' + USAGE,
    );
    process.exit(2);
  }
}

async function main() {
  checkArgs(process.argv.slice(2));
  const otherDir = process.argv[3] && path.resolve(process.argv[3]);
  const lack = missing(otherDir);
  if (lack) {
    console.error('bench: ' + lack);
    process.exit(2);
  }
  const runs = Number(process.argv[2] || 5);
  const site = await serve(SITE);
  const other = otherDir && (await serve(otherDir));
  const bareDir = bareSite(SITE, fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-bare-')));
  const reference = await serve(bareDir);
  try {
    const results = [];
    const without = [];
    const bares = [];
    const others = [];
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    for (let i = 0; i < runs; i++) {
      const open = {
        full: () => openOnce(site.url, { commands: ['v', 'i'] }),
        without: () => openOnce(site.url, { panel: false }),
        reference: () => openOnce(reference.url, { panel: false }),
      };
      // in turns first and last
      const got = {};
      for (const which of i % 2 ? ['full', 'without', 'reference'] : ['reference', 'without', 'full'])
        got[which] = await open[which]();
      const { full: r, without: b, reference: ref } = got;
      if (i === 0) console.log('browser: ' + r.version + ', site ' + site.url);
      results.push(r);
      without.push(b);
      bares.push(ref);
      console.log(
        `run ${i + 1}: ready after ${r.ms.toFixed(0)} ms (its files after ${r.files.toFixed(0)} ms), the emulator alone ${ref.ms.toFixed(0)} ms (${(r.ms / ref.ms).toFixed(2)}x), without the panel ${b.ms.toFixed(0)} ms; exit status after the click: v ${r.clickMs[0].toFixed(0)} ms, i ${r.clickMs[1].toFixed(0)} ms; trace after exit status: v ${r.traceMs[0].toFixed(1)} ms, i ${r.traceMs[1].toFixed(1)} ms`,
      );
      if (other) {
        const o = await openOnce(other.url, { commands: ['v', 'i'] });
        others.push(o);
        console.log(
          `  ${otherDir}: ready after ${o.ms.toFixed(0)} ms (its files after ${o.files.toFixed(0)} ms); exit status after the click: v ${o.clickMs[0].toFixed(0)} ms`,
        );
      }
    }
    const times = results.map((r) => r.ms);
    console.log(
      'median: ' +
        median(times).toFixed(0) +
        ' ms, its files after ' +
        median(results.map((r) => r.files)).toFixed(0) +
        ' ms (goal: 1500 ms or less)',
    );
    if (other) {
      const bytes = others[0].requests.reduce((sum, r) => sum + r.bytes, 0);
      console.log(
        `${otherDir}: median ${median(others.map((o) => o.ms)).toFixed(0)} ms, its files after ${median(others.map((o) => o.files)).toFixed(0)} ms; ${bytes} bytes in ${others[0].requests.length} responses`,
      );
    }
    const ratios = results.map((r, i) => r.ms / bares[i].ms);
    console.log(
      `the emulator alone: median ${median(bares.map((r) => r.ms)).toFixed(0)} ms; the page's time over its pair's: median ${median(ratios).toFixed(2)}x, ${ratios.filter((x) => x <= 1.08).length} of ${runs} pairs within 1.08x (goal: 1.08x or less)`,
    );
    const clicks = results.map((r) => r.clickMs[0]);
    console.log(
      `exit status after a click on v: median ${median(clicks).toFixed(0)} ms` +
        (other
          ? `; ${otherDir}: median ${median(others.map((o) => o.clickMs[0])).toFixed(0)} ms, paired ratio median ${median(clicks.map((c, i) => c / others[i].clickMs[0])).toFixed(2)} (goal: 0.5 or less)`
          : ''),
    );
    const diffs = results.map((r, i) => r.ms - without[i].ms);
    console.log(
      `without the panel: median ${median(without.map((r) => r.ms)).toFixed(0)} ms; paired difference (with - without): median ${median(diffs).toFixed(0)} ms, ${diffs.filter((d) => d <= 0).length} of ${runs} pairs no slower (goal: no worse)`,
    );
    const trace = results.flatMap((r) => r.traceMs);
    console.log(
      `trace verdict after exit status: median ${median(trace).toFixed(1)} ms, most ${Math.max(...trace).toFixed(1)} ms over ${trace.length} commands (goal: 50 ms)`,
    );
    const first = results[0].requests;
    const total = first.reduce((sum, r) => sum + r.bytes, 0);
    console.log('transferred: ' + total + ' bytes in ' + first.length + ' responses (goal: 2.3 MB or less)');
    for (const r of first)
      console.log(
        '  ' + String(r.status).padEnd(4) + String(r.bytes).padStart(9) + '  ' + r.url.replace(site.url, '/'),
      );
  } finally {
    await site.close();
    await other?.close();
    await reference.close();
    fs.rmSync(bareDir, { recursive: true, force: true });
  }
}

main().catch((err) => {
  console.error(err && err.stack ? err.stack : err);
  process.exit(1);
});
