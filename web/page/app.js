// The page's entry: boots a PC-98 (DOSBox-X from the npm package
// "emulators") with SCRSEL.COM on drive C:, draws its screen on the canvas
// and types commands at its DOS prompt. The page's state is in state.js;
// draw() shows it: <body>'s data-state (loading, ready: the prompt is
// waiting, running, error), data-tt and data-bios (whether the running
// machine has TT-API and the extended CRT BIOS), data-khz (the scan rate
// the machine runs at, as EXITRC last told it; absent until it has),
// data-monitor (the monitor chosen: crt, lcd, multi) and data-dark
// (whether that monitor shows nothing at that scan rate: yes, no), which
// the stylesheet follows.

import { COMMAND_LIST } from './command-list.js';
import { commandTable } from './commands.js';
import { ConsoleEcho } from './echo.js';
import { ENTER, REFUSED, keyOfEvent, keysOfText } from './keyboard.js';
// pc98/'s, which the build puts beside the page
import { readMarks } from './exit-mark.js';
import { pc98Conf } from './pc98-conf.js';
import { inBoth } from './languages.js';
import { MONITORS, difference, isDark, onUpdate, state, update, withMark } from './state.js';

const $ = (selector) => document.querySelector(selector);
const canvas = $('#screen');
const context = canvas.getContext('2d');
const machinePanel = $('#machine');

// The emulator's files, which the page fetches itself to show their
// progress and hands to the emulator (handOver).
const EMULATOR_LIBRARY = 'emulators/emulators.js';
const EMULATOR_JS = 'emulators/wdosbox-x-jspi.js';
const EMULATOR_WASM = 'emulators/wdosbox-x-jspi.wasm';
const DOS_FILES = ['SCRSEL.COM', 'TT.COM', 'B30.COM', 'XS.COM', 'EXITRC.COM'];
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
const MONITOR_KEY = 'scrsel-monitor';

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
  ({ startTraceSync }) => (traceSync = startTraceSync(document, { language: () => state.language })),
  (err) => console.error(err),
);

let ci = null;
let echo = null; // the console echo of the machine in ci (echo.js)
let dosFiles = null;
let frame = null; // ImageData of the current frame size
let typing = Promise.resolve();

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// --- the page, drawn from its state ---------------------------------------------

const controls = {
  monitors: [...document.querySelectorAll('[name="monitor"]')],
  switches: [...document.querySelectorAll('[name="switch"]')],
  drivers: [...document.querySelectorAll('[name="driver"]')],
  egc: $('#egc'),
  khz31: $('#khz31'),
};
const messages = [...document.querySelectorAll('[data-message]')];

function draw({ phase, mark, kept480, monitor, options, switches, language, message }) {
  const shown = document.body.dataset;
  shown.state = phase;
  shown.tt = options.drivers.includes('TT.COM') ? 'yes' : 'no';
  shown.bios = options.egc ? 'yes' : 'no';
  if (mark === null) delete shown.khz;
  else shown.khz = mark.khz;
  $('#khz').textContent = mark?.khz ?? '';
  shown.monitor = monitor;
  shown.dark = isDark({ mark, monitor }) ? 'yes' : 'no';
  shown.difference = difference({ mark, kept480 }) ?? 'none';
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
}

// Shows what went wrong: while booting (boot-failed) or afterwards (stopped).
function fail(err, message = 'stopped') {
  console.error(err);
  update({ phase: 'error', message: { name: message, detail: String(err && err.message ? err.message : err) } });
}

// --- the screen ---------------------------------------------------------------

// The largest whole scale that fits beside the other column (at least
// --side wide, none on a narrow window) and in the window's height.
function fitScreen() {
  const main = $('main');
  const style = getComputedStyle(main);
  const side = parseFloat(style.getPropertyValue('--side'));
  const room = main.clientWidth - (side ? side + parseFloat(style.columnGap) : 0);
  const across = room / canvas.width;
  const down = (innerHeight - 120) / canvas.height;
  const scale = Math.max(1, Math.floor(Math.min(across, down)));
  canvas.style.width = canvas.width * scale + 'px';
  canvas.style.height = canvas.height * scale + 'px';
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

// --- the monitor --------------------------------------------------------------

// The monitor chosen last time, if the browser keeps it; multi-sync else.
function savedMonitor() {
  try {
    const saved = localStorage.getItem(MONITOR_KEY);
    if (Object.hasOwn(MONITORS, saved)) return saved;
  } catch {
    // no storage: the page starts on the multi-sync monitor
  }
  return 'multi';
}

function chooseMonitor(monitor) {
  try {
    localStorage.setItem(MONITOR_KEY, monitor);
  } catch {
    // no storage: the choice lasts as long as the page
  }
  update({ monitor });
}

// --- the machine ----------------------------------------------------------------

// Fetches a file, adding its bytes to the progress bar as they arrive; a
// Response whose body is read once. A compressed response's length is not
// that of its bytes: the bar then only says that something is loading.
async function download(url, progress) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
  const length = response.headers.has('Content-Encoding') ? NaN : Number(response.headers.get('Content-Length') ?? NaN);
  progress.total += length;
  const counted = new TransformStream({
    transform(chunk, controller) {
      progress.loaded += chunk.length;
      progress.show();
      controller.enqueue(chunk);
    },
  });
  return new Response(response.body.pipeThrough(counted), {
    headers: { 'Content-Type': response.headers.get('Content-Type') ?? '' },
  });
}

const bytesOf = async (response) => new Uint8Array(await (await response).arrayBuffer());

// The emulator library, a plain script that sets the global `emulators`:
// loaded once, beside the emulator's files (again after a failure).
let library = null;
function loadLibrary() {
  library ??= new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = EMULATOR_LIBRARY;
    script.onload = resolve;
    script.onerror = () => {
      library = null;
      reject(new Error(EMULATOR_LIBRARY + ' did not load'));
    };
    document.head.append(script);
  });
  return library;
}

// Hands the emulator the files the page fetched, so that it fetches and
// compiles nothing itself. The package (emulators 8.4.2, src/impl/modules.ts)
// takes the compiled module that it finds in window.compiled under the
// build's name, and starts its worker from pathPrefix + wdosboxxJsJspi.
function handOver(wasmModule, js) {
  if (typeof globalThis.compiled !== 'object') {
    throw new Error('emulators/emulators.js is not the version this page was written for');
  }
  globalThis.compiled.WDOSBOXXJSPI = Promise.resolve({ wasmModule });
  globalThis.emulators.pathPrefix = '';
  globalThis.emulators.wdosboxxJsJspi = URL.createObjectURL(new Blob([js], { type: 'text/javascript' }));
}

// The emulator, compiled while it arrives, its library and the DOS files.
async function fetchFiles() {
  const bar = $('#progress');
  const progress = {
    total: 0,
    loaded: 0,
    show() {
      if (!Number.isFinite(this.total)) return bar.removeAttribute('value');
      bar.max = Math.max(this.total, this.loaded);
      bar.value = this.loaded;
    },
  };
  const [wasmModule, js, , ...dos] = await Promise.all([
    WebAssembly.compileStreaming(download(EMULATOR_WASM, progress)),
    bytesOf(download(EMULATOR_JS, progress)),
    loadLibrary(),
    ...DOS_FILES.map((name) => bytesOf(download('dos/' + name, progress))),
  ]);
  handOver(wasmModule, js);
  return Object.fromEntries(DOS_FILES.map((name, i) => [name, dos[i]]));
}

// The emulated PC-98 of pc98/pc98-conf.mjs, with the chosen
// stand-ins loaded at boot, and EXITRC, which tells the scan rate at boot
// and with each exit status.
function dosboxConf({ egc, khz31, drivers }) {
  return pc98Conf({
    egc,
    khz31,
    autoexec: [
      '@echo off',
      'mount c . > NUL',
      'c:',
      ...drivers.map((name) => name + ' > NUL'),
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
    if ((await machine.getRunningProgram()) === 'COMMAND') return machine === ci;
    await sleep(PROMPT_POLL_MS);
  }
  return false;
}

// Waits, once the prompt is back, for the command line's exit mark (see
// echo.js), as it comes, but for at most `turns`
// answers of the emulator, since a line may have run no program; true
// unless the machine is replaced meanwhile. A mark that comes later still
// is shown when it comes.
async function markIn(machine, command, turns) {
  const turnsTaken = async () => {
    for (let turn = 0; command.status === null && turn < turns && machine === ci; turn++) {
      await sleep(20);
      await machine.getRunningProgram();
    }
  };
  await Promise.race([command.marked, turnsTaken()]);
  return machine === ci;
}

// Each of EXITRC's marks of the machine in ci: the scan rate, and an exit
// status for the command line that ran the program.
function onMark(machine, mark, command) {
  if (machine !== ci) return;
  update(withMark(state, { khz: mark.khz, mode: mark.mode, lines: mark.lines }));
  if (command && mark.status !== null) {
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
    await old.exit().catch(() => {});
  }
  dosFiles ??= await fetchFiles();
  const { options } = state;
  $('#exits').replaceChildren();
  await traceLoaded;
  traceSync.restart(options);
  update(withMark(state, null));
  const files = DOS_FILES.map((name) => ({ path: name, contents: dosFiles[name].slice() }));
  const started = await globalThis.emulators.dosboxXJspiWorker([dosboxConf(options), ...files]);
  let booted = false;
  let prompt;
  const ready = new Promise((resolve, reject) => {
    prompt = { resolve, reject };
  });
  ci = started;
  echo = new ConsoleEcho(readMarks, {
    onMark: (mark, command) => onMark(started, mark, command),
    onLine: (line) => line.includes(READY_MARK) && prompt.resolve(),
    onCommand: (command, line) => started === ci && traceSync.echoed(command, line),
  });
  const events = ci.events();
  events.onFrameSize((width, height) => started === ci && frameSize(width, height));
  events.onFrame((rgb, rgba) => started === ci && drawFrame(rgb, rgba));
  events.onStdout(echo.feed.bind(echo));
  events.onExit(() => {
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
  update({ phase: 'ready', message: null });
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

// Presses one key (with Shift or Ctrl where it needs it). The emulator
// times the release 16 ms after the press and tells nothing when it has
// taken them, so the next key waits long enough for the release to come
// first.
async function press(codes) {
  ci.simulateKeyPress(...codes);
  await sleep(30);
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
// line a button typed, null for one typed on the keyboard. The page is
// running until the prompt is back and the line's exit status is in;
// `settled` says when, once the Enter is pressed.
let lastCommand = null;
async function enterCommand(machine, line) {
  update({ phase: 'running' });
  // known before its Enter is pressed, for a mark that comes quickly
  const count = echo.newlines + 1;
  const command = echo.commandLine(count, line);
  lastCommand = command; // its `back` is set once the prompt is back
  await press(ENTER);
  const turns = line === null ? MARK_TURNS.keyboard : MARK_TURNS.page;
  const settled = promptBack(machine, count)
    .then((back) => back && (command.back = true) && markIn(machine, command, turns))
    .then((back) => {
      if (!back) return;
      if (command.status === null) traceSync.settled(command);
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
// it, the page being "running" already.
const atPrompt = () => state.phase === 'ready' || lastCommand?.back === true;

function typeKeys(keys, line = null) {
  const machine = ci;
  typing = typing
    .then(async () => {
      for (const [i, codes] of keys.entries()) {
        if (machine !== ci) return;
        const last = i === keys.length - 1;
        const endsLine = codes === ENTER && ((line !== null && last) || atPrompt());
        if (endsLine) {
          const { settled } = await enterCommand(machine, line);
          if (!last) await settled;
        } else await press(codes);
      }
    })
    .catch(fail);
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

function runCommand(letter) {
  update({ phase: 'running' });
  const line = ['SCRSEL', letter, ...state.switches].join(' ');
  typeText(line + '\n', line);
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
  typeKeys([codes]);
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

// The controls change the state; the state draws them.
$('#monitor').addEventListener('change', (event) => chooseMonitor(event.target.value));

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

$('#save').addEventListener('click', () => {
  canvas.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'scrsel-' + canvas.width + 'x' + canvas.height + '.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
});

$('#language').addEventListener('click', () => update({ language: state.language === 'ja' ? 'en' : 'ja' }));

addEventListener('resize', fitScreen);
update({ monitor: savedMonitor(), language: navigator.language.startsWith('ja') ? 'ja' : 'en' });
onUpdate(draw);
start(null);
