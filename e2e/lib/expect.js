'use strict';
// What SCRSEL must print, read from tests/expect/ (see its README.md): the
// stored texts (UTF-8, LF), the same as the bytes SCRSEL writes to the DOS
// console (CP932, CR LF), an assertion on those, and the commands of the
// help screen.

const fs = require('fs');
const path = require('path');

const EXPECT = path.join(__dirname, '..', '..', 'tests', 'expect');

// The file as stored; each %s in it replaced by the next of args.
function expectText(name, ...args) {
  const text = fs.readFileSync(path.join(EXPECT, name), 'utf8');
  const parts = text.split('%s');
  if (parts.length !== args.length + 1) throw new Error(name + ' has ' + (parts.length - 1) + ' %s, given ' + args.length);
  return parts.reduce((out, part, i) => out + args[i - 1] + part);
}

// The text as the DOS console gets it: CR LF line ends.
const dosText = (name, ...args) => expectText(name, ...args).replace(/\n/g, '\r\n');

// CP932 from Unicode, by the inverse of the decoder the tests read
// SCRSEL's output with: the first code of a character is the one kept (the
// NEC and IBM rows give some characters twice).
let doubleBytes = null;
function cp932(text) {
  if (!doubleBytes) {
    doubleBytes = new Map();
    const sjis = new TextDecoder('shift_jis');
    for (let lead = 0x81; lead <= 0xfc; lead++) {
      if (lead > 0x9f && lead < 0xe0) continue;
      for (let trail = 0x40; trail <= 0xfc; trail++) {
        const c = sjis.decode(Uint8Array.of(lead, trail));
        if (trail !== 0x7f && c.length === 1 && c !== '\ufffd' && !doubleBytes.has(c)) doubleBytes.set(c, [lead, trail]);
      }
    }
  }
  const out = [];
  for (const c of text) {
    const u = c.codePointAt(0);
    if (u < 0x80) out.push(u);
    else if (u >= 0xff61 && u <= 0xff9f) out.push(u - 0xff61 + 0xa1); // half-width katakana
    else if (doubleBytes.has(c)) out.push(...doubleBytes.get(c));
    else throw new Error('no CP932 code for U+' + u.toString(16).toUpperCase().padStart(4, '0'));
  }
  return Buffer.from(out);
}

// The bytes SCRSEL writes for the file, on the DOS console.
const dosBytes = (name, ...args) => cp932(dosText(name, ...args));

// What SCRSEL wrote, against the expected file: as text first, so that a
// difference reads as Japanese, then byte for byte.
function assertPrints(buf, name, label, ...args) {
  const assert = require('node:assert/strict');
  assert.equal(new TextDecoder('shift_jis').decode(buf), dosText(name, ...args), label);
  assert.deepEqual(buf, dosBytes(name, ...args), label);
}

// The commands the help screen lists, in its order: { letter, text } from
// lines "Command: n Graphics ..." and "         h Graphics ...".
function helpCommands() {
  const lines = expectText('help.txt').split('\n');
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

module.exports = { EXPECT, expectText, dosText, dosBytes, cp932, assertPrints, helpCommands, modeCommands };
