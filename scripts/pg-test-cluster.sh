#!/usr/bin/env bash
# A private, throw-away PostgreSQL 15 cluster for the tests: start|stop|url DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 start|stop|url DIR" >&2; exit 2; }
(($# == 2)) || usage
cmd=$1
dir=$2
bin=/usr/lib/postgresql/15/bin

# The server refuses to run as root, so root hands the cluster to the postgres system user.
owner=$(id -un)
((EUID != 0)) || owner=postgres
as_owner() {
  if ((EUID == 0)); then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

start() {
  # The folder is the socket folder and part of the URL: keep it to plain path characters.
  [[ $dir =~ ^[A-Za-z0-9/._-]+$ ]] || { echo "unsupported cluster folder: $dir" >&2; exit 2; }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  chmod 755 "$dir"
  chown "$owner" "$dir"
  as_owner test -x "$dir" || { echo "$owner cannot reach $dir" >&2; exit 1; }

  local locale=(--no-locale)
  if grep -qiE '^c\.utf-?8$' < <(locale -a 2>/dev/null); then locale=(--locale=C.UTF-8); fi
  if ! as_owner "$bin/initdb" -D "$dir/data" --auth=trust -U vorn --encoding=UTF8 "${locale[@]}" \
    >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    exit 1
  fi

  local port=$((55432 + RANDOM % 1000))
  while [[ -e $dir/.s.PGSQL.$port ]]; do port=$((55432 + RANDOM % 1000)); done
  local opts="-k $dir -c listen_addresses='' -p $port -c fsync=off -c synchronous_commit=off"
  opts+=" -c full_page_writes=off -c max_connections=200"
  # No parallel workers: the tests' catalogue reads (the schema checks at every program start, the pool's
  # structure digests) scan a catalogue grown by every live test schema, and the planner would start two
  # worker processes for each such query, costing more than the scan on the few cores the jobs share.
  opts+=" -c max_parallel_workers_per_gather=0"
  # Dropping a schema of the declared tables takes some 1,600 locks; when a rebuilt program's first
  # processes discard the schemas its earlier build left, several such drops run at once and the default
  # lock table (64 a connection) runs out, failing whatever else asks for a lock then.
  opts+=" -c max_locks_per_transaction=256"
  if ! as_owner "$bin/pg_ctl" start -w -s -D "$dir/data" -l "$dir/log" -o "$opts"; then
    cat "$dir/log" >&2
    exit 1
  fi

  "$bin/createdb" -h "$dir" -p "$port" -U vorn vorn_test
  "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U vorn -d vorn_test \
    -c 'CREATE EXTENSION IF NOT EXISTS unaccent'
  echo "postgresql://vorn@/vorn_test?host=$dir&port=$port" >"$dir/url"
}

stop() {
  [[ -f $dir/data/postmaster.pid ]] || return 0
  as_owner "$bin/pg_ctl" stop -s -D "$(cd "$dir" && pwd)/data" -m fast || true
}

case $cmd in
  start) start ;;
  stop) stop ;;
  url) cat "$dir/url" ;;
  *) usage ;;
esac
