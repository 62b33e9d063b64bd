#!/usr/bin/env bash
# End-to-end tests in DOSBox-X (PC-98). Installs the npm packages from the
# lockfile, assembles the DOS fixtures and runs node --test.
# SCRSEL_COM names the program under test (default ../build-dos/SCRSEL.COM,
# relative to this directory); without it the SCRSEL scenarios are skipped.
set -euo pipefail
cd "$(dirname "$0")"

if ! command -v nasm >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    apt-get update -qq && apt-get install -y -qq nasm >/dev/null
  else
    echo "run-tests.sh: nasm is needed (Debian package nasm)" >&2
    exit 1
  fi
fi

npm ci --no-audit --no-fund --loglevel=error
node lib/fixtures.js >/dev/null

export SCRSEL_COM="$(realpath -m "${SCRSEL_COM:-../build-dos/SCRSEL.COM}")"
exec node --test test/
