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
usage="usage: bash web/test/run-tests.sh [-h | --help]"
case $# in
  0) ;;
  *) if [ $# -eq 1 ] && { [ "$1" = -h ] || [ "$1" = --help ]; }; then
       printf '%s\n' "$usage" "Runs the web page's tests in headless Chromium, and those of its server,
build and console reader, on \$SCRSEL_COM (default build-dos/SCRSEL.COM).
  -h, --help  print this and exit"
       exit 0
     fi
     echo "run-tests.sh: unknown option $1; $usage" >&2
     exit 2 ;;
esac
cd "$(dirname "$0")"
bash ../../scripts/setup
bash ../../scripts/install-packages .. ../../pc98
SCRSEL_COM="$(realpath -m "${SCRSEL_COM:-../../build-dos/SCRSEL.COM}")"
# the site's simulator, built when missing
[ -f ../../build/wasm/scrsel.wasm ] || (cd ../.. && cmake --workflow --preset wasm >/dev/null)
export SCRSEL_COM
exec node --test ./*.test.js
