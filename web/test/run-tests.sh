#!/usr/bin/env bash
# Tests of the web page in headless Chromium, of its server and build, and
# of its reader of the console echo. Installs what they need (the browser
# through scripts/setup, the npm packages from the lockfiles: web/'s and
# pc98/'s, whose emulator the site is built from) and runs node --test on
# the tests of this folder; those of simulator/ (no browser) run in the
# wasm part of scripts/test. The packages are installed only when they do
# not match their lockfiles, and the simulator (the wasm preset) when it is
# missing. SCRSEL_COM names the program (default build-dos/SCRSEL.COM).
set -euo pipefail
cd "$(dirname "$0")"
bash ../../scripts/setup
bash ../../pc98/install-packages.sh .. ../../pc98
SCRSEL_COM="$(realpath -m "${SCRSEL_COM:-../../build-dos/SCRSEL.COM}")"
# the site's simulator, built when missing
[ -f ../../build/wasm/scrsel.wasm ] || (cd ../.. && cmake --workflow --preset wasm >/dev/null)
export SCRSEL_COM
exec node --test ./*.test.js
