'use strict';
// Reading the program's expected output in tests/expect/ from Node.js (the
// release checks, the e2e suite, the web page's tests): each file as UTF-8
// text, as the CP932 bytes that the program writes, and as the bytes that
// reach the MS-DOS console (CP932, CR LF). The files' README.md says what
// each one holds.

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { setupItems } = require('../../pc98/setup-line.js');

const DIR = __dirname;

// The file NAME ('help.txt', 'report/default.txt', ...) as UTF-8 text, LF.
function text(name) {
  return fs.readFileSync(path.join(DIR, name), 'utf8');
}

// Its lines, without the last line end.
function lines(name) {
  return text(name).replace(/\n$/, '').split('\n');
}

// UTF-8 text as CP932 bytes, converted by the system's iconv (as the C++
// tests do), so that no npm package is needed. A character that CP932
// lacks fails.
function toCp932(str) {
  return execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: str });
}

// CP932 bytes as text, for comparing the program's output with text().
// The WHATWG Shift_JIS decoder agrees with CP932 on every code (817Ch is
// U+FF0D, as the files spell it); a byte it cannot decode becomes U+FFFD.
function decodeCp932(bytes) {
  return new TextDecoder('shift_jis').decode(bytes);
}

// Each LF as CR LF, as the MS-DOS console receives the program's text.
function crlf(str) {
  return str.replace(/\n/g, '\r\n');
}

// A message with its one %s replaced by arg: text and a string, or bytes
// (cp932(), dos()) and a string or Buffer of bytes (an argument need not
// be text in either charset).
function fill(str, arg) {
  if (Buffer.isBuffer(str)) {
    const at = str.indexOf('%s');
    if (at < 0 || str.indexOf('%s', at + 2) >= 0) throw new Error('not one %s in ' + str.toString('latin1'));
    return Buffer.concat([str.subarray(0, at), Buffer.from(arg), str.subarray(at + 2)]);
  }
  const parts = str.split('%s');
  if (parts.length !== 2) throw new Error('not one %s in ' + JSON.stringify(str));
  return parts[0] + arg + parts[1];
}

// The machines behind the expected reports (README.md): each
// report/NAME.state, and each further machine of the same report
// report/NAME.VARIANT.state, as { name, state, report, dosboxX } with the
// file names ('dosbox-x-boot', 'report/dosbox-x-boot.state',
// 'report/dosbox-x-boot.txt'). dosboxX is the machine's setup in the e2e
// suite's DOSBox-X, from the file's "# dosbox-x:" line: { egc, standIns },
// the stand-ins' command lines in order; null without the line.
function reportMachines() {
  return fs
    .readdirSync(path.join(DIR, 'report'))
    .filter((f) => f.endsWith('.state'))
    .sort()
    .map((f) => {
      const name = f.replace(/\.state$/, '');
      const state = 'report/' + f;
      return { name, state, report: 'report/' + name.split('.')[0] + '.txt', dosboxX: dosboxSetup(text(state), state) };
    });
}

// The setup that a state text's "# dosbox-x:" line gives (pc98/setup-line.js),
// or null without the line.
function dosboxSetup(stateText, label) {
  const items = setupItems(stateText, label);
  if (items === null) return null;
  const setup = { egc: true, khz31: false, standIns: [] };
  for (const item of items) {
    if (item === 'egc=false') setup.egc = false;
    else if (item === 'khz31') setup.khz31 = true;
    else if (/^[A-Z0-9]+\.COM( |$)/.test(item)) setup.standIns.push(item);
    else throw new Error(label + ': ' + JSON.stringify(item) + ' is neither egc=false, khz31 nor a stand-in NAME.COM');
  }
  return setup;
}

// The file as the program writes it (CP932), and as it reaches the
// console (CP932, CR LF).
const cp932 = (name) => toCp932(text(name));
const dos = (name) => toCp932(crlf(text(name)));

// The commands the help screen lists, in its order, the one list of them
// outside the program: { letter, text, mode } from the lines
// "Command: n Graphics ..." and "         h Graphics ...". mode is what the
// line says the command sets, { width, height, colours (16 or 256), lines
// (of text), byDriver (the "n" of "80*30n": 30 lines with TT-API), khz },
// and null for a command that sets no mode (i, ?).
const MODE_LINE = /^Graphics (\d+)\*(\d+) (8\/16colors|256 colors) Text 80\*(\d+)(n?) +(\d+) kHz mode$/;
function helpCommands() {
  const all = lines('help.txt');
  const at = all.findIndex((l) => l.startsWith('Command: '));
  if (at < 0) throw new Error('help.txt has no "Command: " line');
  const commands = [];
  for (const line of all.slice(at)) {
    const m = /^(?:Command:| {8}) (\S) (.+)$/.exec(line);
    if (!m) break;
    const g = MODE_LINE.exec(m[2]);
    if (!g && m[2].startsWith('Graphics ')) throw new Error('help.txt: a mode line of another form: ' + line);
    const mode = g && {
      width: Number(g[1]),
      height: Number(g[2]),
      colours: g[3] === '256 colors' ? 256 : 16,
      lines: Number(g[4]),
      byDriver: g[5] === 'n',
      khz: Number(g[6]),
    };
    commands.push({ letter: m[1], text: m[2], mode });
  }
  return commands;
}

// The letters of the commands that set a display mode, in the help
// screen's order.
const modeCommands = () =>
  helpCommands()
    .filter((c) => c.mode)
    .map((c) => c.letter);

module.exports = {
  DIR,
  text,
  lines,
  toCp932,
  decodeCp932,
  crlf,
  fill,
  cp932,
  dos,
  reportMachines,
  helpCommands,
  modeCommands,
};
