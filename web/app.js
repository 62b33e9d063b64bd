// The page's one module: boots a PC-98 (DOSBox-X from the npm package
// "emulators") with SCRSEL.COM on drive C:, draws its screen on the canvas
// and types commands at its DOS prompt. The page's state is on <body> as
// data-state: loading, ready (the prompt is waiting), running, error;
// data-tt and data-bios say whether the running machine has TT-API and the
// extended CRT BIOS.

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

// Emulator files the page fetches itself to show their progress; the
// emulator then gets them again from the browser's cache.
const EMULATOR_FILES = ['emulators/wdosbox-x-jspi.js', 'emulators/wdosbox-x-jspi.wasm'];
const DOS_FILES = ['SCRSEL.COM', 'TT.COM', 'B30.COM', 'XS.COM', 'EXITRC.COM'];
// Written by AUTOEXEC to NUL: the console echo still carries it.
const READY_MARK = '@@READY@@';
// EXITRC's marks on the console echo (e2e/lib/exit-mark.js).
const { readMarks } = globalThis.exitMarks;
const EXITS_SHOWN = 8;
const BOOT_TIMEOUT_MS = 30000;

// js-dos key codes (those of GLFW): letters and digits are their ASCII
// upper-case codes. On the PC-98 keyboard "?" is Shift and "/", as on a US one.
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
};

// The key codes that type one character or press one named key, or null.
function keyCodes(key) {
  if (NAMED_KEYS[key]) return NAMED_KEYS[key];
  if (/^[a-z0-9]$/.test(key)) return [key.toUpperCase().charCodeAt(0)];
  if (/^[A-Z]$/.test(key)) return [KEY.shift, key.charCodeAt(0)];
  return null;
}

let ci = null;
let dosFiles = null;
let newlines = 0; // newlines seen on the console echo since boot
let stdout = '';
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

// The largest whole scale that fits beside the controls and in the
// window's height.
function fitScreen() {
  const main = $('main');
  const room = main.clientWidth - $('.controls').offsetWidth - parseFloat(getComputedStyle(main).columnGap);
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

// --- the machine ----------------------------------------------------------------

// Fetches a file, adding its bytes to the progress bar as they arrive.
// A compressed response's length is not that of its bytes: the bar then
// only says that something is loading.
async function download(url, progress) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
  const length = response.headers.has('Content-Encoding') ? NaN : Number(response.headers.get('Content-Length') ?? NaN);
  progress.total += length;
  const parts = [];
  const reader = response.body.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    progress.loaded += value.length;
    progress.show();
  }
  return new Uint8Array(await new Blob(parts).arrayBuffer());
}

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
  const [, ...dos] = await Promise.all([
    Promise.all(EMULATOR_FILES.map((url) => download(url, progress))),
    ...DOS_FILES.map((name) => download('dos/' + name, progress)),
  ]);
  return Object.fromEntries(DOS_FILES.map((name, i) => [name, dos[i]]));
}

function machineSettings() {
  const egc = $('#egc').checked;
  const drivers = [...document.querySelectorAll('[name="driver"]:checked')].map((box) => box.value);
  return { egc, drivers };
}

// The machine of the e2e suite (e2e/lib/pc98-conf.js), with the chosen
// stand-ins loaded at boot, and EXITRC, which tells the exit statuses.
function dosboxConf({ egc, drivers }) {
  return globalThis.pc98Conf({
    egc,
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
  while (newlines < count) {
    if (machine !== ci) return false;
    await sleep(20);
  }
  while (machine === ci) {
    if ((await machine.getRunningProgram()) === 'COMMAND') return machine === ci;
    await sleep(50);
  }
  return false;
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
  emulators.pathPrefix = new URL('emulators/', location.href).href;
  const files = DOS_FILES.map((name) => ({ path: name, contents: dosFiles[name].slice() }));
  stdout = '';
  newlines = 0;
  const started = await emulators.dosboxXJspiWorker([dosboxConf(settings), ...files]);
  ci = started;
  const events = ci.events();
  events.onFrameSize((width, height) => started === ci && frameSize(width, height));
  events.onFrame((rgb, rgba) => started === ci && drawFrame(rgb, rgba));
  events.onStdout((text) => {
    stdout += text;
    newlines += text.split('\n').length - 1;
  });
  events.onExit(() => started === ci && fail(new Error('the emulator stopped')));
  frameSize(ci.width() || 640, ci.height() || 400);

  const deadline = Date.now() + BOOT_TIMEOUT_MS;
  while (!stdout.includes(READY_MARK)) {
    if (Date.now() > deadline) throw new Error('no DOS prompt after ' + BOOT_TIMEOUT_MS / 1000 + ' s');
    await sleep(20);
  }
  if (!(await promptBack(started, newlines))) return;
  say(null);
  setState('ready');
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

// Lists the exit status of the last program that a command line ran
// (EXITRC's marks on the console echo from `from` on), newest first, under
// the line the page typed (or null for one typed on the keyboard). A line
// that ran no program (DIR, CLS, ...) gets no entry.
function showExit(from, line) {
  const marks = readMarks(stdout.slice(from)).exits;
  if (marks.length === 0) return;
  const entry = $('#exit-entry').content.firstElementChild.cloneNode(true);
  const code = entry.querySelector('.line');
  if (line === null) code.remove();
  else {
    code.textContent = line;
    entry.querySelector('.typed').remove();
  }
  entry.querySelector('output').textContent = marks.at(-1).status;
  const list = $('#exits');
  list.prepend(entry);
  while (list.children.length > EXITS_SHOWN) list.lastElementChild.remove();
}

// Types the keys after whatever is being typed already. When they end a
// command line (state "running" was set for it), the page is ready again
// once the prompt is back, and shows the line's exit status; `line` is the
// command line the page typed, null for one typed on the keyboard.
function typeKeys(keys, endsCommand = false, line = null) {
  const machine = ci;
  typing = typing.then(async () => {
    let count = 0;
    const from = stdout.length;
    for (const key of keys) {
      if (machine !== ci) return;
      count = newlines + 1;
      await press(keyCodes(key));
    }
    // not awaited: keys typed meanwhile go to the running program
    if (endsCommand) {
      promptBack(machine, count).then((back) => {
        if (!back) return;
        showExit(from, line);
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
start(null);
