#!/usr/bin/env bash
# Builds the browser client with Debian 12's own Node.js 18, the one scripts/install-deps.sh installs on a
# fresh Debian 12, while this machine may run a newer one. Downloads the bookworm packages of nodejs and of
# the modules Debian's node loads from /usr/share/nodejs, unpacks them into a temporary folder and builds in
# a private mount namespace where that folder overlays /usr/share (nothing is installed on the machine).
# Needs root or unprivileged user namespaces; about 11 MB of downloads and half a minute of build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d /tmp/vorn-node18.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/debs" "$work/raiz"
(
  cd "$work/debs"
  # apt-get download runs as _apt when it can; the folder must let it write.
  chmod 777 .
  apt-get download -qq 'nodejs/bookworm' 'libnode108/bookworm' 'node-acorn/bookworm' \
    'node-cjs-module-lexer/bookworm' 'node-undici/bookworm' 2>&1 | grep -v '^W: Download is performed unsandboxed' || true
)
shopt -s nullglob
debs=("$work"/debs/*.deb)
((${#debs[@]} == 5)) || { echo "could not download Debian 12's nodejs packages" >&2; exit 1; }
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$work/raiz"; done

# The packages are installed with the node of this machine; only the build runs on Node 18.
(cd "$root/web-client" && { [[ -d node_modules ]] || npm ci --no-audit --no-fund --loglevel=error; })

saida=$work/dist
nsopcoes=(-m)
((EUID == 0)) || nsopcoes=(-r -m)
# shellcheck disable=SC2016 # the inner shell expands its own arguments
unshare "${nsopcoes[@]}" bash -euo pipefail -c '
  raiz=$1 cliente=$2 saida=$3
  mount -t overlay overlay -o "lowerdir=$raiz/usr/share:/usr/share" /usr/share
  export PATH=$raiz/usr/bin:$PATH LD_LIBRARY_PATH=$raiz/usr/lib/x86_64-linux-gnu
  echo "node $(node --version)"
  cd "$cliente"
  node node_modules/typescript/bin/tsc --noEmit
  node node_modules/vite/bin/vite.js build --logLevel warn --outDir "$saida"
' bash "$work/raiz" "$root/web-client" "$saida"
[[ -f $saida/index.html ]] || { echo "the build wrote no index.html" >&2; exit 1; }
echo "the client builds with Debian 12's Node.js 18"
