#!/usr/bin/env bash
# Configures (first time, or when cmake arguments are given) and builds with Ninja into ${VORN_BUILD_DIR:-build}.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VORN_BUILD_DIR:-build}
# One cache for every clone of the repository (CI builds in a fresh clone).
export CCACHE_DIR=${CCACHE_DIR:-~/.cache/ccache}

ccache_counts() {
  ccache --print-stats | awk '$1 ~ /^(direct|preprocessed)_cache_hit$/ { h += $2 }
                              $1 == "cache_miss" { m = $2 } END { print h + 0, m + 0 }'
}

has_ccache=$(command -v ccache || true)
if [[ -n $has_ccache ]]; then read -r hits0 misses0 < <(ccache_counts); fi

if [[ ! -f $build_dir/build.ninja || $# -gt 0 ]]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=WARNING "$@"
fi
ninja -C "$build_dir" -j"$(nproc)"

if [[ -n $has_ccache ]]; then
  read -r hits misses < <(ccache_counts)
  echo "ccache: $((hits - hits0)) hits, $((misses - misses0)) misses"
fi
