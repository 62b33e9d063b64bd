// The page's modulepreload links name exactly the modules that app.js
// reaches through its imports (static ones and import()), so that the
// browser fetches all of them at once and nothing it never loads. A module
// that the build writes or copies beside the page (command-list.js,
// files.js, exit-mark.js, pc98-conf.js) imports nothing of the page's.

import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'fs';
import path from 'path';

const PAGE = path.join(import.meta.dirname, '..', 'page');
const IMPORT = /(?:^import\s[^;]*?from\s*|\bimport\()\s*'\.\/([\w.-]+\.js)'/gm;

function reached(entry) {
  const seen = new Set();
  const visit = (name) => {
    const file = path.join(PAGE, name);
    if (!fs.existsSync(file)) return;
    for (const [, imported] of fs.readFileSync(file, 'utf8').matchAll(IMPORT)) {
      if (seen.has(imported)) continue;
      seen.add(imported);
      visit(imported);
    }
  };
  visit(entry);
  return seen;
}

test('the page preloads every module app.js imports, and only those', () => {
  const html = fs.readFileSync(path.join(PAGE, 'index.html'), 'utf8');
  const preloaded = [...html.matchAll(/<link rel="modulepreload" href="([^"]+)">/g)].map((m) => m[1]);
  assert.equal(new Set(preloaded).size, preloaded.length, 'a module preloaded twice');
  assert.deepEqual(preloaded.toSorted(), [...reached('app.js')].toSorted());
});
