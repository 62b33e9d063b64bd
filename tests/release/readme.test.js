'use strict';
// README.ja.md follows README.md section by section: the same headings at
// the same levels, in the same order, and in each section the same
// command lines, the same links and the same pictures, so that a section
// added to one without the other, or a command changed in one, shows.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');

const ROOT = path.join(__dirname, '..', '..');

// Each section: its heading level and what the two languages share.
function sections(file) {
  const text = fs.readFileSync(path.join(ROOT, file), 'utf8');
  const out = [];
  let fence = false;
  for (const line of text.split('\n')) {
    if (line.startsWith('```')) fence = !fence;
    const h = !fence && /^(#{1,6}) /.exec(line);
    if (h) {
      out.push({ level: h[1].length, commands: [], links: [] });
      continue;
    }
    const s = out[out.length - 1];
    if (!s) continue;
    // an indented block's command (or path), without what stands to its
    // right in words: a comment, or a description after two spaces
    const cmd = /^ {4}(\S.*?)(?:\s+#.*)?$/.exec(line);
    if (cmd && !line.startsWith('     ')) s.commands.push(cmd[1].split(/\s{2,}/)[0]);
    // the other language's README is the one link that differs
    for (const m of line.matchAll(/\]\(([^)]+)\)/g)) if (!/^README(\.ja)?\.md$/.test(m[1])) s.links.push(m[1]);
  }
  return out;
}

test('README.ja.md has a counterpart for every section of README.md', () => {
  const en = sections('README.md');
  const ja = sections('README.ja.md');
  assert.deepEqual(ja.map((s) => s.level), en.map((s) => s.level), 'the same headings at the same levels');
  en.forEach((s, i) => {
    assert.deepEqual(ja[i].commands, s.commands, 'section ' + (i + 1) + ': the same command lines');
    assert.deepEqual(ja[i].links, s.links, 'section ' + (i + 1) + ': the same links and pictures');
  });
});
