// The page's entry: boots a PC-98 (DOSBox-X from the npm package
// "emulators") with SCRSEL.COM on drive C:, draws its screen on the canvas
// and types commands at its DOS prompt. The page's state is in state.js;
// draw() shows it: <body>'s data-state (loading, ready: the prompt is
// waiting, running, error), data-tt and data-bios (whether the running
// machine has TT-API and the extended CRT BIOS), data-khz (the scan rate
// the machine runs at, as EXITRC last told it; absent until it has),
// data-monitor (the monitor chosen: crt, lcd, multi), data-dark (whether
// that monitor shows nothing at that scan rate: yes, no), data-difference
// (the note on where DOSBox-X is not a PC-98, on a screen that is not
// dark: rows30, raster480, none),
// data-picture (4:3, square) and data-floppy (in, none), which the
// stylesheet follows.

import { COMMAND_LIST } from './command-list.js';
import { DOS_FILES, emulatorFiles, progress, site } from './emulator-files.js';
import { commandTable } from './commands.js';
import { ConsoleEcho } from './echo.js';
import { ENTER, ESCAPE, REFUSED, keyOfEvent, keysOfText } from './keyboard.js';
// pc98/'s, which the build puts beside the page
import { readMarks } from './exit-mark.js';
import { pc98Conf } from './pc98-conf.js';
import { LANGUAGES, inBoth } from './languages.js';
import { MONITORS, difference, isDark, onUpdate, state, until, update, withMark } from './state.js';
import { MOST_BYTES, floppyImage } from './floppy-image.js';
import { pictureSize } from './picture.js';

const $ = (selector) => document.querySelector(selector);
const canvas = $('#screen');
const context = canvas.getContext('2d');
const machinePanel = $('#machine');

// Written by AUTOEXEC to NUL: the console echo still carries it.
const READY_MARK = '@@READY@@';
const EXITS_SHOWN = 8;
const BOOT_TIMEOUT_MS = 30000;
// Turns of the emulator (answers to a question) that a command line waits
// for its exit mark once the prompt is back. The mark ends its own line
// as the program ends, before the prompt, and is in by then as a rule; a
// line the page typed runs SCRSEL, whose mark is sure to come, and waits
// longer for it; one typed on the keyboard may have run no program (DIR,
// CLS) and waits a moment only.
const MARK_TURNS = { page: 100, keyboard: 3 };
// How often the page asks the emulator whether the shell is back: the
// emulator tells no program's start or end.
const PROMPT_POLL_MS = 50;
// The choices the browser keeps over a reload, each under its key with
// the values it may take.
const SAVED = {
  monitor: { key: 'scrsel-monitor', values: Object.keys(MONITORS) },
  picture: { key: 'scrsel-picture', values: ['4:3', 'square'] },
  language: { key: 'scrsel-language', values: LANGUAGES },
};
// The user's floppy image in the emulator's file system, outside drive C:
// (the emulator's paths are under /home/web_user, which C: mounts), as
// IMGMOUNT names it; its extension tells DOSBox-X the image's form.
const floppyPath = (format) => '../floppy/B.' + format.toUpperCase();
const floppyHostPath = (format) => '/home/floppy/B.' + format.toUpperCase();
const KEY_GAP_MS = 2;
const HAND_HOLD_MS = 16;
const HAND_KEY_MS = 30;

// One button per command of the table in commands.js, under its scan rate.
function commandButton({ letter, needs, what, need }) {
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.command = letter;
  button.dataset.needs = needs.join(' ');
  const key = document.createElement('kbd');
  key.textContent = letter;
  button.append(key, inBoth(document, what, { className: 'what' }));
  if (need) button.append(inBoth(document, need, { className: 'need' }));
  return button;
}
const commandButtons = commandTable(COMMAND_LIST).map((command) => {
  const button = commandButton(command);
  $('.buttons[data-scan="' + (command.scan ?? '') + '"]').append(button);
  button.addEventListener('click', () => runCommand(command.letter));
  return button;
});

// The simulated machine beside DOSBox-X and its trace panel, loaded on
// their own while the emulator loads (the boot waits for them before it
// starts the machine): the page goes on without them when they do not load.
let traceSync = { restart() {}, ready() {}, echoed() {}, exited() {}, settled() {} };
const traceLoaded = import('./trace-sync.js').then(
  ({ startTraceSync }) => (traceSync = startTraceSync(document, { language: () => state.language, site })),
  (err) => console.error(err),
);

let ci = null;
let echo = null; // the console echo of the machine in ci (echo.js)
let dosFiles = null;
let frame = null; // ImageData of the current frame size
let typing = Promise.resolve();
// The user's floppy image while it is in drive B: ({ name, format, bytes }:
// its bytes as they went in; the machine in ci holds their writes), or null.
let disk = null;
let keysAt = 0; // the time of the last key event sent to the machine in ci
let heard = null; // the echo's lines while a line of the page's own runs

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// --- the page, drawn from its state ---------------------------------------------

const controls = {
  monitors: [...document.querySelectorAll('[name="monitor"]')],
  switches: [...document.querySelectorAll('[name="switch"]')],
  drivers: [...document.querySelectorAll('[name="driver"]')],
  egc: $('#egc'),
  khz31: $('#khz31'),
  square: $('#square'),
};
const messages = [...document.querySelectorAll('[data-message]')];
const floppyNotes = [...document.querySelectorAll('[data-floppy-note]')];

function draw({ phase, mark, kept480, monitor, picture, options, switches, language, message, floppy, floppyNote }) {
  const shown = document.body.dataset;
  shown.state = phase;
  shown.tt = options.drivers.includes('TT.COM') ? 'yes' : 'no';
  shown.bios = options.egc ? 'yes' : 'no';
  if (mark === null) delete shown.khz;
  else shown.khz = mark.khz;
  $('#khz').textContent = mark?.khz ?? '';
  shown.monitor = monitor;
  const dark = isDark({ mark, monitor });
  shown.dark = dark ? 'yes' : 'no';
  // a dark screen shows no difference
  shown.difference = (!dark && difference({ mark, kept480 })) || 'none';
  for (const button of commandButtons) button.disabled = phase !== 'ready';
  machinePanel.disabled = phase === 'loading';
  for (const radio of controls.monitors) radio.checked = radio.value === monitor;
  for (const box of controls.switches) box.checked = switches.includes(box.value);
  for (const box of controls.drivers) box.checked = options.drivers.includes(box.value);
  controls.egc.checked = options.egc;
  controls.khz31.checked = options.khz31;
  for (const p of messages) p.hidden = p.dataset.message !== message?.name;
  const detail = message && $('[data-message="' + message.name + '"] code');
  if (detail) detail.textContent = message.detail;
  document.documentElement.lang = language;
  controls.square.checked = picture === 'square';
  shown.picture = picture;
  shown.floppy = floppy ? 'in' : 'none';
  $('#floppy-name').textContent = floppy?.name ?? '';
  for (const p of floppyNotes) p.hidden = p.dataset.floppyNote !== floppyNote?.name;
  const file = floppyNote && $('[data-floppy-note="' + floppyNote.name + '"] code');
  if (file) file.textContent = floppyNote.file;
  for (const button of [$('#floppy-save'), $('#floppy-eject')]) button.disabled = !floppy || phase !== 'ready';
  fitScreen();
}

// The progress bar: the bytes of the emulator and the DOS files so far, of
// all of them where their lengths are known (not for compressed ones).
progress.show = ({ total, loaded }) => {
  const bar = $('#progress');
  if (!Number.isFinite(total)) return bar.removeAttribute('value');
  bar.max = Math.max(total, loaded);
  bar.value = loaded;
};
progress.show(progress);

// What went wrong, as the page shows it.
const errorText = (err) => String(err && err.message ? err.message : err);

// Shows what went wrong: while booting (boot-failed) or afterwards (stopped).
function fail(err, message = 'stopped') {
  console.error(err);
  update({ phase: 'error', message: { name: message, detail: errorText(err) } });
}

// --- the screen ---------------------------------------------------------------

// The picture as large as it fits beside the other column (at least
// --side wide, none on a narrow window) and in the window's height: below
// the header on a wide window, and on a narrow one in the share of it
// that leaves room under the screen, which stays in view there while the
// column scrolls.
function fitScreen() {
  const main = $('main');
  const style = getComputedStyle(main);
  const side = parseFloat(style.getPropertyValue('--side'));
  const width = main.clientWidth - (side ? side + parseFloat(style.columnGap) : 0);
  const height = side ? innerHeight - 120 : innerHeight * 0.55;
  const size = pictureSize(canvas, { width, height }, state.picture);
  canvas.style.width = size.width + 'px';
  canvas.style.height = size.height + 'px';
  canvas.dataset.sharp = size.sharp ? 'yes' : 'no';
}

function frameSize(width, height) {
  canvas.width = width;
  canvas.height = height;
  frame = new ImageData(width, height);
  $('#size').textContent = width + '×' + height;
  fitScreen();
}

// Frames come as RGB, or RGBA, bytes of the whole screen.
function drawFrame(rgb, rgba) {
  if (!frame) return;
  const out = frame.data;
  if (rgba) out.set(rgba.subarray(0, out.length));
  else if (rgb) {
    for (let i = 0, j = 0; j < out.length; i += 3, j += 4) {
      out[j] = rgb[i];
      out[j + 1] = rgb[i + 1];
      out[j + 2] = rgb[i + 2];
      out[j + 3] = 255;
    }
  } else return;
  context.putImageData(frame, 0, 0);
}

// --- the choices kept over a reload ---------------------------------------------

// What was chosen last time, if the browser keeps it, else null.
function saved(name) {
  try {
    const value = localStorage.getItem(SAVED[name].key);
    if (SAVED[name].values.includes(value)) return value;
  } catch {
    // no storage: the page starts as on a first visit
  }
  return null;
}

// Makes a choice, kept for the next visit where the browser allows.
function choose(name, value) {
  try {
    localStorage.setItem(SAVED[name].key, value);
  } catch {
    // no storage: the choice lasts as long as the page
  }
  update({ [name]: value });
}

// --- the machine ----------------------------------------------------------------

// The emulated PC-98 of pc98/pc98-conf.mjs, with the chosen
// stand-ins loaded at boot, and EXITRC, which tells the scan rate at boot
// and with each exit status.
// The user's floppy, when there is one, goes into B: before that.
function dosboxConf({ egc, khz31, drivers }, floppy) {
  return pc98Conf({
    egc,
    khz31,
    autoexec: [
      '@echo off',
      'mount c . > NUL',
      'c:',
      ...drivers.map((name) => name + ' > NUL'),
      ...(floppy ? [mountLine(floppy.format) + ' > NUL'] : []),
      'EXITRC.COM > NUL',
      'cls',
      'echo ' + READY_MARK + ' > NUL',
    ],
  });
}

// Resolves to true once the console echo has shown `count` newlines and
// the shell is the running program again, i.e. its prompt is back; to
// false if the machine is replaced meanwhile. The shell echoes the newline
// that ends a command line and starts the program before the emulator
// answers any question, so the shell seen after that newline means the
// program has ended. The echo tells its lines as they come; the emulator
// tells no program's end, so that is asked until the shell is back.
async function promptBack(machine, count) {
  await echo.lines(count);
  while (machine === ci) {
    const { program, askedAt } = await runningProgram(machine);
    // an answer asked for before the line's newline came tells of the
    // shell before it ran the line: ask again at once
    if (askedAt < count) continue;
    if (program === 'COMMAND') return machine === ci;
    await sleep(PROMPT_POLL_MS);
  }
  return false;
}

// The emulator's answer to "which program runs?", with the echo's line
// count when it was asked. The emulator keeps one question in flight and
// gives every caller meanwhile its answer, so a caller learns when that
// question was put.
const asking = new WeakMap();
function runningProgram(machine) {
  if (!asking.has(machine)) {
    const askedAt = echo.newlines;
    const answer = machine.getRunningProgram().then((program) => ({ program, askedAt }));
    asking.set(machine, answer);
    answer.finally(() => asking.delete(machine)).catch(() => {});
  }
  return asking.get(machine);
}

// Waits, once the prompt is back, for the command line's exit mark (see
// echo.js), as it comes, but for at most `most`
// answers of the emulator, since a line may have run no program; true
// unless the machine is replaced meanwhile. A mark that comes later still
// is shown when it comes.
async function markIn(machine, command, most) {
  await Promise.race([command.marked, turns(machine, most, () => command.status !== null)]);
  return machine === ci;
}

// Waits `most` answers of the emulator (each asked a moment after the
// last), or less once `done()` or the machine is replaced.
async function turns(machine, most, done = () => false) {
  for (let turn = 0; !done() && turn < most && machine === ci; turn++) {
    await sleep(20);
    await runningProgram(machine);
  }
}

// Each of EXITRC's marks of the machine in ci: the scan rate, and an exit
// status for the command line that ran the program.
function onMark(machine, mark, command) {
  if (machine !== ci) return;
  update(withMark(state, { khz: mark.khz, mode: mark.mode, lines: mark.lines }));
  if (command && !command.own && mark.status !== null) {
    showExit(command);
    traceSync.exited(command, mark);
  }
}

async function boot() {
  update({ phase: 'loading' });
  // The JSPI build only: the Asyncify build of DOSBox-X aborts in the
  // browser ("RuntimeError: unreachable").
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.Suspending !== 'function') {
    update({ phase: 'error', message: { name: 'unsupported', detail: '' } });
    return;
  }
  if (ci) {
    const old = ci;
    ci = null;
    // the floppy keeps what was written to it, as a disk in a drive does
    // over a reset
    if (disk && !old.stopped) disk.bytes = await old.fsReadFile(floppyPath(disk.format));
    await old.exit().catch(() => {});
  }
  typing = Promise.resolve();
  lastCommand = null;
  keysAt = 0;
  dosFiles ??= await emulatorFiles();
  const { options } = state;
  $('#exits').replaceChildren();
  await traceLoaded;
  traceSync.restart(options);
  update(withMark(state, null));
  const files = DOS_FILES.map((name) => ({ path: name, contents: dosFiles[name].slice() }));
  if (disk) files.push({ path: floppyPath(disk.format), contents: disk.bytes.slice() });
  const started = await globalThis.emulators.dosboxXJspiWorker([dosboxConf(options, disk), ...files]);
  let booted = false;
  let prompt;
  const ready = new Promise((resolve, reject) => {
    prompt = { resolve, reject };
  });
  ci = started;
  echo = new ConsoleEcho(readMarks, {
    onMark: (mark, command) => onMark(started, mark, command),
    onLine: (line) => {
      heard?.push(line);
      if (line.includes(READY_MARK)) prompt.resolve();
    },
    onCommand: (command, line) => started === ci && !command.own && traceSync.echoed(command, line),
  });
  const events = ci.events();
  events.onFrameSize((width, height) => started === ci && frameSize(width, height));
  events.onFrame((rgb, rgba) => started === ci && drawFrame(rgb, rgba));
  events.onStdout(echo.feed.bind(echo));
  events.onExit(() => {
    started.stopped = true;
    if (started !== ci) return;
    if (booted) fail(new Error('the emulator stopped'));
    else prompt.reject(new Error('the emulator stopped'));
  });
  frameSize(ci.width() || 640, ci.height() || 400);

  // the timer only bounds a boot that fails
  const timer = setTimeout(
    () => prompt.reject(new Error('no DOS prompt after ' + BOOT_TIMEOUT_MS / 1000 + ' s')),
    BOOT_TIMEOUT_MS,
  );
  try {
    await ready;
  } finally {
    clearTimeout(timer);
  }
  booted = true;
  if (!(await promptBack(started, echo.newlines))) return;
  update({ phase: 'ready', message: null, typed: false });
  traceSync.ready();
}

async function start(message) {
  update({ message: message && { name: message, detail: '' } });
  try {
    await boot();
  } catch (err) {
    fail(err, 'boot-failed');
  }
}

// --- typing -----------------------------------------------------------------------

// Presses one key (with Shift where it needs it) and releases it. The
// emulator hands the machine each key event at the time it carries, in
// their order: each press and each release gets a moment of its own,
// KEY_GAP_MS after the event before it, and the machine takes them one by
// one as its keyboard does, however many wait; nothing waits here. (The
// emulator's simulateKeyPress times the release 16 ms after the press,
// which a next key sent sooner would overtake.) The times count from the
// machine's start as the emulator's own key events do (emulators 8.4.2,
// CommandInterfaceOverTransportLayer.startedAt).
//
// A key typed by hand is held as the emulator's simulateKeyPress holds
// one (16 ms), and the next comes HAND_KEY_MS after its press: a hand types
// no faster, and the shell's echo of each key (a line dropped by CTRL+C or
// STOP among them) comes before the next key's.
async function pressByHand(codes) {
  const machine = ci;
  const at = Math.max(Date.now() - machine.startedAt, keysAt);
  for (const code of codes) machine.addKey(code, true, at);
  for (const code of codes) machine.addKey(code, false, at + HAND_HOLD_MS);
  keysAt = at + HAND_HOLD_MS;
  await sleep(at + HAND_KEY_MS - (Date.now() - machine.startedAt));
}

function press(codes) {
  const machine = ci;
  let at = Math.max(Date.now() - machine.startedAt, keysAt);
  for (const [pressed, order] of [
    [true, codes],
    [false, codes.toReversed()],
  ]) {
    for (const code of order) {
      at += KEY_GAP_MS;
      machine.addKey(code, pressed, at);
    }
  }
  keysAt = at;
}

// Lists the exit status of the last program that a command line ran,
// newest first, under the line as DOSBox-X echoed it, typed or clicked,
// and for a batch file the line in it that ran that program, where the
// batch file echoed it. A line that ran no program (DIR, CLS, ...) gets no
// entry; the entry of a line that ran several shows the last status.
function showExit(command) {
  if (!command.entry) {
    command.entry = $('#exit-entry').content.firstElementChild.cloneNode(true);
    command.entry.querySelector('.line').textContent = command.echoed || command.line || '?';
    const list = $('#exits');
    list.prepend(command.entry);
    while (list.children.length > EXITS_SHOWN) list.lastElementChild.remove();
  }
  const ran = command.entry.querySelector('.ran');
  ran.hidden = command.ran === null || command.ran === command.echoed;
  ran.querySelector('code').textContent = command.ran ?? '';
  command.entry.querySelector('output').textContent = command.status;
}

// Presses an Enter that ends a command line at the prompt; `line` is the
// line a button typed, null for one typed on the keyboard; `own` says that
// it is a line of the page's own, no line of the user's in the exit list
// or the panel. The page is running until the prompt is back and the
// line's exit status is in; `settled` says when, once the Enter is pressed.
let lastCommand = null;
async function enterCommand(machine, line, own) {
  update({ phase: 'running' });
  // known before its Enter is pressed, for a mark that comes quickly
  const count = echo.newlines + 1;
  const command = Object.assign(echo.commandLine(count, line), { own });
  lastCommand = command; // its `back` is set once the prompt is back
  press(ENTER);
  const turns = line === null ? MARK_TURNS.keyboard : MARK_TURNS.page;
  const settled = promptBack(machine, count)
    .then((back) => back && (command.back = true) && markIn(machine, command, turns))
    .then((back) => {
      if (!back) return;
      if (command.status === null && !own) traceSync.settled(command);
      // a line typed meanwhile at the prompt keeps the page running
      if (command === lastCommand) update({ phase: 'ready' });
    }, fail);
  return { settled };
}

// Presses the keys (each the codes keyboard.js gives) after whatever is
// being typed already. An Enter while the prompt waits ends a command
// line (also when the page still waits for the last line's exit status:
// the shell is back, and a user may type ahead), and the keys after it
// wait for the prompt to come back, as a user who types a line at a time
// does; other keys go to whatever runs, a program waiting for a key among
// them. `line` is the command line that a button typed: its Enter ends
// it, the page being "running" already. Resolves once the keys are typed
// and the last command line they end has settled. Keys typed at the
// prompt leave it with a line being typed, unless the last is Enter or
// ESC (which clears the line).
const atPrompt = () => state.phase === 'ready' || lastCommand?.back === true;

function typeKeys(keys, line = null, own = false, byHand = false) {
  if (atPrompt()) update({ typed: ![ENTER, ESCAPE].includes(keys.at(-1)) });
  const machine = ci;
  let settled = null;
  typing = typing
    .then(async () => {
      for (const [i, codes] of keys.entries()) {
        if (machine !== ci) return;
        const last = i === keys.length - 1;
        const endsLine = codes === ENTER && ((line !== null && last) || atPrompt());
        if (endsLine) {
          ({ settled } = await enterCommand(machine, line, own));
          if (!last) await settled;
        } else if (byHand) await pressByHand(codes);
        else press(codes);
      }
    })
    .catch(fail);
  return typing.then(() => settled);
}

// Types a text into the machine as the keyboard would, every character by
// keyboard.js's rules, a line end as Enter: a line pasted, or any text the
// page types. A text with a character that the machine cannot take is
// not typed at all, and the page says which characters those are.
function typeText(text, line = null) {
  const { keys, refused } = keysOfText(text);
  if (refused.length) return cannotType(refused);
  typeKeys(keys, line);
  return true;
}

function cannotType(characters) {
  update({ message: { name: 'cannot-type', detail: characters.join(' ') } });
  return false;
}

// The keys of a line of the page's own at the prompt (a button's, the
// floppy's): ESC first, which clears in place whatever stands typed there
// (a line begun by hand, keys typed ahead while a command ran), then the
// line and Enter.
const ownKeys = (line) => [ESCAPE, ...keysOfText(line + '\n').keys];

function runCommand(letter) {
  const line = ['SCRSEL', letter, ...state.switches].join(' ');
  typeKeys(ownKeys(line), line);
  canvas.focus();
}

const typingAllowed = () => state.phase === 'ready' || state.phase === 'running';

// Free typing goes to the machine whenever it is up, to the shell or to a
// running program; Enter at the prompt runs what was typed. Keys that are
// not the machine's stay the browser's.
canvas.addEventListener('keydown', (event) => {
  const codes = keyOfEvent(event);
  if (codes === null) return;
  event.preventDefault();
  if (!typingAllowed()) return;
  if (codes === REFUSED) return cannotType([event.key]);
  if (state.message?.name === 'cannot-type') update({ message: null });
  typeKeys([codes], null, false, true);
});

// A text pasted while the screen has the focus is typed as if by hand
// (the browser sends the paste to the page, whatever element it names).
document.addEventListener('paste', (event) => {
  if (document.activeElement !== canvas) return;
  event.preventDefault();
  if (!typingAllowed()) return;
  if (typeText(event.clipboardData.getData('text/plain')) && state.message?.name === 'cannot-type') {
    update({ message: null });
  }
});

// The command line field under the screen, for a touch screen: its line
// and Enter (the button or the on-screen keyboard's), typed as the
// keyboard types it, at the prompt or to a running program; and ESC,
// which clears the line at the prompt and which a running program may
// wait for.
$('#type-line').addEventListener('submit', (event) => {
  event.preventDefault();
  const field = $('#line');
  if (!typingAllowed()) return;
  if (typeText(field.value + '\n')) {
    field.value = '';
    if (state.message?.name === 'cannot-type') update({ message: null });
  }
});
$('#key-esc').addEventListener('click', () => typingAllowed() && typeKeys([ESCAPE]));

// --- the user's floppy in drive B: -----------------------------------------------

const mountLine = (format) => 'IMGMOUNT B: ' + floppyHostPath(format) + ' -t floppy';
const EJECT_LINE = 'IMGMOUNT B: -u';
const emptyPrompt = (s) => s.phase === 'ready' && !s.typed;
// one change of the drive at a time, in the order asked
let floppyWork = Promise.resolve();

// A line of the page's own, at the empty prompt: it stands on the screen
// as any line does, and resolves to the lines of the echo while it runs.
async function ownLine(text) {
  heard = [];
  await typeKeys(ownKeys(text), text, true);
  const lines = heard;
  heard = null;
  return lines;
}

// Puts the user's image into B: once it has passed: by its contents, one
// of the three forms, within the size of a floppy. Anything else, or an
// image DOSBox-X will not take, gets one note and leaves the drive and the
// machine as they were.
function insertFloppy(file) {
  floppyWork = floppyWork
    .then(async () => {
      const note = (name, detail = file.name) => update({ floppyNote: { name, file: detail } });
      if (file.size > MOST_BYTES) return note('large');
      const bytes = new Uint8Array(await file.arrayBuffer());
      const image = floppyImage(bytes);
      if (image.refused) return note(image.refused);
      if (!emptyPrompt(state)) note('waiting');
      await until(emptyPrompt);
      if (disk) await ejectNow();
      await ci.fsWriteFile(floppyPath(image.format), bytes.slice());
      const said = await ownLine(mountLine(image.format));
      if (!said.some((line) => line.startsWith('Drive B is mounted'))) {
        return note('refused', said.filter((line) => line.trim() !== '').at(-1) ?? file.name);
      }
      disk = { name: file.name, format: image.format, bytes };
      update({ floppy: { name: file.name, format: image.format }, floppyNote: null });
    })
    .catch(floppyFault);
}

async function ejectNow() {
  await ownLine(EJECT_LINE);
  disk = null;
  update({ floppy: null });
}

function ejectFloppy() {
  floppyWork = floppyWork
    .then(async () => {
      if (!disk) return;
      await until(emptyPrompt);
      await ejectNow();
      update({ floppyNote: null });
    })
    .catch(floppyFault);
}

// The image as the machine has written it, saved under the name it came with.
function saveFloppy() {
  floppyWork = floppyWork
    .then(async () => {
      if (!disk) return;
      offer(new Blob([await ci.fsReadFile(floppyPath(disk.format))]), disk.name);
    })
    .catch(floppyFault);
}

function floppyFault(err) {
  console.error(err);
  update({ floppyNote: { name: 'refused', file: errorText(err) } });
}

const fileInput = $('#floppy-file');
fileInput.addEventListener('change', () => {
  if (fileInput.files[0]) insertFloppy(fileInput.files[0]);
  // the same file may be chosen again
  fileInput.value = '';
});
const display = $('.display');
display.addEventListener('dragover', (event) => {
  if (!event.dataTransfer.types.includes('Files')) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
});
display.addEventListener('drop', (event) => {
  const file = event.dataTransfer.files[0];
  if (!file) return;
  event.preventDefault();
  insertFloppy(file);
});
$('#floppy-eject').addEventListener('click', ejectFloppy);
$('#floppy-save').addEventListener('click', saveFloppy);

// The controls change the state; the state draws them.
$('#monitor').addEventListener('change', (event) => choose('monitor', event.target.value));
controls.square.addEventListener('change', () => choose('picture', controls.square.checked ? 'square' : '4:3'));

for (const box of controls.switches) {
  box.addEventListener('change', () => {
    const others = state.switches.filter((s) => s !== box.value);
    // in the order the page lists them
    const on = box.checked ? [...others, box.value] : others;
    update({ switches: controls.switches.map((b) => b.value).filter((s) => on.includes(s)) });
  });
}

machinePanel.addEventListener('change', (event) => {
  const { target } = event;
  const options = { ...state.options };
  if (target === controls.egc) options.egc = target.checked;
  else if (target === controls.khz31) options.khz31 = target.checked;
  else {
    // the stand-ins in the order they load at boot: the panel's
    const on = target.checked ? [...options.drivers, target.value] : options.drivers.filter((d) => d !== target.value);
    options.drivers = controls.drivers.map((b) => b.value).filter((d) => on.includes(d));
  }
  update({ options });
  start('rebooting');
});

// Offers a file for download, as the browser saves one.
function offer(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The machine's own frame, whatever size and shape the page shows it at.
$('#save').addEventListener('click', () => {
  canvas.toBlob((blob) => offer(blob, 'scrsel-' + canvas.width + 'x' + canvas.height + '.png'), 'image/png');
});

$('#language').addEventListener('click', () => choose('language', state.language === 'ja' ? 'en' : 'ja'));

addEventListener('resize', fitScreen);
// as chosen last time; the first visit follows the browser's language
update({
  monitor: saved('monitor') ?? 'multi',
  picture: saved('picture') ?? '4:3',
  language: saved('language') ?? (navigator.language.startsWith('ja') ? 'ja' : 'en'),
});
onUpdate(draw);
start(null);
