// The emulator's files, which the page fetches itself to show their
// progress and hands to the emulator, and the DOS programs: index.html
// loads this module from its head, on its own (async), so that the
// fetches and the emulator's compiling start before the page has been
// read and its other modules run; app.js, importing it, gets the same.

import { FILES } from './files.js';

// A file of the site by the name the page gives it: the build names the
// large ones by their contents' hash (files.js), for the browser to keep.
export const site = (name) => FILES[name] ?? name;

// The emulator's files, which the page fetches itself to show their
// progress and hands to the emulator (handOver).
const EMULATOR_LIBRARY = 'emulators/emulators.js';
const EMULATOR_JS = 'emulators/wdosbox-x-jspi.js';
const EMULATOR_WASM = 'emulators/wdosbox-x-jspi.wasm';
export const DOS_FILES = ['SCRSEL.COM', 'TT.COM', 'B30.COM', 'XS.COM', 'EXITRC.COM'];

// What has arrived: show(progress) is called as bytes come (app.js draws
// the bar); the total is NaN while a length is unknown.
export const progress = { total: 0, loaded: 0, show() {} };

// Fetches a file, adding its bytes to the progress as they arrive; a
// Response whose body is read once. A compressed response's length is not
// that of its bytes: the bar then only says that something is loading.
async function download(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
  const length = response.headers.has('Content-Encoding') ? NaN : Number(response.headers.get('Content-Length') ?? NaN);
  progress.total += length;
  const counted = new TransformStream({
    transform(chunk, controller) {
      progress.loaded += chunk.length;
      progress.show(progress);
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
    script.src = site(EMULATOR_LIBRARY);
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

// The emulator, compiled while it arrives, its library and the DOS files
// by name: fetched once (again after a failure).
let files = null;
export function emulatorFiles() {
  files ??= fetchFiles().catch((err) => {
    files = null;
    throw err;
  });
  return files;
}

async function fetchFiles() {
  const [wasmModule, js, , ...dos] = await Promise.all([
    WebAssembly.compileStreaming(download(site(EMULATOR_WASM))),
    bytesOf(download(site(EMULATOR_JS))),
    loadLibrary(),
    ...DOS_FILES.map((name) => bytesOf(download(site('dos/' + name)))),
  ]);
  handOver(wasmModule, js);
  return Object.fromEntries(DOS_FILES.map((name, i) => [name, dos[i]]));
}

// From the page's head on, before the page has been read to its end.
emulatorFiles().catch(() => {
  // the boot asks again and says what went wrong
});
