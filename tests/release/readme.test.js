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
const { commands } = require('../../e2e/lib/commands');
const { skip } = require('../../pc98/scrsel');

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

// The users' table of commands, "| `n` | 24 kHz | graphics 640×400, ... |
// the extended CRT BIOS |", against the program's command list: every
// command in its order, and for a mode command its scan rate, what it sets
// and what it needs, in each language's words.
const colours = (m) => (m.colours === 256 ? '256' : '8/16');
const WORDS = {
  'README.md': {
    scan: (khz) => khz + ' kHz',
    mode: (m) =>
      `graphics ${m.width}×${m.height}, ${colours(m)} colours, text 80×${m.lines}` +
      (m.byDriver ? " (TT-API's extended mode)" : ''),
    needs: {
      bios: 'the extended CRT BIOS',
      'bios tt': 'the extended CRT BIOS; TT-API for 30 lines',
      'bios 256': 'the extended CRT BIOS, 0000:045Ch nonzero',
    },
  },
  'README.ja.md': {
    scan: (khz) => khz + 'kHz',
    mode: (m) =>
      `グラフィック ${m.width}×${m.height}、${colours(m)} 色、テキスト 80×${m.lines}` +
      (m.byDriver ? '（TT-API の拡張モード）' : ''),
    needs: {
      bios: '拡張 CRT-BIOS',
      'bios tt': '拡張 CRT-BIOS、30 行には TT-API も',
      'bios 256': '拡張 CRT-BIOS と、0000:045Ch が 0 以外',
    },
  },
};
for (const [file, words] of Object.entries(WORDS)) {
  test(file + ": the table of commands is the program's command list", { skip }, () => {
    const rows = fs
      .readFileSync(path.join(ROOT, file), 'utf8')
      .split('\n')
      .flatMap((l) => {
        const m = /^\| `(.)` \|(.*)\|$/.exec(l);
        return m ? [{ letter: m[1], cells: m[2].split('|').map((c) => c.trim()) }] : [];
      });
    const list = commands();
    assert.deepEqual(
      rows.map((r) => r.letter),
      list.map((c) => c.letter),
      'the same letters in the same order',
    );
    list.forEach((c, i) => {
      const want = c.mode
        ? [words.scan(c.khz), words.mode(c.mode), words.needs[c.needs.join(' ')]]
        : ['', rows[i].cells[1], ''];
      assert.deepEqual(rows[i].cells, want, c.letter);
    });
  });
}
