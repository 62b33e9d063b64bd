#!/usr/bin/env bash
# Tests of the web page in headless Chromium. Installs what they need (the
# browser through scripts/setup, the npm packages from the lockfiles: these
# tests' own and pc98/'s, whose emulator the site is built from)
# and runs node --test. The packages are installed only when they do not
# match their lockfiles, and the simulator (the wasm preset) when it is
# missing. SCRSEL_COM names the program (default build-dos/SCRSEL.COM).
set -euo pipefail
cd "$(dirname "$0")"
bash ../../scripts/setup
bash ../../pc98/install-packages.sh . ../../pc98
SCRSEL_COM="$(realpath -m "${SCRSEL_COM:-../../build-dos/SCRSEL.COM}")"
# the site's simulator, built when missing
[ -f ../../build/wasm/scrsel.wasm ] || (cd ../.. && cmake --workflow --preset wasm >/dev/null)
export SCRSEL_COM
exec node --test ./*.test.js
