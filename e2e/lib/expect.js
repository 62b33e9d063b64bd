'use strict';
// The e2e suite's view of what SCRSEL must print (tests/expect/, read
// through its expect.js): the files as the DOS console gets them, an
// assertion on what SCRSEL wrote there, and the commands of the help
// screen.

const assert = require('node:assert/strict');
const expect = require('../../tests/expect/expect');

// The file as text with CR LF, and as the CP932 bytes of that; arg (a
// string, or bytes for dosBytes) goes in its %s.
const filled = (str, arg) => (arg === undefined ? str : expect.fill(str, arg));
const dosText = (name, arg) => filled(expect.crlf(expect.text(name)), arg);
const dosBytes = (name, arg) => filled(expect.dos(name), arg);

// What SCRSEL wrote, against the file: as text first, so that a difference
// reads as Japanese, then byte for byte.
function assertPrints(buf, name, label, arg) {
  assert.equal(expect.decodeCp932(buf), dosText(name, arg), label);
  assert.deepEqual(buf, dosBytes(name, arg), label);
}

// The commands the help screen lists, in its order: { letter, text } from
// lines "Command: n Graphics ..." and "         h Graphics ...".
function helpCommands() {
  const lines = expect.lines('help.txt');
  const at = lines.findIndex((l) => l.startsWith('Command: '));
  if (at < 0) throw new Error('help.txt has no "Command: " line');
  const commands = [];
  for (const line of lines.slice(at)) {
    const m = /^(?:Command:| {8}) (\S) (.+)$/.exec(line);
    if (!m) break;
    commands.push({ letter: m[1], text: m[2] });
  }
  return commands;
}

// The mode commands: those that set a display mode ("Graphics ...").
const modeCommands = () => helpCommands().filter((c) => c.text.startsWith('Graphics ')).map((c) => c.letter);

module.exports = { expect, dosText, dosBytes, assertPrints, helpCommands, modeCommands };
