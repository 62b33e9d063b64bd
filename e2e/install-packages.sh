#!/usr/bin/env bash
# Installs e2e/'s npm packages from the lockfile, unless node_modules holds
# them already: after each npm ci a stamp there keeps the hash of
# package.json and package-lock.json as they were installed.
set -euo pipefail
cd "$(dirname "$0")"
stamp=node_modules/.installed-lockfile.sha256
want=$(cat package.json package-lock.json | sha256sum | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
  npm ci --no-audit --no-fund --loglevel=error
  echo "$want" >"$stamp"
fi
