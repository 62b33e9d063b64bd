// The SCRSEL page in real headless Chromium, served from a local server as
// scripts/web serves it. What the page's screen shows is compared, text
// row by text row, with what the Node runner's DOSBox-X (pc98/runner.js) draws for the
// same commands; the program's texts come from tests/expect/. CHROMIUM
// names the browser (default /usr/bin/chromium); SCRSEL_COM the program
// (default build-dos/SCRSEL.COM).

import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'fs';
import path from 'path';
import { PNG } from 'pngjs';
import runner from '../../pc98/runner.js';
import e2eExpect from '../../e2e/lib/expect.js';
import e2eCommands from '../../e2e/lib/commands.js';
import manualText from '../../tests/release/manual-text.js';
import { commandTable } from '../page/commands.js';
import { MONITORS } from '../page/state.js';
import { SCRSEL, exitList, pageSite, typeKeys, untilState } from './site.js';

const { runDos } = runner;
const { expect, helpCommands } = e2eExpect;
// the page's table, as it makes it from the program's command list
const LIST = e2eCommands.commands();
const COMMANDS = commandTable(LIST);

const { describe } = test;
const T = { timeout: 120000 };
const ROW = 16; // pixels per text row, 25 or 30 rows alike
const FRAME_WAIT_MS = 30000;

const { openPage, readyPage, downloads } = pageSite({ width: 1280, height: 900 });

const state = (page) => page.evaluate(() => document.body.dataset.state);
const shown = (page, selector) => page.$eval(selector, (el) => el.checkVisibility());
// The machine's scan rate, the monitor chosen and whether it is dark.
const picture = (page) => page.evaluate(() => ['khz', 'monitor', 'dark'].map((k) => document.body.dataset[k]));
const untilPicture = (page, want) =>
  page.waitForFunction(
    (w) => ['khz', 'monitor', 'dark'].every((k, i) => document.body.dataset[k] === w[i]),
    { timeout: 60000 },
    want,
  );
// The dark screen's lines that are shown: [class, the monitor they are for].
const darkLines = (page) =>
  page.$$eval('.dark p', (ps) => ps.filter((p) => p.checkVisibility()).map((p) => [p.className, p.dataset.for]));

async function command(page, letter) {
  await page.click('[data-command="' + letter + '"]');
  await untilState(page, 'ready');
}

async function canvasFrame(page) {
  const url = await page.$eval('#screen', (c) => c.toDataURL('image/png'));
  const png = PNG.sync.read(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
  return { width: png.width, height: png.height, rgba: png.data };
}

const canvasSize = (page) => page.$eval('#screen', (c) => [c.width, c.height]);

// Whether text row rx of frame x and row ry of frame y hold the same
// pixels (RGB).
function sameRow(x, rx, y, ry) {
  const stride = x.width * 4 * ROW;
  if (y.width !== x.width || (ry + 1) * stride > y.rgba.length) return false;
  for (let i = 0; i < stride; i++) {
    if ((i & 3) !== 3 && x.rgba[rx * stride + i] !== y.rgba[ry * stride + i]) return false;
  }
  return true;
}

const showsRowsAt = (ref, frame, at) => ref.lines.every((_, r) => sameRow(ref, r, frame, at + r));

// SCRSEL in the Node runner on a cleared screen: its frame and text.
// `shows` gives other lines to run in place of SCRSEL.
async function reference({ egc = true, drivers = [], args, shows = [{ exec: 'SCRSEL.COM', args, id: 'cmd' }] }) {
  const r = await runDos({
    egc,
    files: { 'SCRSEL.COM': SCRSEL },
    steps: [...drivers.map((d) => d + ' > NUL'), 'cls', ...shows, { snap: 'screen' }],
  });
  const snap = r.snaps.screen;
  const lines = snap.text.replace(/\n+$/, '').split('\n');
  return { width: snap.width, height: snap.height, rgba: snap.rgba, lines };
}

// Where the reference's rows stand on the page's screen, as a text row
// index (the page's screen also shows the typed command line and the
// prompt). The last frame can follow the prompt by a moment, a long one
// on a loaded machine: the frames are read until they show the rows, for
// at most FRAME_WAIT_MS, which only bounds a failure.
async function rowOf(page, ref) {
  let frame;
  for (const end = Date.now() + FRAME_WAIT_MS; Date.now() < end; await new Promise((r) => setTimeout(r, 100))) {
    frame = await canvasFrame(page);
    assert.deepEqual([frame.width, frame.height], [ref.width, ref.height], 'frame size');
    for (let at = 0; at + ref.lines.length <= frame.height / ROW; at++) if (showsRowsAt(ref, frame, at)) return at;
  }
  assert.fail('the page does not show these rows as DOSBox-X draws them:\n' + ref.lines.join('\n'));
}

// Each button in the group of its scan rate, in the table's order there.
const BUTTONS = [24, 31, null].flatMap((scan) =>
  COMMANDS.filter((c) => c.scan === scan).map((c) => [c.letter, String(scan ?? '')]),
);

// The page's table against what the user reads elsewhere: the help
// screen (tests/expect/help.txt) for the letters and the modes, the
// manual's table of commands by scan rate for what each needs.
test("the page's command table: the help screen's letters and modes, the manual's needs", () => {
  const help = helpCommands();
  assert.deepEqual(
    COMMANDS.map((c) => c.letter),
    help.map((h) => h.letter),
  );
  const manual = Object.fromEntries(manualText.scanTable(manualText.manual('en')).map((r) => [r.letter, r]));
  for (const [i, { letter, mode }] of help.entries()) {
    const row = COMMANDS[i];
    if (!mode) {
      assert.deepEqual([row.scan, row.needs], [null, []], letter);
      continue;
    }
    const { width, height, lines, khz: kHz } = mode;
    const c = mode.colours === 256 ? '256' : '8/16';
    assert.equal(row.scan, Number(kHz), letter);
    const { rate, extended, colour256, ttApi } = manual[letter];
    assert.equal(rate, row.scan, letter + ": the manual's scan rate");
    assert.deepEqual(
      ['bios', '256', 'tt'].map((n) => row.needs.includes(n)),
      [extended, colour256, ttApi],
      letter + ': needs, as the manual gives them',
    );
    for (const part of [width + '×' + height, c + ' colours', 'text 80×' + lines, kHz + ' kHz'])
      assert.ok(row.what.en.includes(part), letter + ': ' + part);
    for (const part of [width + '×' + height, c + ' 色', '80×' + lines, kHz + 'kHz'])
      assert.ok(row.what.ja.includes(part), letter + ': ' + part);
    if (ttApi)
      assert.match(row.need.en + row.need.ja, /TT-API.*TT-API/, letter + ': says TT-API is needed, in both languages');
  }
});

// The commands that ask TT-API for its standard mode before they check the
// machine: their buttons and the note on a machine without the extended
// CRT BIOS say so, and no other command's.
test('the page names the commands that ask TT-API first', () => {
  const first = LIST.filter((c) => c.ttApiFirst).map((c) => c.letter);
  assert.ok(first.length > 0);
  for (const row of COMMANDS.filter((r) => r.need))
    assert.equal(/TT-API を標準モード/.test(row.need.ja), first.includes(row.letter), row.letter);
  const html = fs.readFileSync(path.join(import.meta.dirname, '..', 'page', 'index.html'), 'utf8');
  const note = /<p data-note="no-bios"[^>]*>([\s\S]*?)<\/p>/.exec(html)[1];
  assert.deepEqual(/ただし (.+?) は、断る前に TT-API/.exec(note)?.[1].split('、'), first, 'ja');
  assert.deepEqual(/except that (.+?) has already set TT-API/.exec(note)?.[1].split(', '), first, 'en');
});

// Each "SCRSEL X Enter" of the page's way back from a dark screen, with
// the scan rate named after it, in both languages.
test('the way back from a dark screen: each letter sets the scan rate the page names', () => {
  const hazard = /<p class="hazard">([\s\S]*?)<\/p>/.exec(
    fs.readFileSync(path.join(import.meta.dirname, '..', 'page', 'index.html'), 'utf8'),
  )[1];
  for (const lang of ['ja', 'en']) {
    const text = new RegExp('<span lang="' + lang + '">([^<]*)</span>').exec(hazard)[1];
    const ways = [...text.matchAll(/SCRSEL ([A-Za-z]) Enter.*?\b(24|31) ?kHz/g)];
    assert.deepEqual(ways.map((w) => Number(w[2])).sort(), [24, 31], lang + ': a way back to each rate');
    for (const [way, letter, kHz] of ways)
      assert.equal(COMMANDS.find((c) => c.letter === letter.toLowerCase())?.scan, Number(kHz), lang + ': ' + way);
  }
});

// The lines on a dark screen: the way back that each monitor's line gives
// sets a scan rate that monitor shows, in both languages.
test("the way back from each monitor's dark screen sets a scan rate it shows", () => {
  const html = fs.readFileSync(path.join(import.meta.dirname, '..', 'page', 'index.html'), 'utf8');
  const ways = [...html.matchAll(/<p data-for="(\w+)" class="way-back">([\s\S]*?)<\/p>/g)];
  assert.deepEqual(ways.map((w) => w[1]).sort(), ['crt', 'lcd']);
  for (const [, monitor, text] of ways) {
    const shows = MONITORS[monitor];
    for (const lang of ['ja', 'en']) {
      const [way, letter, kHz] = /SCRSEL ([A-Z]) Enter.*?\b(24|31) ?kHz/.exec(
        new RegExp('<span lang="' + lang + '">([^<]*)</span>').exec(text)[1],
      );
      assert.equal(
        COMMANDS.find((c) => c.letter === letter.toLowerCase()).scan,
        Number(kHz),
        monitor + ', ' + lang + ': ' + way,
      );
      assert.ok(shows.includes(Number(kHz)), monitor + ', ' + lang + ': ' + way);
    }
  }
});

// The tests below each open a page of their own (openPage) and share
// nothing else but the browser and the site, so they run side by side;
// each waits for the page's state, never for a time.
describe('the page in Chromium', { concurrency: true }, () => {
  test('loads until ready; v gives 640x480 and n 640x400; PNG of the current frame', T, async () => {
    let saved;
    const page = await openPage(async (p) => (saved = await downloads(p)));
    assert.equal(await state(page), 'loading');
    await untilState(page, 'ready');
    assert.deepEqual(await picture(page), ['24', 'multi', 'no'], 'a 24 kHz boot, on a multi-sync monitor to start');
    assert.equal(await page.$eval('[name="monitor"]:checked', (r) => r.value), 'multi');
    // The server sends the emulator compressed, whose length the page cannot
    // know: its bar is then indeterminate, and full otherwise.
    assert.equal(
      await page.$eval('#progress', (p) => !p.hasAttribute('value') || (p.value === p.max && p.max > 7e6)),
      true,
      'progress bar full',
    );
    assert.deepEqual(
      await page.$$eval('[data-command]', (buttons) =>
        buttons.map((b) => [b.dataset.command, b.closest('.buttons').dataset.scan, b.disabled]),
      ),
      BUTTONS.map((b) => [...b, false]),
    );

    // The cursor blinks: each row of the PNG is the screen's row from some
    // moment of its saving. The screen is read before, while and after it is
    // saved, since on a loaded machine the saving may outlast a blink.
    const savePng = async (name) => {
      const frames = [await canvasFrame(page)];
      await page.click('#save');
      let done = false;
      const file = saved(name).finally(() => (done = true));
      while (!done) frames.push(await canvasFrame(page));
      const { width, height, data } = PNG.sync.read(await file);
      const png = { width, height, rgba: data };
      const after = await canvasFrame(page);
      frames.push(after);
      assert.deepEqual([png.width, png.height], [after.width, after.height], name);
      for (let r = 0; r < png.height / ROW; r++) {
        assert.ok(
          frames.some((frame) => sameRow(png, r, frame, r)),
          name + ': text row ' + r,
        );
      }
      return [png.width, png.height];
    };

    for (const [letter, size] of [
      ['v', [640, 480]],
      ['n', [640, 400]],
    ]) {
      await page.click('[data-command="' + letter + '"]');
      assert.deepEqual(
        await page.evaluate(() => [
          document.body.dataset.state,
          [...document.querySelectorAll('[data-command]')].every((b) => b.disabled),
        ]),
        ['running', true],
        letter + ': buttons wait while the command runs',
      );
      await untilState(page, 'ready');
      assert.deepEqual(
        await picture(page),
        [String(COMMANDS.find((c) => c.letter === letter).scan), 'multi', 'no'],
        letter + ': never dark',
      );
      assert.deepEqual(await canvasSize(page), size, letter);
      assert.equal(await page.$eval('#size', (o) => o.textContent), size.join('×'), letter);
      assert.deepEqual(await savePng('scrsel-' + size.join('x') + '.png'), size, letter);
    }
    assert.deepEqual(
      await exitList(page),
      [
        ['SCRSEL n', '0'],
        ['SCRSEL v', '0'],
      ],
      'exit statuses, newest first',
    );
    await page.close();
  });

  test('i shows the report as DOSBox-X draws it; typed keys go to the machine', T, async () => {
    // CHOICE's prompt as DOSBox-X's CHOICE writes it
    const [report, bad, asking, page] = await Promise.all([
      reference({ args: 'i' }),
      reference({ args: '9-?x/' }),
      reference({ shows: ['ECHO [Y,N]?'] }),
      readyPage(),
    ]);
    const bios = expect.lines('report/default.txt');
    assert.ok(report.lines.includes(bios[bios.indexOf('[BIOS Information]') + 1]), 'the report');
    assert.deepEqual(bad.lines, expect.fill(expect.text('messages/bad-command.txt'), '9-?x/').split('\n').slice(0, -1));
    await command(page, 'i');
    assert.equal(await rowOf(page, report), 1, 'below the command line');

    // the shell inserts at the cursor: "scrsel 9-x/yz", two back, two left, "?"
    await typeKeys(page, [
      'scrsel 9-x/yz',
      'Backspace',
      'Backspace',
      'ArrowLeft',
      'ArrowLeft',
      '?',
      'ArrowRight',
      'Enter',
    ]);
    await untilState(page, 'ready');
    // the typed line's entry comes with its mark
    await page.waitForFunction(() => document.querySelectorAll('#exits li').length === 2, { timeout: 60000 });
    assert.ok((await rowOf(page, bad)) > report.lines.length, 'below the report');
    assert.deepEqual(
      await exitList(page),
      [
        ['scrsel 9-?x/', '1'],
        ['SCRSEL i', '0'],
      ],
      'the typed line ended with status 1',
    );

    // A program waiting for a key keeps the page "running" and gets the key.
    await typeKeys(page, ['choice', 'Enter']);
    assert.ok((await rowOf(page, asking)) > 0, 'CHOICE asks for its key');
    assert.deepEqual(
      await page.evaluate(() => [
        document.body.dataset.state,
        [...document.querySelectorAll('[data-command]')].every((b) => b.disabled),
      ]),
      ['running', true],
    );
    await typeKeys(page, ['y']);
    await untilState(page, 'ready');
    await page.close();
  });

  test('without the extended CRT BIOS v is refused', T, async () => {
    const [refused, page] = await Promise.all([reference({ egc: false, args: 'v' }), readyPage()]);
    assert.deepEqual(refused.lines, expect.lines('messages/not-available.txt'));
    assert.equal(await shown(page, '[data-note="no-bios"]'), false);
    await page.click('#egc');
    assert.equal(await state(page), 'loading');
    assert.equal(await shown(page, '[data-message="rebooting"]'), true, 'says it reboots');
    await untilState(page, 'ready');
    assert.equal(await shown(page, '[data-note="no-bios"]'), true, 'says the mode commands are refused');
    await command(page, 'v');
    assert.deepEqual(await canvasSize(page), [640, 400]);
    assert.equal(await rowOf(page, refused), 1);
    assert.deepEqual(await exitList(page), [['SCRSEL v', '1']]);
    assert.equal((await picture(page))[0], '24', 'the scan rate the machine kept, not the one v names');
    await page.close();
  });

  test(
    't without TT-API: 25 lines, status 1 and a note; the drivers panel loads the three, t then gives 30 rows and i lists them',
    T,
    async () => {
      const drivers = ['TT.COM', 'B30.COM', 'XS.COM'];
      const [report, page] = await Promise.all([reference({ drivers, args: 'i' }), readyPage()]);
      const present = expect.lines('report/all-drivers.txt').filter((l) => l.endsWith('が存在します。'));
      assert.equal(present.length, 3);
      for (const line of present) assert.ok(report.lines.includes(line), line);
      assert.equal(await shown(page, '[data-note="no-tt"]'), true, 'says TT-API is not loaded');
      await command(page, 't');
      assert.deepEqual([await canvasSize(page), await exitList(page)], [[640, 400], [['SCRSEL t', '1']]]);

      for (const d of drivers) {
        await page.click('[name="driver"][value="' + d + '"]');
        await untilState(page, 'ready');
      }
      assert.equal(await shown(page, '[data-note="no-tt"]'), false);
      await command(page, 'i');
      assert.equal(await rowOf(page, report), 1);
      // the stand-in's 30 rows of 16 lines: a 480-line picture
      await command(page, 't');
      assert.deepEqual(
        [await canvasSize(page), await exitList(page)],
        [
          [640, 480],
          [
            ['SCRSEL t', '0'],
            ['SCRSEL i', '0'],
          ],
        ],
      );
      await page.close();
    },
  );

  test('a browser without JSPI, and a failed boot, say so', T, async () => {
    const noJspi = await openPage((p) => p.evaluateOnNewDocument(() => delete WebAssembly.Suspending));
    await untilState(noJspi, 'error');
    assert.equal(await shown(noJspi, '[data-message="unsupported"]'), true);
    assert.match(await noJspi.$eval('[data-message="unsupported"]', (p) => p.textContent), /Chrome.*Firefox/s);
    await noJspi.close();

    const noWasm = await openPage(async (p) => {
      await p.setRequestInterception(true);
      p.on('request', (req) => (req.url().endsWith('.wasm') ? req.respond({ status: 404, body: '' }) : req.continue()));
    });
    await untilState(noWasm, 'error');
    assert.equal(await shown(noWasm, '[data-message="boot-failed"]'), true);
    assert.match(
      await noWasm.$eval('[data-message="boot-failed"] code', (c) => c.textContent),
      /wdosbox-x-jspi\.[0-9a-f]{16}\.wasm: HTTP 404/,
    );
    await noWasm.close();
  });

  test(
    'on the LCD: a 24 kHz boot and n are out of range, SCRSEL H typed blind brings the picture back; the choice is kept',
    T,
    async () => {
      const page = await readyPage();
      await page.click('[name="monitor"][value="lcd"]');
      assert.deepEqual(await picture(page), ['24', 'lcd', 'yes'], 'the boot at 24 kHz');
      await command(page, 'h');
      assert.deepEqual(await picture(page), ['31', 'lcd', 'no']);
      await command(page, 'n');
      assert.deepEqual(await picture(page), ['24', 'lcd', 'yes']);
      assert.deepEqual(
        await darkLines(page),
        [
          ['osd', 'lcd'],
          ['way-back', 'lcd'],
        ],
        "the monitor's line and the way back",
      );
      assert.match(await page.$eval('.dark .osd', (p) => p.innerText), /Out of range/);

      await typeKeys(page, ['SCRSEL H', 'Enter']);
      await untilPicture(page, ['31', 'lcd', 'no']);
      await untilState(page, 'ready');
      assert.deepEqual(await exitList(page), [
        ['SCRSEL H', '0'],
        ['SCRSEL n', '0'],
        ['SCRSEL h', '0'],
      ]);

      await page.reload();
      await untilState(page, 'ready');
      assert.deepEqual(await picture(page), ['24', 'lcd', 'yes'], 'the LCD again, after a reload');
      await page.close();
    },
  );

  test(
    'the note under the screen names where DOSBox-X is not a PC-98 while it shows: v, h after it, then n',
    T,
    async () => {
      const page = await readyPage();
      const notes = () =>
        page.$$eval('[data-shows]', (ps) => ps.filter((p) => p.checkVisibility()).map((p) => p.dataset.shows));
      assert.deepEqual(await notes(page), [], 'as booted');
      for (const [letter, note, size] of [
        ['v', ['rows30'], [640, 480]],
        ['h', ['raster480'], [640, 480]],
        ['n', [], [640, 400]],
      ]) {
        await command(page, letter);
        assert.deepEqual([await notes(page), await canvasSize(page)], [note, size], letter);
      }
      await page.close();
    },
  );

  test('on the PC-98 CRT: v goes dark, and a 31 kHz boot starts dark', T, async () => {
    const page = await readyPage();
    await page.click('[name="monitor"][value="crt"]');
    assert.deepEqual(await picture(page), ['24', 'crt', 'no']);
    await command(page, 'v');
    assert.deepEqual(await picture(page), ['31', 'crt', 'yes']);
    assert.deepEqual(await darkLines(page), [
      ['blank', 'crt'],
      ['way-back', 'crt'],
    ]);
    assert.equal(await shown(page, '[data-shows="rows30"]'), false, 'no note on what a dark screen would show');

    await page.click('#khz31');
    await untilState(page, 'ready');
    assert.deepEqual(
      [await picture(page), await canvasSize(page)],
      [
        ['31', 'crt', 'yes'],
        [640, 400],
      ],
      'dark from the boot on',
    );
    await command(page, 'n');
    assert.deepEqual(await picture(page), ['24', 'crt', 'no']);
    await page.close();
  });
});
