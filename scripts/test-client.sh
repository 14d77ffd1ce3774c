#!/usr/bin/env bash
# End-to-end tests of the browser client: builds it, starts `vorn serve` on a fresh database in a temporary
# folder (with the test module libraries) and drives Debian's chromium through the tests in web-client/e2e.
# Screenshots go to build/screenshots/ (VORN_SCREENSHOTS names another folder). Expects the C++ build done
# (scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_dir=${VORN_BUILD_DIR:-build}
[[ $build_dir == /* ]] || build_dir=$root/$build_dir

scripts/build-client.sh

chromium=${VORN_CHROMIUM:-/usr/bin/chromium}
[[ -x $chromium ]] || { echo "chromium not found at $chromium (scripts/install-deps.sh installs it)" >&2; exit 1; }

# shellcheck source=scripts/servidor-teste.sh
source "$root/scripts/servidor-teste.sh"

work=$(mktemp -d /tmp/vorn-client-test.XXXXXX)
estruturas_pid=
# shellcheck disable=SC2317 # runs from the EXIT trap
cleanup() {
  parar_servidor
  if [[ -n $estruturas_pid ]]; then kill -TERM "$estruturas_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The outside services the tests fake: free ports on 127.0.0.1 where the tests start their own servers; the
# program is configured (through its settings' environment overrides) to call them there.
porta_livre() {
  node -e "const s=require('net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})"
}
porta_tradutor=$(porta_livre)
porta_kaf=$(porta_livre)
porta_openfinance=$(porta_livre)
porta_cartoes=$(porta_livre)
export VORN_TRADUTOR_URL=http://127.0.0.1:$porta_tradutor/traduzir
export VORN_TRADUTOR_TOKEN=e2e-tradutor-token
export VORN_KAF_URL=http://127.0.0.1:$porta_kaf
export VORN_KAF_TOKEN=e2e-kaf-token
# The demo registers the office with this installation key; the office's own key is what the service sees.
export VORN_OPENFINANCE_URL=http://127.0.0.1:$porta_openfinance
export VORN_OPENFINANCE_CHAVEAPI=e2e-openfinance-chave
export VORN_OPENFINANCE_CODIGOESCRITORIO=4321
export VORN_OPENFINANCE_CNPJESCRITORIO=48.082.027/0001-05
export VORN_OPENFINANCE_NOMEESCRITORIO="Exatta Assessoria Contábil"
# The card-receivables platform: its onboarding API, partner API and webhook, with the test's credentials.
export VORN_APIEQUALS_URL=http://127.0.0.1:$porta_cartoes
export VORN_APIEQUALS_URLRAIOX=http://127.0.0.1:$porta_cartoes/raiox/api
export VORN_APIEQUALS_URLWEBHOOK=http://127.0.0.1:$porta_cartoes/webhook/
export VORN_APIEQUALS_USUARIO=e2e-cartoes-usuario
export VORN_APIEQUALS_SENHA=e2e-cartoes-senha
export VORN_APIEQUALS_WEBHOOKREGISTRO=e2e-webhook-registro
export VORN_APIEQUALS_WEBHOOKCANCELAMENTO=e2e-webhook-cancelamento

# The program's module libraries and the test ones (the demo process) in one folder.
mkdir "$work/modulos"
cp "$build_dir"/lib/modulos/*.so "$build_dir"/lib/modulos-teste/*.so "$work/modulos/"
# The statement-structure service the import reads, started first so that the server knows its address.
node web-client/e2e/servico-estruturas.mjs >"$work/estruturas.log" 2>&1 &
estruturas_pid=$!
estruturas_url=
for _ in $(seq 1 100); do
  estruturas_url=$(head -n1 "$work/estruturas.log" | grep -o 'http://127\.0\.0\.1:[0-9]*' || true)
  [[ -n $estruturas_url ]] && break
  sleep 0.1
done
[[ -n $estruturas_url ]] || { echo "the structure service did not start" >&2; cat "$work/estruturas.log" >&2; exit 1; }

(cd "$work" && VORN_ESTRUTURASDRE_URL=$estruturas_url exec "$build_dir/bin/vorn" --modulos "$work/modulos" serve --port 0 \
  --cliente "$root/web-client/dist" >"$work/server.log" 2>&1) &
servidor_pid=$!

url=$(endereco_servidor "$work/server.log")
if [[ -z $url ]]; then
  echo "vorn serve did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
password=$(sed -n 's/.*[Uu]suário admin, senha \([^ (]*[^ (.,;]\).*/\1/p' "$work/server.log" | sed -n 1p)
[[ -n $password ]] || { echo "no admin password in the server output" >&2; cat "$work/server.log" >&2; exit 1; }
# The demo's accountant, who may act only on companies 1 and 2.
password_contador=$(sed -n 's/.*[Uu]suário contador, senha \([^ (]*[^ (.,;]\).*/\1/p' "$work/server.log" | sed -n 1p)

fotos=${VORN_SCREENSHOTS:-$build_dir/screenshots}
mkdir -p "$fotos"
status=0
VORN_URL=$url VORN_SENHA=$password VORN_SENHA_CONTADOR=$password_contador VORN_CHROMIUM=$chromium VORN_SCREENSHOTS=$fotos \
  VORN_DOWNLOADS=$work/downloads VORN_E2E_PASTA_DADOS=$work/data VORN_E2E_PORTA_TRADUTOR=$porta_tradutor VORN_E2E_PORTA_KAF=$porta_kaf VORN_E2E_PORTA_OPENFINANCE=$porta_openfinance VORN_E2E_PORTA_CARTOES=$porta_cartoes \
  node web-client/e2e/run.mjs || status=$?

# Its log is shown when a test failed.
parar_servidor
((status == 0)) || { echo "--- server log ---" >&2; tail -n 50 "$work/server.log" >&2; }
exit $status
