#!/usr/bin/env bash
# The relocatable installation: installs the build into a temporary prefix, moves that folder elsewhere,
# starts the moved program from a third folder and fetches the browser client's page and one of its assets.
# The program must load the moved libraries (never the build's) and find the client beside itself.
# Expects the C++ build and the client built (scripts/build.sh, scripts/build-client.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_dir=${VORN_BUILD_DIR:-build}
[[ $build_dir == /* ]] || build_dir=$root/$build_dir

# shellcheck source=scripts/servidor-teste.sh
source "$root/scripts/servidor-teste.sh"

work=$(mktemp -d /tmp/vorn-install-test.XXXXXX)
# shellcheck disable=SC2317 # runs from the EXIT trap
cleanup() {
  parar_servidor
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

falha() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build_dir" --prefix "$work/primeiro" >"$work/install.log" || { cat "$work/install.log" >&2; falha "cmake --install failed"; }
for caminho in bin/vorn lib/libvornframework.so lib/modulos/libHulto.so share/vorn/cliente/index.html; do
  [[ -e $work/primeiro/$caminho ]] || falha "$caminho is not in the installation"
done
mv "$work/primeiro" "$work/movido"
programa=$work/movido/bin/vorn

# Every library the program and the modules need from us resolves inside the moved folder.
for arquivo in "$programa" "$work"/movido/lib/modulos/*.so; do
  runpath=$(readelf -d "$arquivo" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [[ $runpath == *"\$ORIGIN"* && $runpath != *"$build_dir"* && $runpath != *"$root"* ]] ||
    falha "$(basename "$arquivo") has the RUNPATH '$runpath'"
done
ldd "$programa" >"$work/ldd.txt"
grep -F "libvornframework.so => $work/movido/" "$work/ldd.txt" >/dev/null ||
  { cat "$work/ldd.txt" >&2; falha "the program does not load the moved framework library"; }

# From a folder of its own, on a database of its own: the modules load from the moved lib/modulos.
mkdir "$work/outra"
cd "$work/outra"
"$programa" --db "sqlite:$work/outra/vorn.db" db init >"$work/init.log" 2>&1 || { cat "$work/init.log" >&2; falha "db init failed"; }
"$programa" --db "sqlite:$work/outra/vorn.db" serve --port 0 >"$work/server.log" 2>&1 &
servidor_pid=$!
url=$(endereco_servidor "$work/server.log")
[[ -n $url ]] || { cat "$work/server.log" >&2; falha "vorn serve did not start"; }

curl -fsS "$url" -o "$work/index.html" || falha "GET / failed"
cmp -s "$work/index.html" "$root/web-client/dist/index.html" || falha "GET / is not the client's index.html"
asset=$(grep -o '/assets/[^"]*\.js' "$work/index.html" | sed -n 1p)
[[ -n $asset ]] || falha "the client's page names no script"
curl -fsS "$url${asset#/}" -o "$work/script.js" || falha "GET $asset failed"
cmp -s "$work/script.js" "$root/web-client/dist$asset" || falha "$asset is not the client's file"

parar_servidor
echo "install test: installed, moved, started from another folder and served the client at $url"
