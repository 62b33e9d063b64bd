#!/usr/bin/env bash
# Installs the npm packages of each FOLDER (default: pc98/, this script's
# own) from its lockfile, unless its node_modules holds them already: after
# each npm ci a stamp there keeps the hash of package.json and
# package-lock.json as they were installed. Every script and test of the
# project installs its packages through here, so that a warm run installs
# nothing.
#   bash pc98/install-packages.sh [FOLDER...]
set -euo pipefail
usage="usage: bash pc98/install-packages.sh [FOLDER...]"
case ${1-} in
  -h | --help)
    printf '%s\n' "$usage" "Installs each FOLDER's npm packages (default pc98/) from its lockfile,
unless they are installed already.
  -h, --help  print this and exit"
    exit 0 ;;
  -?*) echo "install-packages.sh: unknown option $1; $usage" >&2; exit 2 ;;
esac
[ $# -gt 0 ] || set -- "$(dirname "$0")"
for dir in "$@"; do
  (
    cd "$dir"
    # one install of a folder at a time: the test parts run side by side
    exec 9<package-lock.json
    flock 9
    stamp=node_modules/.installed-lockfile.sha256
    want=$(cat package.json package-lock.json | sha256sum | cut -d' ' -f1)
    if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
      # The lockfile pins each package by its hash, so a copy in npm's
      # cache is used as it is, without asking the registry first.
      npm ci --prefer-offline --no-audit --no-fund --loglevel=error
      echo "$want" >"$stamp"
    fi
  )
done
