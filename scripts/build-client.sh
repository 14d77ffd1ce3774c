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
# The sources' fingerprint, kept beside the installed dependencies: dist/ built from the same sources with the
# same dependencies is not built again (the stamp goes before a build and comes back once it succeeded).
carimbo=node_modules/.vorn-dist
fonte=$(find src index.html package.json package-lock.json tsconfig.json vite.config.ts -type f -print0 |
  sort -z | xargs -0 sha256sum | sha256sum | cut -d' ' -f1)
if [[ -f dist/index.html && -f $carimbo && $(<"$carimbo") == "$fonte" ]]; then
  echo "client: dist/ is current"
  exit 0
fi
rm -f "$carimbo"
npm run build --silent
echo "$fonte" >"$carimbo"
