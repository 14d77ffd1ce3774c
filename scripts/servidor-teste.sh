# shellcheck shell=bash
# Sourced by the test scripts that start `vorn serve`: waiting for its address and stopping it. The script
# starts the server in the background and sets servidor_pid.

servidor_pid=

# Prints the address the server wrote to its log (the first argument) once it listens; nothing when the
# server ended first or a minute went by.
endereco_servidor() {
  local log=$1 url=
  for _ in $(seq 1 600); do
    url=$(grep -m1 -o 'http://127\.0\.0\.1:[0-9]*/' "$log" || true)
    [[ -n $url ]] && break
    kill -0 "$servidor_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$url"
}

# Stops the server cleanly (SIGTERM) if it still runs; also from an EXIT trap.
parar_servidor() {
  if [[ -n $servidor_pid ]] && kill -0 "$servidor_pid" 2>/dev/null; then
    kill -TERM "$servidor_pid" 2>/dev/null || true
    wait "$servidor_pid" 2>/dev/null || true
  fi
  servidor_pid=
}
