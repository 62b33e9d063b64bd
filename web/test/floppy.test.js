// The user's own floppy image as drive B: in headless Chromium: the
// release's D88, HDM and FDI images and a home-made one go in by the file
// chooser and by a drop on the screen, SCRSEL runs from them and is
// traced, writes stay in the page and come back in the download, a restart
// keeps the image in, and a file that is no floppy image is refused with
// its note while the machine goes on. SCRSEL_RELEASE names the release
// folder (default build-release/).

import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'child_process';
import fs from 'fs';
import path from 'path';
import { exitList, pageSite, untilState } from './site.js';

const { describe } = test;
const T = { timeout: 120000 };
const RELEASE = path.resolve(process.env.SCRSEL_RELEASE || path.join(import.meta.dirname, '..', '..', 'build-release'));
const IMAGE = (format) => path.join(RELEASE, 'scrsl160.' + format);

const skip = fs.existsSync(IMAGE('hdm'))
  ? false
  : 'no release at ' + RELEASE + ': run cmake --workflow --preset release';

const { readyPage, scratch, downloads } = pageSite({ width: 1280, height: 900 });

const untilFloppy = (page, want) =>
  page.waitForFunction((w) => document.body.dataset.floppy === w, { timeout: 60000 }, want);

// The trace panel's blocks: [line, verdict].
const blocks = (page) =>
  page.$$eval('#trace .trace-block', (bs) =>
    bs.map((b) => [b.querySelector('.trace-command').textContent, b.dataset.verdict]),
  );
// The floppy notes shown: [note, the file or reason it names].
const notes = (page) =>
  page.$$eval('[data-floppy-note]', (ps) =>
    ps.filter((p) => !p.hidden).map((p) => [p.dataset.floppyNote, p.querySelector('code').textContent]),
  );

// A command line typed in the field under the screen, run once the prompt is back.
async function typeLine(page, line) {
  await page.type('#line', line);
  await page.click('#key-enter');
  await untilState(page, 'ready');
}

async function choose(page, file) {
  const input = await page.$('#floppy-file');
  await input.uploadFile(file);
}

// A file dropped on the screen, as a browser hands it over.
async function drop(page, file) {
  const bytes = fs.readFileSync(file).toString('base64');
  await page.evaluate(
    (b64, name) => {
      const data = new DataTransfer();
      data.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name));
      document
        .querySelector('.display')
        .dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    },
    bytes,
    path.basename(file),
  );
}

const mtools = (args) =>
  execFileSync(args[0], args.slice(1), { env: { ...process.env, MTOOLS_SKIP_CHECK: '1' } }).toString('latin1');

describe("the user's floppy as B: in Chromium", { concurrency: true, skip }, () => {
  for (const format of ['d88', 'hdm', 'fdi']) {
    test(
      `the release's ${format.toUpperCase()} image as B:: B:SCRSEL I runs, has its status and is traced; eject`,
      T,
      async () => {
        const page = await readyPage();
        await choose(page, IMAGE(format));
        await untilFloppy(page, 'in');
        await untilState(page, 'ready');
        assert.equal(await page.$eval('#floppy-name', (c) => c.textContent), 'scrsl160.' + format);
        await typeLine(page, 'B:SCRSEL I');
        assert.deepEqual(await exitList(page), [['B:SCRSEL I', '0']], "the mount is no line of the user's");
        await page.waitForFunction(
          () => document.querySelector('#trace .trace-block:last-child')?.dataset.verdict === 'agree',
          { timeout: 60000 },
        );
        assert.deepEqual(await blocks(page), [['B:SCRSEL I', 'agree']]);

        await page.click('#floppy-eject');
        await untilFloppy(page, 'none');
        await untilState(page, 'ready');
        await typeLine(page, 'B:SCRSEL I');
        assert.deepEqual(await exitList(page), [['B:SCRSEL I', '0']], 'no program ran from an empty drive');
        await page.close();
      },
    );
  }

  test(
    'a home-made image with a batch file that runs SCRSEL, dropped on the screen: its writes kept over a restart and in the download',
    T,
    async () => {
      const image = path.join(scratch(), 'mine.hdm');
      fs.copyFileSync(IMAGE('hdm'), image);
      const batch = path.join(scratch(), 'GO.BAT');
      fs.writeFileSync(batch, '@ECHO OFF\r\nB:SCRSEL V\r\nECHO WRITTEN> B:OUT.TXT\r\n');
      mtools(['mcopy', '-i', image, batch, '::GO.BAT']);
      let saved;
      const page = await readyPage(async (p) => (saved = await downloads(p)));
      await drop(page, image);
      await untilFloppy(page, 'in');
      await untilState(page, 'ready');
      await typeLine(page, 'B:GO');
      assert.deepEqual(await exitList(page), [['B:GO', '0']], "the batch file's SCRSEL V");
      assert.deepEqual(await page.$eval('#screen', (c) => [c.width, c.height]), [640, 480]);

      // a restart keeps the image in drive B:, with what was written to it
      await page.click('#egc');
      await untilState(page, 'ready');
      assert.equal(await page.evaluate(() => document.body.dataset.floppy), 'in');
      await typeLine(page, 'TYPE B:OUT.TXT > B:AGAIN.TXT');
      await page.click('#floppy-save');
      const changed = path.join(scratch(), 'saved.hdm');
      fs.writeFileSync(changed, await saved('mine.hdm'));
      assert.equal(mtools(['mtype', '-i', changed, '::AGAIN.TXT']), 'WRITTEN\r\n');
      assert.equal(mtools(['mtype', '-i', changed, '::GO.BAT']), fs.readFileSync(batch, 'latin1'));
      await page.close();
    },
  );

  test(
    'a cut-short D88, a text file named .hdm and a 5 MB file are refused with their note; the machine goes on',
    T,
    async () => {
      const cut = path.join(scratch(), 'cut.d88');
      fs.writeFileSync(cut, fs.readFileSync(IMAGE('d88')).subarray(0, 600000));
      const text = path.join(scratch(), 'notes.hdm');
      fs.writeFileSync(text, 'A:\\>DIR\r\n'.repeat(1000));
      const large = path.join(scratch(), 'large.d88');
      fs.writeFileSync(large, Buffer.alloc(5 * 1024 * 1024));
      const page = await readyPage();
      for (const [file, note] of [
        [cut, 'damaged'],
        [text, 'unknown'],
        [large, 'large'],
      ]) {
        await choose(page, file);
        await page.waitForFunction(
          (n) => !document.querySelector('[data-floppy-note="' + n + '"]').hidden,
          { timeout: 60000 },
          note,
        );
        assert.deepEqual(await notes(page), [[note, path.basename(file)]]);
        assert.deepEqual(await page.evaluate(() => [document.body.dataset.state, document.body.dataset.floppy]), [
          'ready',
          'none',
        ]);
      }
      assert.deepEqual(await exitList(page), [], 'nothing typed at the prompt');
      await page.click('[data-command="v"]');
      await untilState(page, 'ready');
      assert.deepEqual(await exitList(page), [['SCRSEL v', '0']], 'the machine goes on');
      await page.close();
    },
  );
});
