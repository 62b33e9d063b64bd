#!/usr/bin/env bash
# End-to-end tests in DOSBox-X (PC-98). Installs the emulated PC-98's npm
# packages (pc98/) from the lockfile when they are not installed yet,
# assembles its DOS programs and runs node --test.
# SCRSEL_COM names the program under test (default ../build-dos/SCRSEL.COM,
# relative to this directory); without it the SCRSEL scenarios are skipped.
set -euo pipefail
usage="usage: bash e2e/run-tests.sh [-h | --help]"
case $# in
  0) ;;
  *) if [ $# -eq 1 ] && { [ "$1" = -h ] || [ "$1" = --help ]; }; then
       printf '%s\n' "$usage" "Runs the end-to-end tests in DOSBox-X (PC-98) on \$SCRSEL_COM (default
build-dos/SCRSEL.COM) and the release's floppy images in \$SCRSEL_RELEASE.
  -h, --help  print this and exit"
       exit 0
     fi
     echo "run-tests.sh: unknown option $1; $usage" >&2
     exit 2 ;;
esac
cd "$(dirname "$0")"

# nasm for the fixtures, and the rest of the project's tools.
bash ../scripts/setup

bash ../scripts/install-packages
node ../pc98/fixtures.js >/dev/null

SCRSEL_COM="$(realpath -m "${SCRSEL_COM:-../build-dos/SCRSEL.COM}")"
export SCRSEL_COM
# One test file per CPU: Node's default leaves one CPU out, which on a
# two-CPU machine runs the files one after another, on one of them.
exec node --test --test-concurrency="$(nproc)" test/
