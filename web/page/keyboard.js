// The PC-98's keyboard as the page types on it: the emulator's keys (the
// key codes of js-dos, GLFW's) that type each character, and the browser's
// keys that press the machine's other keys.
//
// DOSBox-X's PC-98 keyboard in this build takes a US keyboard's keys by
// their legends (its "IBM layout"): each printable ASCII character is one
// key, with Shift or without, as on a US keyboard, which is what the
// machine's echo gives back for every one of them. A character is looked
// up by itself, so any layout the user's keyboard has types what it shows.
//
//   keysOfText(text)   { keys: [codes per key], refused: [characters the
//                      machine cannot take] }; a line end is Enter, a tab Tab
//   keyOfEvent(event)  the codes a keydown presses, null for a key the
//                      page leaves to the browser, REFUSED for a character
//                      the machine cannot take

const SHIFT = 340;
const CTRL = 341;
export const ENTER = [257];
export const ESCAPE = [256];

// [unshifted, shifted, key code]: the US keyboard's keys other than the letters
const US_KEYS = [
  ['`', '~', 96],
  ['1', '!', 49],
  ['2', '@', 50],
  ['3', '#', 51],
  ['4', '$', 52],
  ['5', '%', 53],
  ['6', '^', 54],
  ['7', '&', 55],
  ['8', '*', 56],
  ['9', '(', 57],
  ['0', ')', 48],
  ['-', '_', 45],
  ['=', '+', 61],
  ['[', '{', 91],
  [']', '}', 93],
  ['\\', '|', 92],
  [';', ':', 59],
  ["'", '"', 39],
  [',', '<', 44],
  ['.', '>', 46],
  ['/', '?', 47],
];

// Every printable ASCII character: the codes of its key, Shift first. And
// ¥, which the PC-98's character set (JIS X 0201) has where ASCII has a
// backslash: its ¥ key types 5Ch, which the machine shows as ¥, and so
// does a Japanese keyboard's ¥ key here.
const CHARACTERS = new Map([
  [' ', [32]],
  ['¥', [92]],
  ...US_KEYS.flatMap(([plain, shifted, code]) => [
    [plain, [code]],
    [shifted, [SHIFT, code]],
  ]),
  ...[...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'].flatMap((c) => [
    [c.toLowerCase(), [c.charCodeAt(0)]],
    [c, [SHIFT, c.charCodeAt(0)]],
  ]),
]);

// The browser's named keys (KeyboardEvent.key) and the machine's keys they
// press. STOP is the Pause (Break) key, as DOSBox-X maps it; f·1 to f·10
// are F1 to F10.
const NAMED = {
  Enter: ENTER,
  Escape: ESCAPE,
  Tab: [258],
  Backspace: [259],
  ArrowRight: [262],
  ArrowLeft: [263],
  ArrowDown: [264],
  ArrowUp: [265],
  Pause: [284],
  ...Object.fromEntries(Array.from({ length: 10 }, (_, i) => ['F' + (i + 1), [290 + i]])),
};

export const REFUSED = 'refused';

export function keysOfText(text) {
  const keys = [];
  const refused = [];
  for (const c of text.replace(/\r\n?/g, '\n')) {
    if (c === '\n') keys.push(NAMED.Enter);
    else if (c === '\t') keys.push(NAMED.Tab);
    else if (CHARACTERS.has(c)) keys.push(CHARACTERS.get(c));
    else if (!refused.includes(c)) refused.push(c);
  }
  return { keys, refused };
}

// Ctrl with a letter is the machine's CTRL with that letter (Ctrl+C breaks
// as STOP does), but for Ctrl+V, which pastes. Alt and the system's keys
// (Meta) stay the browser's, and so do the named keys not above.
export function keyOfEvent(event) {
  if (event.altKey || event.metaKey) return null;
  if (event.ctrlKey) {
    if (event.shiftKey || !/^[a-z]$/i.test(event.key) || /^v$/i.test(event.key)) return null;
    return [CTRL, event.key.toUpperCase().charCodeAt(0)];
  }
  if (Object.hasOwn(NAMED, event.key)) return NAMED[event.key];
  // a character is one code point; the names of other keys are longer
  if ([...event.key].length !== 1) return null;
  return CHARACTERS.get(event.key) ?? REFUSED;
}
