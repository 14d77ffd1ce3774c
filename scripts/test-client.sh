#!/usr/bin/env bash
# End-to-end tests of the browser client: builds it, fills the demonstration installation once in a temporary
# folder (with the test module libraries), starts `vorn serve` on a copy of it and drives Debian's chromium
# headless shell through the tests in web-client/e2e; in shares side by side, each with a server and copy of
# its own (VORN_E2E_PARTES). Screenshots go to build/screenshots/ (VORN_SCREENSHOTS names another folder).
# Expects the C++ build done (scripts/build.sh). Ends with the time of each of its phases.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_dir=${VORN_BUILD_DIR:-build}
[[ $build_dir == /* ]] || build_dir=$root/$build_dir
inicio_fase=$SECONDS

# Debian's headless shell: the browser without its desktop layers (no autofill reading every form, a lighter
# browser process), which costs the phase about a tenth less CPU than chromium's own headless mode.
chromium=${VORN_CHROMIUM:-/usr/lib/chromium/chromium-headless-shell}
[[ -x $chromium ]] || { echo "chromium not found at $chromium (scripts/install-deps.sh installs it)" >&2; exit 1; }

# shellcheck source=scripts/servidor-teste.sh
source "$root/scripts/servidor-teste.sh"

work=$(mktemp -d /tmp/vorn-client-test.XXXXXX)
estruturas_pid=
demo_pid=
partes_pids=()
# shellcheck disable=SC2317 # runs from the EXIT trap
cleanup() {
  local pid
  # A share still running (an interrupted run): its browser and server first, then the share itself.
  for pid in "${partes_pids[@]}"; do
    pkill -TERM -P "$pid" 2>/dev/null || true
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [[ -n $estruturas_pid ]]; then kill -TERM "$estruturas_pid" 2>/dev/null || true; fi
  if [[ -n $demo_pid ]]; then
    kill -TERM "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The tests run in shares side by side (VORN_E2E_PARTES; by default one more than the cores the run may use,
# at most four), each against a server and demonstration of its own, taking the groups of tests in turn. A
# share waits on one thread at a time (the page's renderer, then the server, its own timers), so it keeps
# about three quarters of a core busy: on two cores two shares left a quarter of them idle, three do not.
nucleos=$(nproc)
partes=${VORN_E2E_PARTES:-$((nucleos + 1))}
((partes >= 1)) || partes=1
((partes <= 4)) || partes=4

# The outside services the tests fake: free ports on 127.0.0.1 where the tests start their own servers when
# a test first needs them (web-client/e2e/portas-livres.mjs picks them); the program is configured (through its
# settings' environment overrides) to call them there.

# The settings every share's server reads; the fake services' ports are each share's own.
export VORN_TRADUTOR_TOKEN=e2e-tradutor-token
export VORN_KAF_TOKEN=e2e-kaf-token
# The demo registers the office with this installation key; the office's own key is what the service sees.
export VORN_OPENFINANCE_CHAVEAPI=e2e-openfinance-chave
export VORN_OPENFINANCE_CODIGOESCRITORIO=4321
export VORN_OPENFINANCE_CNPJESCRITORIO=48.082.027/0001-05
export VORN_OPENFINANCE_NOMEESCRITORIO="Exatta Assessoria Contábil"
# The card-receivables platform's partner API and webhook credentials.
export VORN_APIEQUALS_USUARIO=e2e-cartoes-usuario
export VORN_APIEQUALS_SENHA=e2e-cartoes-senha
export VORN_APIEQUALS_AUTHORIZATION_BASIC=e2e-cartoes-basic
export VORN_APIEQUALS_WEBHOOKREGISTRO=e2e-webhook-registro
export VORN_APIEQUALS_WEBHOOKCANCELAMENTO=e2e-webhook-cancelamento

# The program's module libraries and the test ones (the demo process) in one folder.
mkdir "$work/modulos"
cp "$build_dir"/lib/modulos/*.so "$build_dir"/lib/modulos-teste/*.so "$work/modulos/"

# The demonstration, filled once while the client builds (they need a core each) and copied for every share:
# its folder's name is as long as a share's, so the absolute paths it wrote keep their length in the copies.
pasta_demo=$work/parte-d
mkdir "$pasta_demo"
(cd "$pasta_demo" && exec "$build_dir/bin/vorn" --modulos "$work/modulos" demo >"$work/demo.log" 2>&1) &
demo_pid=$!
inicio=$SECONDS
scripts/build-client.sh
tempo_cliente=$((SECONDS - inicio))
demo_status=0
wait "$demo_pid" || demo_status=$?
demo_pid=
tempo_demo=$((SECONDS - inicio))
((demo_status == 0)) || { echo "vorn demo failed:" >&2; cat "$work/demo.log" >&2; exit 1; }
password=$(sed -n 's/.*[Uu]suário admin, senha \([^ (]*[^ (.,;]\).*/\1/p' "$work/demo.log" | sed -n 1p)
[[ -n $password ]] || { echo "no admin password in the demo output" >&2; cat "$work/demo.log" >&2; exit 1; }
# The demo's accountant, who may act only on companies 1 and 2.
password_contador=$(sed -n 's/.*[Uu]suário contador, senha \([^ (]*[^ (.,;]\).*/\1/p' "$work/demo.log" | sed -n 1p)
# The statement-structure service the import reads (read only, shared by the shares), started first so that
# the servers know its address.
node web-client/e2e/servico-estruturas.mjs >"$work/estruturas.log" 2>&1 &
estruturas_pid=$!
estruturas_url=
for _ in $(seq 1 100); do
  estruturas_url=$(head -n1 "$work/estruturas.log" | grep -o 'http://127\.0\.0\.1:[0-9]*' || true)
  [[ -n $estruturas_url ]] && break
  sleep 0.1
done
[[ -n $estruturas_url ]] || { echo "the structure service did not start" >&2; cat "$work/estruturas.log" >&2; exit 1; }

fotos=${VORN_SCREENSHOTS:-$build_dir/screenshots}
mkdir -p "$fotos"
rm -f "$fotos"/falha-*

# A share's folder: a copy of the demonstration's, the paths it wrote into its files naming the copy.
copiar_demo() {
  local pasta=$1
  cp -a "$pasta_demo" "$pasta"
  { grep -rlF --null "$pasta_demo/" "$pasta" || true; } | xargs -0 -r sed -i "s|$pasta_demo/|$pasta/|g"
}

# One share: its own folder, fake-service ports, server on a copy of the demonstration and test process. Its
# server's log is shown when one of its tests failed.
rodar_parte() {
  local pasta=$work/parte-$1 inicio=$SECONDS
  copiar_demo "$pasta"
  local porta_tradutor porta_kaf porta_openfinance porta_cartoes
  local portas
  portas=$(node web-client/e2e/portas-livres.mjs "$1" 4) || return 1
  read -r porta_tradutor porta_kaf porta_openfinance porta_cartoes <<<"$portas"
  export VORN_TRADUTOR_URL=http://127.0.0.1:$porta_tradutor/traduzir
  export VORN_KAF_URL=http://127.0.0.1:$porta_kaf
  export VORN_OPENFINANCE_URL=http://127.0.0.1:$porta_openfinance
  # The card-receivables platform: its onboarding API, partner API and webhook.
  export VORN_APIEQUALS_URL=http://127.0.0.1:$porta_cartoes
  export VORN_APIEQUALS_URLRAIOX=http://127.0.0.1:$porta_cartoes/raiox/api
  export VORN_APIEQUALS_URLWEBHOOK=http://127.0.0.1:$porta_cartoes/webhook/
  trap parar_servidor EXIT

  (cd "$pasta" && VORN_ESTRUTURASDRE_URL=$estruturas_url exec "$build_dir/bin/vorn" --modulos "$work/modulos" serve --port 0 \
    --cliente "$root/web-client/dist" >"$pasta/server.log" 2>&1) &
  servidor_pid=$!

  local url
  url=$(endereco_servidor "$pasta/server.log")
  if [[ -z $url ]]; then
    echo "vorn serve did not start:" >&2
    cat "$pasta/server.log" >&2
    return 1
  fi
  local pronto=$SECONDS status=0
  VORN_URL=$url VORN_SENHA=$password VORN_SENHA_CONTADOR=$password_contador VORN_CHROMIUM=$chromium VORN_SCREENSHOTS=$fotos \
    VORN_DOWNLOADS=$pasta/downloads VORN_E2E_PASTA_DADOS=$pasta/data VORN_E2E_PORTA_TRADUTOR=$porta_tradutor VORN_E2E_PORTA_KAF=$porta_kaf VORN_E2E_PORTA_OPENFINANCE=$porta_openfinance VORN_E2E_PORTA_CARTOES=$porta_cartoes \
    node web-client/e2e/run.mjs || status=$?

  parar_servidor
  echo "share $(($1 + 1)): copy and server start $((pronto - inicio))s, tests $((SECONDS - pronto))s"
  ((status == 0)) || { echo "--- server log ---" >&2; tail -n 50 "$pasta/server.log" >&2; }
  return $status
}

status=0
inicio=$SECONDS
if ((partes == 1)); then
  (rodar_parte 0) || status=$?
else
  echo "browser tests in $partes shares side by side"
  # Each share takes the next group of tests no share has taken (web-client/e2e/run.mjs).
  mkdir "$work/fila"
  export VORN_E2E_FILA=$work/fila
  for ((i = 0; i < partes; i++)); do
    (rodar_parte "$i") >"$work/parte-$i.log" 2>&1 &
    partes_pids+=($!)
  done
  for i in "${!partes_pids[@]}"; do
    parte_status=0
    wait "${partes_pids[$i]}" || parte_status=$?
    echo "--- share $((i + 1)) of $partes ---"
    cat "$work/parte-$i.log"
    ((parte_status == 0)) || status=$parte_status
  done
  partes_pids=()
fi
echo "Browser phases: client build ${tempo_cliente}s, demonstration ${tempo_demo}s (beside the client's build)," \
  "$partes share(s) $((SECONDS - inicio))s, whole $((SECONDS - inicio_fase))s"
exit $status
