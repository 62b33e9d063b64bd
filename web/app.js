// The page's one module: boots a PC-98 (DOSBox-X from the npm package
// "emulators") with SCRSEL.COM on drive C:, draws its screen on the canvas
// and types commands at its DOS prompt. The page's state is on <body> as
// data-state: loading, ready (the prompt is waiting), running, error;
// data-tt and data-bios say whether the running machine has TT-API and the
// extended CRT BIOS; data-khz is the scan rate the machine runs at (24 or
// 31, as EXITRC last told it; absent until it has), data-monitor the
// monitor chosen (crt, lcd, multi) and data-dark whether that monitor
// shows nothing at that scan rate (yes, no).

const $ = (selector) => document.querySelector(selector);
const canvas = $('#screen');
const context = canvas.getContext('2d');
const machinePanel = $('#machine');

// One button per command of the table in commands.js, under its scan rate.
function commandButton({ letter, needs, what, need }) {
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.command = letter;
  button.dataset.needs = needs.join(' ');
  const line = (className, text) => {
    const span = document.createElement('span');
    span.className = className;
    for (const lang of ['ja', 'en']) {
      const part = document.createElement('span');
      part.lang = lang;
      part.textContent = text[lang];
      span.append(part);
    }
    return span;
  };
  const key = document.createElement('kbd');
  key.textContent = letter;
  button.append(key, line('what', what));
  if (need) button.append(line('need', need));
  return button;
}
const commandButtons = globalThis.scrselCommands.map((command) => {
  const button = commandButton(command);
  $('.buttons[data-scan="' + (command.scan ?? '') + '"]').append(button);
  return button;
});

// The emulator's files, which the page fetches itself to show their
// progress and hands to the emulator (handOver).
const EMULATOR_JS = 'emulators/wdosbox-x-jspi.js';
const EMULATOR_WASM = 'emulators/wdosbox-x-jspi.wasm';
const DOS_FILES = ['SCRSEL.COM', 'TT.COM', 'B30.COM', 'XS.COM', 'EXITRC.COM'];
// Written by AUTOEXEC to NUL: the console echo still carries it.
const READY_MARK = '@@READY@@';
// EXITRC's marks on the console echo (pc98/exit-mark.js), read as they
// arrive (echo.js).
const { readMarks } = globalThis.exitMarks;
const EXITS_SHOWN = 8;
const BOOT_TIMEOUT_MS = 30000;
// Turns of the emulator (answers to a question) that a command line waits
// for its exit mark once the prompt is back. A line the page typed runs
// SCRSEL, whose mark is sure to come soon after; one typed on the keyboard
// may have run no program (DIR, CLS) and waits a moment only.
const MARK_TURNS = { page: 100, keyboard: 3 };
const MONITOR_KEY = 'scrsel-monitor';
// The simulated machine beside DOSBox-X and its trace panel; the page
// goes on without them when their scripts did not load.
const traceSync = globalThis.scrselTraceSync?.startTraceSync(document) ?? { restart() {}, ready() {}, echoed() {}, exited() {}, settled() {} };

// js-dos key codes (those of GLFW): letters and digits are their ASCII
// upper-case codes. The PC-98 keyboard takes them as a US one's: "?" is
// Shift and "/", ":" Shift and ";", ">" Shift and ".".
const KEY = { shift: 340, enter: 257, backspace: 259, right: 262, left: 263, down: 264, up: 265 };
const NAMED_KEYS = {
  Enter: [KEY.enter],
  Backspace: [KEY.backspace],
  ArrowRight: [KEY.right],
  ArrowLeft: [KEY.left],
  ArrowDown: [KEY.down],
  ArrowUp: [KEY.up],
  ' ': [32],
  '-': [45],
  '/': [47],
  '?': [KEY.shift, 47],
  '.': [46],
  ',': [44],
  ';': [59],
  ':': [KEY.shift, 59],
  '\\': [92],
  '|': [KEY.shift, 92],
  '>': [KEY.shift, 46],
  '<': [KEY.shift, 44],
};

// The key codes that type one character or press one named key, or null.
function keyCodes(key) {
  if (NAMED_KEYS[key]) return NAMED_KEYS[key];
  if (/^[a-z0-9]$/.test(key)) return [key.toUpperCase().charCodeAt(0)];
  if (/^[A-Z]$/.test(key)) return [KEY.shift, key.charCodeAt(0)];
  return null;
}

let ci = null;
let echo = null; // the console echo of the machine in ci (echo.js)
let dosFiles = null;
let frame = null; // ImageData of the current frame size
let typing = Promise.resolve();

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function setState(state) {
  document.body.dataset.state = state;
  for (const button of commandButtons) button.disabled = state !== 'ready';
  machinePanel.disabled = state === 'loading';
}

// Shows one of the page's messages (or none); detail goes into its <code>.
function say(name, detail = '') {
  for (const p of document.querySelectorAll('[data-message]')) p.hidden = p.dataset.message !== name;
  const shown = name && $('[data-message="' + name + '"] code');
  if (shown) shown.textContent = detail;
}

// Shows what went wrong: while booting (boot-failed) or afterwards (stopped).
function fail(err, message = 'stopped') {
  console.error(err);
  say(message, String(err && err.message ? err.message : err));
  setState('error');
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

// The monitor chosen beside the screen; each radio button names in
// data-khz the scan rates its monitor shows.
const monitorChoice = () => $('[name="monitor"]:checked');

// Darkens the screen when the chosen monitor cannot show the machine's
// scan rate, as that monitor would; the keys still go to the machine.
function showPicture() {
  const { khz } = document.body.dataset;
  const choice = monitorChoice();
  document.body.dataset.monitor = choice.value;
  document.body.dataset.dark = khz && !choice.dataset.khz.split(' ').includes(khz) ? 'yes' : 'no';
}

// The scan rate the machine runs at, from EXITRC's marks; undefined while
// a machine boots.
function scanRate(khz) {
  if (khz === undefined) delete document.body.dataset.khz;
  else document.body.dataset.khz = khz;
  $('#khz').textContent = khz ?? '';
  showPicture();
}

// The monitor chosen last time, if the browser keeps it; multi-sync else.
function chooseMonitor() {
  let saved = null;
  try {
    saved = localStorage.getItem(MONITOR_KEY);
  } catch {}
  const radio = saved && $('[name="monitor"][value="' + CSS.escape(saved) + '"]');
  if (radio) radio.checked = true;
  $('#monitor').addEventListener('change', () => {
    try {
      localStorage.setItem(MONITOR_KEY, monitorChoice().value);
    } catch {}
    showPicture();
  });
  showPicture();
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
  return new Response(response.body.pipeThrough(counted), { headers: { 'Content-Type': response.headers.get('Content-Type') ?? '' } });
}

const bytesOf = async (response) => new Uint8Array(await (await response).arrayBuffer());

// Hands the emulator the files the page fetched, so that it fetches and
// compiles nothing itself. The package (emulators 8.4.2, src/impl/modules.ts)
// takes the compiled module that it finds in window.compiled under the
// build's name, and starts its worker from pathPrefix + wdosboxxJsJspi.
function handOver(wasmModule, js) {
  if (typeof globalThis.compiled !== 'object') throw new Error('emulators/emulators.js is not the version this page was written for');
  globalThis.compiled.WDOSBOXXJSPI = Promise.resolve({ wasmModule });
  emulators.pathPrefix = '';
  emulators.wdosboxxJsJspi = URL.createObjectURL(new Blob([js], { type: 'text/javascript' }));
}

// The emulator, compiled while it arrives, and the DOS files.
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
  const [wasmModule, js, ...dos] = await Promise.all([
    WebAssembly.compileStreaming(download(EMULATOR_WASM, progress)),
    bytesOf(download(EMULATOR_JS, progress)),
    ...DOS_FILES.map((name) => bytesOf(download('dos/' + name, progress))),
  ]);
  handOver(wasmModule, js);
  return Object.fromEntries(DOS_FILES.map((name, i) => [name, dos[i]]));
}

function machineSettings() {
  const egc = $('#egc').checked;
  const khz31 = $('#khz31').checked;
  const drivers = [...document.querySelectorAll('[name="driver"]:checked')].map((box) => box.value);
  return { egc, khz31, drivers };
}

// The emulated PC-98 of pc98/pc98-conf.js, with the chosen
// stand-ins loaded at boot, and EXITRC, which tells the scan rate at boot
// and with each exit status.
function dosboxConf({ egc, khz31, drivers }) {
  return globalThis.pc98Conf({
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
// program has ended.
async function promptBack(machine, count) {
  while (echo.newlines < count) {
    if (machine !== ci) return false;
    await sleep(20);
  }
  while (machine === ci) {
    if ((await machine.getRunningProgram()) === 'COMMAND') return machine === ci;
    await sleep(50);
  }
  return false;
}

// Waits, once the prompt is back, for the command line's exit mark (see
// echo.js: it may follow the prompt), at most `turns` answers of the
// emulator; true unless the machine is replaced meanwhile. A mark that
// comes later still is shown when it comes.
async function markIn(machine, command, turns) {
  for (let turn = 0; command.status === null && turn < turns && machine === ci; turn++) {
    await sleep(20);
    await machine.getRunningProgram();
  }
  return machine === ci;
}

// Each of EXITRC's marks of the machine in ci: the scan rate, and an exit
// status for the command line that ran the program.
function onMark(machine, mark, command) {
  if (machine !== ci) return;
  scanRate(String(mark.khz));
  if (command && mark.status !== null) {
    showExit(command);
    traceSync.exited(command, mark);
  }
}

async function boot() {
  setState('loading');
  // The JSPI build only: the Asyncify build of DOSBox-X aborts in the
  // browser ("RuntimeError: unreachable").
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.Suspending !== 'function') {
    say('unsupported');
    setState('error');
    return;
  }
  if (typeof emulators !== 'object') throw new Error('emulators/emulators.js did not load');
  if (ci) {
    const old = ci;
    ci = null;
    await old.exit().catch(() => {});
  }
  dosFiles ??= await fetchFiles();
  const settings = machineSettings();
  document.body.dataset.tt = settings.drivers.includes('TT.COM') ? 'yes' : 'no';
  document.body.dataset.bios = settings.egc ? 'yes' : 'no';
  $('#exits').replaceChildren();
  traceSync.restart(settings);
  scanRate(undefined);
  const files = DOS_FILES.map((name) => ({ path: name, contents: dosFiles[name].slice() }));
  const started = await emulators.dosboxXJspiWorker([dosboxConf(settings), ...files]);
  let booted = false;
  ci = started;
  echo = new globalThis.ConsoleEcho(readMarks, {
    onMark: (mark, command) => onMark(started, mark, command),
    onLine: (line) => (booted ||= line.includes(READY_MARK)),
    onCommand: (command, line) => started === ci && traceSync.echoed(command, line),
  });
  const events = ci.events();
  events.onFrameSize((width, height) => started === ci && frameSize(width, height));
  events.onFrame((rgb, rgba) => started === ci && drawFrame(rgb, rgba));
  events.onStdout(echo.feed.bind(echo));
  events.onExit(() => started === ci && fail(new Error('the emulator stopped')));
  frameSize(ci.width() || 640, ci.height() || 400);

  const deadline = Date.now() + BOOT_TIMEOUT_MS;
  while (!booted) {
    if (Date.now() > deadline) throw new Error('no DOS prompt after ' + BOOT_TIMEOUT_MS / 1000 + ' s');
    await sleep(20);
  }
  if (!(await promptBack(started, echo.newlines))) return;
  say(null);
  setState('ready');
  traceSync.ready();
}

async function start(message) {
  say(message);
  try {
    await boot();
  } catch (err) {
    fail(err, 'boot-failed');
  }
}

// --- typing -----------------------------------------------------------------------

// Presses one key (with Shift where it needs it) and lets the emulator see
// the release before the next key.
async function press(codes) {
  ci.simulateKeyPress(...codes);
  await sleep(30);
}

// Lists the exit status of the last program that a command line ran,
// newest first, under the line the page typed (or "the line typed" for one
// typed on the keyboard). A line that ran no program (DIR, CLS, ...) gets
// no entry; the entry of a line that ran several shows the last status.
function showExit(command) {
  if (!command.entry) {
    const entry = $('#exit-entry').content.firstElementChild.cloneNode(true);
    const code = entry.querySelector('.line');
    if (command.line === null) code.remove();
    else {
      code.textContent = command.line;
      entry.querySelector('.typed').remove();
    }
    command.entry = entry;
    const list = $('#exits');
    list.prepend(entry);
    while (list.children.length > EXITS_SHOWN) list.lastElementChild.remove();
  }
  command.entry.querySelector('output').textContent = command.status;
}

// Types the keys after whatever is being typed already. When they end a
// command line (state "running" was set for it), the page is ready again
// once the prompt is back and the line's exit status is in; `line` is the
// command line the page typed, null for one typed on the keyboard.
function typeKeys(keys, endsCommand = false, line = null) {
  const machine = ci;
  typing = typing.then(async () => {
    let count = 0;
    let command = null;
    for (const [i, key] of keys.entries()) {
      if (machine !== ci) return;
      count = echo.newlines + 1;
      // known before its Enter is pressed, for a mark that comes quickly
      if (endsCommand && i === keys.length - 1) command = echo.commandLine(count, line);
      await press(keyCodes(key));
    }
    // not awaited: keys typed meanwhile go to the running program
    if (command) {
      const turns = line === null ? MARK_TURNS.keyboard : MARK_TURNS.page;
      promptBack(machine, count)
        .then((back) => back && markIn(machine, command, turns))
        .then((back) => {
          if (!back) return;
          if (command.status === null) traceSync.settled(command);
          setState('ready');
        }, fail);
    }
  }).catch(fail);
}

function commandLine(command) {
  const switches = [...document.querySelectorAll('[name="switch"]:checked')].map((box) => box.value);
  return ['SCRSEL', command, ...switches].join(' ');
}

for (const button of commandButtons) {
  button.addEventListener('click', () => {
    setState('running');
    const line = commandLine(button.dataset.command);
    typeKeys([...line, 'Enter'], true, line);
    canvas.focus();
  });
}

// Free typing goes to the machine whenever it is up, to the shell or to a
// running program; Enter at the prompt runs what was typed.
canvas.addEventListener('keydown', (event) => {
  if (event.ctrlKey || event.altKey || event.metaKey || !keyCodes(event.key)) return;
  event.preventDefault();
  const state = document.body.dataset.state;
  if (state === 'ready' && event.key === 'Enter') {
    setState('running');
    typeKeys(['Enter'], true);
  } else if (state === 'ready' || state === 'running') typeKeys([event.key]);
});

machinePanel.addEventListener('change', () => start('rebooting'));

$('#save').addEventListener('click', () => {
  canvas.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'scrsel-' + canvas.width + 'x' + canvas.height + '.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
});

$('#language').addEventListener('click', () => {
  document.documentElement.lang = document.documentElement.lang === 'ja' ? 'en' : 'ja';
});
if (!navigator.language.startsWith('ja')) document.documentElement.lang = 'en';

addEventListener('resize', fitScreen);
chooseMonitor();
start(null);
