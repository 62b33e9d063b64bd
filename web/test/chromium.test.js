// A process that runs Chromium, stopped as scripts/test and Ctrl+C stop
// it, takes its browser with it: the browser runs in a process group of
// its own, which the stop does not reach.

import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'fs';
import { spawn } from 'child_process';

const LAUNCH = `
import { launchChromium } from ${JSON.stringify(new URL('../tools/chromium.js', import.meta.url).href)};
const browser = await launchChromium();
console.log(browser.process().pid);
setInterval(() => {}, 1000);
`;

// A zombie waiting for init has ended too.
function running(pid) {
  try {
    return !/^\d+ \(.*\) Z/.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

for (const [signal, status] of [
  ['SIGTERM', 143],
  ['SIGINT', 130],
  ['SIGHUP', 129],
]) {
  test(`a ${signal} to the process that started Chromium ends the browser too`, { timeout: 60000 }, async () => {
    const child = spawn(process.execPath, ['--input-type=module', '-e', LAUNCH], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    const ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
    let out = '';
    const pid = await new Promise((resolve, reject) => {
      child.stdout.on('data', (d) => {
        out += d;
        if (out.includes('\n')) resolve(Number(out));
      });
      child.on('exit', () => reject(new Error('ended before its browser started')));
    });
    assert.ok(running(pid));
    child.kill(signal);
    assert.equal(await ended, status);
    // SIGKILL is sent before the exit; the browser's end follows it
    while (running(pid)) await new Promise((resolve) => setImmediate(resolve));
  });
}
