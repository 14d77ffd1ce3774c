#!/usr/bin/env bash
# The full test run: installs what is missing, builds (the fast-compiling test profile, see scripts/build.sh)
# and reports what the build cost, checks formatting, the scripts, SQL safety, the include layers, the writes
# of posted entries and of the chart around their owners and the file-local names that meet in a unity batch,
# runs every test on SQLite and on PostgreSQL 15, then the browser client's end-to-end tests and the relocated
# installation.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VORN_BUILD_DIR:-build}

run_tests() { ctest --test-dir "$build_dir" --output-on-failure -j"$1" --timeout 900; }
# The checks side by side (clang-format in batches on every core, the others on one each; together they
# keep the cores busy), each one's output shown whole in turn. Fails after all have run when any failed.
run_checks() {
  local out pids=() i status=0 check
  out=$(mktemp -d)
  for check in "$@"; do
    # shellcheck disable=SC2086 # a check and its arguments
    $check >"$out/${#pids[@]}" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
    cat "$out/$i"
  done
  rm -rf "$out"
  return "$status"
}
# On PostgreSQL a test waits on the server's answers for about a third of its time (client and server
# together keep a core busy about two thirds of the time), so half as many jobs again as cores keep them
# busy; at most 8 more, well within the test server's 200 connections. On SQLite a shard waits too (the
# programs it starts, its own servers' threads, the disk) about a quarter of its time: with one job a core
# the two-core pass kept the cores busy about three quarters of it, so it takes as many jobs.
cores=$(nproc)
extra=$((cores / 2))
((extra >= 1)) || extra=1
((extra <= 8)) || extra=8
pg_jobs=$((cores + extra))
sqlite_jobs=$pg_jobs

scripts/install-deps.sh
start=$SECONDS
# The error redirect first: a fresh clone has no log yet, and a failed input redirect reports on stderr.
log_lines=$(wc -l 2>/dev/null <"$build_dir/.ninja_log" || echo 0)
scripts/build.sh
build_time=$((SECONDS - start))
scripts/build-report.sh "$build_dir" "$log_lines"
start=$SECONDS
run_checks scripts/check-format.sh scripts/check-scripts.sh scripts/check-sql-safety.sh scripts/check-layers.sh \
  scripts/check-entry-writers.sh \
  "scripts/check-unity-names.py $build_dir" scripts/check-captions.sh
checks_time=$((SECONDS - start))

echo "== Tests on SQLite =="
start=$SECONDS
sqlite=passed
run_tests "$sqlite_jobs" || sqlite=FAILED
sqlite_time=$((SECONDS - start))

pg=skipped
pg_time=0
if [[ ${VORN_SKIP_PG:-0} != 1 ]]; then
  pg_dir=$(mktemp -d /tmp/vorn-pg.XXXXXX)
  trap 'scripts/pg-test-cluster.sh stop "$pg_dir" || true; rm -rf "$pg_dir"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  echo "== Tests on PostgreSQL 15 =="
  start=$SECONDS
  if scripts/pg-test-cluster.sh start "$pg_dir"; then
    VORN_TEST_DB=$(scripts/pg-test-cluster.sh url "$pg_dir")
    export VORN_TEST_DB
    pg=passed
    run_tests "$pg_jobs" || pg=FAILED
  else
    echo "could not start the PostgreSQL test cluster" >&2
    pg=FAILED
  fi
  pg_time=$((SECONDS - start))
fi

# After the C++ tests on both databases, so their results are in before the slower browser run.
echo "== Browser client =="
start=$SECONDS
client=passed
scripts/test-client.sh || client=FAILED
client_time=$((SECONDS - start))
# The installation moved elsewhere and started from another folder (needs the client the step above built).
install=passed
scripts/test-install.sh || install=FAILED
# The build on Debian 12's own Node.js 18, which a fresh install gets.
node18=passed
scripts/check-client-node18.sh || node18=FAILED

echo "Times: build ${build_time}s, format and checks ${checks_time}s, SQLite ${sqlite_time}s, PostgreSQL ${pg_time}s, browser ${client_time}s"
echo "SQLite: $sqlite; client: $client; install: $install; client on Node.js 18: $node18; PostgreSQL: $pg"
[[ $sqlite == passed && $client == passed && $install == passed && $node18 == passed && $pg != FAILED ]]
