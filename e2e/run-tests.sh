#!/usr/bin/env bash
# End-to-end tests in DOSBox-X (PC-98). Installs the npm packages from the
# lockfile when they are not installed yet, assembles the DOS fixtures and
# runs node --test.
# SCRSEL_COM names the program under test (default ../build-dos/SCRSEL.COM,
# relative to this directory); without it the SCRSEL scenarios are skipped.
set -euo pipefail
cd "$(dirname "$0")"

# nasm for the fixtures, and the rest of the project's tools.
bash ../scripts/setup

bash install-packages.sh
node lib/fixtures.js >/dev/null

SCRSEL_COM="$(realpath -m "${SCRSEL_COM:-../build-dos/SCRSEL.COM}")"
export SCRSEL_COM
# One test file per CPU: Node's default leaves one CPU out, which on a
# two-CPU machine runs the files one after another, on one of them.
exec node --test --test-concurrency="$(nproc)" test/
