// The page's reader of the console echo (web/page/echo.js), fed the echo
// as the emulator sends it, chunk for chunk as measured in DOSBox-X: a
// line at a time, each of EXITRC's marks ending its own line as its
// program ends, a batch file's lines echoed after the prompt.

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
    onMark: (mark, command) => marks.push([mark.status, mark.khz, command?.echoed ?? null, command?.ran ?? null]),
  });
  return { echo, marks };
}

// The boot as the page's AUTOEXEC leaves it.
const BOOT = [CLEAR + 'Drive C is mounted as local directory ./\r\n', '@@BOOT 24 11 17@@\r\n', CLEAR + '@@READY@@\r\n'];

// Feeds one command line: its Enter, then its echo's chunks.
function type(echo, chunks, line = null) {
  const command = echo.commandLine(echo.newlines + 1, line);
  for (const chunk of chunks) echo.feed(chunk);
  return command;
}

test("each mark goes to its command line as it comes, a batch file's to the batch file's line with the line in it that ran the program", () => {
  const { echo, marks } = reader();
  for (const chunk of BOOT) echo.feed(chunk);
  const t = type(echo, ['C:\\>t\r\n', 'C:\\>SCRSEL V\r\n', CLEAR + '@@EXIT 000 31 32 1D@@\r\n']);
  // its mark is in with nothing further typed
  assert.deepEqual([t.echoed, t.status, t.ran], ['t', 0, 'SCRSEL V']);
  const two = type(echo, [
    'C:\\>two\r\n',
    'C:\\>SCRSEL V\r\n',
    CLEAR + '@@EXIT 000 31 32 1D@@\r\n',
    'C:\\>SCRSEL N\r\n',
    CLEAR + '@@EXIT 002 24 21 18@@\r\n',
  ]);
  const call = type(echo, ['C:\\>c\r\n', 'C:\\>CALL T\r\n', 'C:\\>SCRSEL V\r\n', CLEAR + '@@EXIT 000 31 32 1D@@\r\n']);
  // a batch file that echoes nothing: no line of it to name
  const quiet = type(echo, ['C:\\>e\r\n', CLEAR + '@@EXIT 000 24 21 18@@\r\n']);
  const button = type(echo, ['C:\\>SCRSEL v\r\n', CLEAR + '@@EXIT 000 31 32 1D@@\r\n'], 'SCRSEL v');
  assert.deepEqual(marks, [
    [null, 24, null, null],
    [0, 31, 't', 'SCRSEL V'],
    [0, 31, 'two', 'SCRSEL V'],
    [2, 24, 'two', 'SCRSEL N'],
    [0, 31, 'c', 'SCRSEL V'],
    [0, 24, 'e', null],
    [0, 31, 'SCRSEL v', null],
  ]);
  assert.deepEqual(
    [two, call, quiet, button].map((c) => [c.echoed, c.status]),
    [
      ['two', 2],
      ['c', 0],
      ['e', 0],
      ['SCRSEL v', 0],
    ],
  );
});

test('a line that ran no program gets no status; a mark split between chunks is read whole; a line is named as it stands on screen', () => {
  const { echo, marks } = reader();
  const dir = type(echo, ['C:\\>DIR\r\n', ' SCRSEL   COM\r\n', '\r\n']);
  const cls = type(echo, ['C:\\>cls\r\n', CLEAR + '\r\n']);
  // the line edited with backspaces, after a program that left the cursor
  // mid-line (the screen's clear and a mark before the prompt)
  const edited = type(echo, [CLEAR + 'C:\\>scrsel vx\b \b\r\n', '@@EXIT 000 31', ' 32 1D@@\r\n']);
  assert.deepEqual([dir.status, cls.status], [null, null]);
  assert.deepEqual([edited.echoed, edited.status], ['scrsel v', 0]);
  assert.deepEqual(marks, [[0, 31, 'scrsel v', null]]);
  assert.equal(echo.newlines, 7);
});
