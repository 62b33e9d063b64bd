'use strict';
// The e2e suite's view of what SCRSEL must print (tests/expect/, read
// through its expect.js): the files as the DOS console gets them, an
// assertion on what SCRSEL wrote there, and the commands of the help
// screen as tests/expect/expect.js reads them.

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

// helpCommands, modeCommands: the help screen's commands (tests/expect/expect.js).
const { helpCommands, modeCommands } = expect;

module.exports = { expect, dosText, dosBytes, assertPrints, helpCommands, modeCommands };
