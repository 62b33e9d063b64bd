'use strict';
// Text that fills the screen in the tests of its rows: numbered lines, and
// FORTY.TXT, 40 of them and a prompt-like last line with no line end,
// where the cursor stays: longer than any screen, so that the console
// scrolls.

const PROMPT = 'C:\\>';

// 'line FROM' to 'line TO'.
const lines = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => 'line ' + (from + i));

const FORTY = [...lines(1, 40), ''].join('\r\n') + PROMPT;

module.exports = { PROMPT, lines, FORTY };
