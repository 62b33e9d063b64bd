'use strict';
// One word for each thing across what a user reads: the manuals, the
// READMEs and the page's own texts. Each row is a thing, the term they use
// for it, and the words that would name it a second way. A button may carry
// the term's short form as its whole text (液晶 for 液晶ディスプレイ).

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { ROOT } = require('./manual-text');

// thing, language, term, the other words for it
const TERMS = [
  ['an LCD monitor', 'ja', '液晶ディスプレイ', /液晶(?!ディスプレイ)/g],
  ['a monitor', 'ja', 'ディスプレイ', /モニタ/g],
  ['a multi-sync monitor', 'ja', 'マルチスキャン', /マルチシンク/g],
  ['only', 'ja', 'だけ', /のみ/g],
  ['the PC-98 itself', 'ja', '本体', /機械/g],
  ['a nonzero byte', 'ja', '0 以外', /0 でない/g],
  ['the simulated PC-9821', 'ja', 'シミュレータの', /模擬の/g],
  ['an LCD monitor', 'en', 'LCD monitor', /\bLCD\b(?! monitor)/g],
  ['a multi-sync monitor', 'en', 'multi-sync (24 kHz and 31 kHz)', /multi-?scan|multisync|\(24 and 31 kHz\)/gi],
];

// The page as it is shipped: its HTML and its modules.
function pageFiles(dir = path.join(ROOT, 'web', 'page')) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) return pageFiles(p);
    return /\.(html|js)$/.test(e.name) ? [p] : [];
  });
}

// Each text with the languages it is read in; a README or the page holds
// both. A short form standing whole as a text of the page is a button's.
const SHORT = /(?<=[>'"`])(?:液晶|LCD)(?=[<'"`])/g;
function texts() {
  const read = (f) => fs.readFileSync(path.join(ROOT, f), 'utf8');
  return [
    ['docs/manual/ja.txt', ['ja'], read('docs/manual/ja.txt')],
    ['docs/manual/en.txt', ['en'], read('docs/manual/en.txt').replace(/「[^」]*」/g, '')],
    ['README.ja.md', ['ja'], read('README.ja.md')],
    ['README.md', ['en'], read('README.md')],
    ...pageFiles().map((f) => [path.relative(ROOT, f), ['ja', 'en'], fs.readFileSync(f, 'utf8').replace(SHORT, '')]),
  ];
}

test('one term for each thing in the manuals, the READMEs and the page', () => {
  const faults = [];
  for (const [file, langs, text] of texts()) {
    const ls = text.split('\n');
    for (const [thing, lang, term, other] of TERMS) {
      if (!langs.includes(lang)) continue;
      ls.forEach((l, i) => {
        for (const m of l.matchAll(other))
          faults.push(
            file +
              ':' +
              (i + 1) +
              ': "' +
              m[0] +
              '" for ' +
              thing +
              ', where the texts say "' +
              term +
              '": ' +
              l.trim(),
          );
      });
    }
  }
  assert.deepEqual(faults, []);
});

test("the page's texts are read: the page names the monitors", () => {
  const page = texts().filter(([file]) => file.startsWith('web/'));
  assert.ok(
    page.some(([, , t]) => t.includes('液晶ディスプレイ') && t.includes('LCD monitor')),
    "the page's texts name the LCD monitor",
  );
});
