#!/usr/bin/env bash
# Builds the browser client into web-client/dist (npm ci from the lock file; npm install before there is one).
set -euo pipefail
cd "$(dirname "$0")/../web-client"

if [[ -f package-lock.json ]]; then
  # Reinstall only when the lock changed since the last install.
  if [[ ! -f node_modules/.package-lock.json ]] || ! cmp -s package-lock.json node_modules/.vorn-lock; then
    npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json node_modules/.vorn-lock
  fi
else
  npm install --no-audit --no-fund --loglevel=error
fi
npm run build --silent
