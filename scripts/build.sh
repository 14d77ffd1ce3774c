#!/usr/bin/env bash
# Configures (first time, when the profile changed, or when cmake arguments are given) and builds with Ninja.
# VORN_PERFIL picks the profile: "teste" (the default: what the tests and CI build, fast to compile, into
# build/) or "otimizado" (the optimised program and the benchmarks, into build-otimizado/). VORN_BUILD_DIR
# overrides the folder; VORN_JOBS the number of parallel compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

perfil=${VORN_PERFIL:-teste}
case $perfil in
  teste) tipo=Teste pasta=build opcoes=(-DVORN_BUILD_TESTS=ON -DVORN_BUILD_BENCH=OFF) ;;
  otimizado) tipo=RelWithDebInfo pasta=build-otimizado opcoes=(-DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=ON) ;;
  *) echo "unknown VORN_PERFIL: $perfil (teste or otimizado)" >&2; exit 2 ;;
esac
build_dir=${VORN_BUILD_DIR:-$pasta}
# One cache for every clone of the repository (CI builds in a fresh clone).
export CCACHE_DIR=${CCACHE_DIR:-~/.cache/ccache}

ccache_counts() {
  ccache --print-stats | awk '$1 ~ /^(direct|preprocessed)_cache_hit$/ { h += $2 }
                              $1 == "cache_miss" { m = $2 } END { print h + 0, m + 0 }'
}

has_ccache=$(command -v ccache || true)
if [[ -n $has_ccache ]]; then read -r hits0 misses0 < <(ccache_counts); fi

# The compiler: CC and CXX when given; otherwise the test profile takes clang 14 when installed (a quarter to
# a half less CPU per batch than GCC 12 at -O0, and about 60% of its memory), GCC when not. The optimised
# profile stays on the system's compiler (GCC): the benchmarks' figures were taken with it.
cc=${CC:-} cxx=${CXX:-}
if [[ -z $cc && -z $cxx && $perfil == teste ]] && command -v clang-14 >/dev/null && command -v clang++-14 >/dev/null; then
  cc=clang-14 cxx=clang++-14
fi
compilador=()
[[ -n $cc ]] && compilador+=(-DCMAKE_C_COMPILER="$cc")
[[ -n $cxx ]] && compilador+=(-DCMAKE_CXX_COMPILER="$cxx")

cache=$build_dir/CMakeCache.txt
tipo_atual=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache" 2>/dev/null || true)
cxx_atual=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache" 2>/dev/null || true)
# A folder configured with another compiler starts afresh: CMake cannot change the compiler of a cache.
novo=()
if [[ -n $cxx && -n $cxx_atual ]] && [[ $(realpath -q "$(command -v "$cxx" || echo "$cxx")" || true) != $(realpath -q "$cxx_atual" || true) ]]; then
  echo "$build_dir was configured with $cxx_atual: configuring it afresh with $cxx"
  novo=(--fresh)
fi
if [[ ! -f $build_dir/build.ninja || $tipo_atual != "$tipo" || ${#novo[@]} -gt 0 || $# -gt 0 ]]; then
  cmake "${novo[@]}" -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$tipo" "${opcoes[@]}" "${compilador[@]}" \
    --log-level=WARNING "$@"
fi
ninja -C "$build_dir" -j"${VORN_JOBS:-$(nproc)}"

if [[ -n $has_ccache ]]; then
  read -r hits misses < <(ccache_counts)
  echo "ccache: $((hits - hits0)) hits, $((misses - misses0)) misses"
fi
