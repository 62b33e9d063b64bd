// The page's state, held here and nowhere else: where the page is, the
// machine as EXITRC last told it, the monitor chosen, the picture's shape,
// the machine's options, the switches, the language and the floppy in
// drive B:. update() changes it and hands it
// to every view, which draws the page from it; nothing is read back from
// the page to decide.

// The scan rates (kHz) that each monitor of the monitor panel shows.
export const MONITORS = { crt: [24], lcd: [31], multi: [24, 31] };

export const state = {
  // loading, ready (the prompt is waiting), running, error
  phase: 'loading',
  // EXITRC's last mark of the running machine ({ khz, mode, lines }), null
  // while a machine boots
  mark: null,
  // whether DOSBox-X's BIOS holds a 480-line picture that a 640x480 mode
  // left since the machine booted (withMark)
  kept480: false,
  monitor: 'multi',
  // the picture's shape: '4:3' as a PC-98 monitor shows both 640x400 and
  // 640x480, or 'square' pixels (one emulator pixel a screen pixel)
  picture: '4:3',
  // the machine panel's options, which the running machine booted with
  options: { egc: true, khz31: false, drivers: [] },
  // SCRSEL's switches that the command buttons add
  switches: [],
  language: 'ja',
  // whether keys were typed at the prompt since it came back: the page
  // types a line of its own only at an empty prompt
  typed: false,
  // the user's floppy image in drive B: ({ name, format }), or null
  floppy: null,
  // what the floppy control says ({ name, file }): why a file was
  // refused, or that a mount waits for an empty prompt; null for nothing
  floppyNote: null,
  // the message shown under the screen ({ name, detail }), or null
  message: null,
};

// Whether the chosen monitor shows nothing at the machine's scan rate.
export const isDark = ({ mark, monitor }) => mark !== null && !MONITORS[monitor].includes(mark.khz);

// A 640x480 mode: the mode byte 31h, 32h or 33h (bits 4 and 5).
const is480 = (mode) => mode !== null && (mode & 0x30) === 0x30;

// The changes for EXITRC's mark `mark` (null while a machine boots): the
// mark, and whether DOSBox-X's BIOS holds a 480-line picture after it. A
// 640x480 mode makes one, a 640x400 mode at 31 kHz keeps it (DOSBox-X's
// BIOS does not set 400 lines again there), a 24 kHz mode gives 400 lines
// back, and so does the TT stand-in's standard mode after its 30 rows on a
// 640x400 mode (that raster is the stand-in's, which it undoes).
export function withMark({ kept480 }, mark) {
  if (mark === null || mark.mode === null) return { mark, kept480: false };
  if (is480(mark.mode)) return { mark, kept480: true };
  return { mark, kept480: kept480 && mark.khz !== 24 && mark.lines !== 30 };
}

// Where the screen shows that DOSBox-X is not a PC-98 (pc98/README.md), as
// the name of the note under the screen: 'rows30' on 30 rows (CLS, cursor
// addressing and MORE count 25), 'raster480' on a 640x400 mode in a
// 480-line picture, null where neither shows.
export function difference({ mark, kept480 }) {
  if (mark === null) return null;
  if (mark.lines === 30) return 'rows30';
  return kept480 && !is480(mark.mode) ? 'raster480' : null;
}

const views = [];

// Draws the page from the state now and after each update.
export function onUpdate(view) {
  views.push(view);
  view(state);
}

let waiting = [];

export function update(changes) {
  Object.assign(state, changes);
  for (const view of views) view(state);
  const met = waiting.filter((w) => w.predicate(state));
  waiting = waiting.filter((w) => !met.includes(w));
  for (const w of met) w.resolve();
}

// Resolves once the state meets the predicate: now, or at an update.
export function until(predicate) {
  if (predicate(state)) return Promise.resolve();
  return new Promise((resolve) => waiting.push({ predicate, resolve }));
}
