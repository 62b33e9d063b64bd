// The page's reader of the console echo (web/page/echo.js), fed the echo as the
// emulator sends it: a line at a time, EXITRC's marks riding on the
// shell's newline after the program has ended.

import test from 'node:test';
import assert from 'node:assert/strict';
import { ConsoleEcho } from '../page/echo.js';
import { readMarks } from '../../pc98/exit-mark.mjs';
import expectFiles from '../../tests/expect/expect.js';

const { text } = expectFiles;

// The clear-screen sequence, as SCRSEL and the shell's CLS write it.
const CLEAR = text('clear-screen.txt');

function reader() {
  const marks = [];
  const echo = new ConsoleEcho(readMarks, {
    onMark: (mark, command) => marks.push([mark.status, mark.khz, command?.line ?? null]),
  });
  return { echo, marks };
}

test("a mark goes to the line whose echo stands before it, also when it comes after the next line's Enter", () => {
  const { echo, marks } = reader();
  echo.feed(CLEAR + 'Drive C is mounted as local directory ./\r\n@@BOOT 24 11 17@@' + CLEAR + '@@READY@@\r\n');
  const t = echo.commandLine(echo.newlines + 1, 'SCRSEL t');
  echo.feed('C:\\>SCRSEL t\r\n');
  // the prompt is back, the page types the next line, and only then does
  // the shell's newline bring t's mark
  const n = echo.commandLine(echo.newlines + 1, 'SCRSEL n');
  echo.feed(CLEAR + '@@EXIT 001 24 21 18@@\r\n');
  echo.feed('C:\\>SCRSEL n\r\n');
  echo.feed(CLEAR + '@@EXIT 000 24 21 18@@\r\n');
  assert.deepEqual(marks, [
    [null, 24, null],
    [1, 24, 'SCRSEL t'],
    [0, 24, 'SCRSEL n'],
  ]);
  assert.deepEqual([t.status, n.status, echo.newlines], [1, 0, 6]);
});

test('a line that ran no program gets no status, one that ran two the last; a mark split between chunks is read whole', () => {
  const { echo, marks } = reader();
  const dir = echo.commandLine(echo.newlines + 1, 'DIR');
  echo.feed('C:\\>DIR\r\n SCRSEL   COM\r\n\r\n');
  const batch = echo.commandLine(echo.newlines + 1, 'TWO');
  echo.feed('C:\\>TWO\r\n@@EXIT 002 24 21 18@@');
  echo.feed('@@EXIT 000 31');
  assert.equal(marks.length, 0, 'not before its line has ended');
  echo.feed(' 21 18@@\r\n');
  assert.deepEqual([dir.status, batch.status], [null, 0]);
  assert.deepEqual(marks, [
    [2, 24, 'TWO'],
    [0, 31, 'TWO'],
  ]);
});
