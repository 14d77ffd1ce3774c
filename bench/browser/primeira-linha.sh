#!/usr/bin/env bash
# A process's first result row after "Executar", in Debian's chromium (web-client/bench/primeira-linha.mjs): for
# a few consultations of the demonstration, the time to the run's end on the server and to the first painted row
# of its grid. Builds the client when it is not current and runs the bench on a fresh demonstration with the
# program of build-otimizado/, else build/. VORN_CLIENTE names another built client folder (the one of an
# earlier commit, for a figure before a change); VORN_BIN another program; VORN_BENCH_RUNS the counted runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
[[ -n ${VORN_CLIENTE:-} ]] || scripts/build-client.sh >/dev/null
exec node web-client/bench/primeira-linha.mjs "$@"
