#!/bin/sh
# Configures the project with another compiler than GCC in a scratch
# folder: the configure step itself must stop, naming the compiler needed.
# Usage: compiler_check.sh CMAKE SOURCE_DIR COMPILER
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$1" -S "$2" -B "$dir/build" -DCMAKE_CXX_COMPILER="$3" 2>&1)
rc=$?
if [ "$rc" -eq 0 ]; then
  echo "configure with $3 succeeded; it should have stopped"
  exit 1
fi
case $out in
  *"scrsel needs g++ (GCC) to build"*) echo "configure with $3 stopped: ok" ;;
  *) printf 'configure with %s failed without naming g++:\n%s\n' "$3" "$out"; exit 1 ;;
esac
