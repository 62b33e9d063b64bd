'use strict';
// README.ja.md follows README.md section by section: the same headings at
// the same levels, in the same order, and in each section the same
// command lines, the same links and the same pictures, so that a section
// added to one without the other, or a command changed in one, shows.
// README.ja.md breaks its lines between phrases, as the Japanese manual
// does: a renderer joins the lines of a paragraph with a space, which
// inside a word splits it.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { brokenPhrases } = require('./manual-text');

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
  assert.deepEqual(
    ja.map((s) => s.level),
    en.map((s) => s.level),
    'the same headings at the same levels',
  );
  en.forEach((s, i) => {
    assert.deepEqual(ja[i].commands, s.commands, 'section ' + (i + 1) + ': the same command lines');
    assert.deepEqual(ja[i].links, s.links, 'section ' + (i + 1) + ': the same links and pictures');
  });
});

test('README.ja.md breaks lines between phrases, never inside a word', () => {
  const ls = fs.readFileSync(path.join(ROOT, 'README.ja.md'), 'utf8').split('\n');
  // paragraphs and list items: not a code block, a table or a heading
  let fence = false;
  const prose = ls.map((l) => {
    if (l.startsWith('```')) fence = !fence;
    return !fence && !/^( {4}|\||#)/.test(l) && /[ぁ-んァ-ヶ一-龠]/.test(l);
  });
  // A break after ASCII text stands for the space that the README puts
  // between ASCII and Japanese anyway.
  const faults = brokenPhrases(ls, (i) => prose[i] === true)
    .filter((f) => !/[\x00-\x7f]$/.test(f.text))
    .map((f) => 'README.ja.md:' + f.line + ': ' + f.what + ': ' + f.text);
  assert.deepEqual(faults, []);
});
