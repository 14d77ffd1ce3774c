#!/usr/bin/env bash
# Installs what is missing, builds (the program and the browser client), and runs Vorn with the given arguments (`serve` when none are given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
# The optimised program, in a folder of its own so that it never mixes with the test build.
export VORN_PERFIL=otimizado
"$root/scripts/build.sh"
"$root/scripts/build-client.sh"
build_dir=${VORN_BUILD_DIR:-build-otimizado}
[[ $build_dir == /* ]] || build_dir=$root/$build_dir
(($# > 0)) || set -- serve
# Vorn runs in the caller's folder so that relative paths in the arguments mean what the caller meant.
exec "$build_dir/bin/vorn" "$@"
