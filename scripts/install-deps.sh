#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs; prints nothing when none is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build ccache pkg-config git lld
  libsqlite3-dev sqlite3 libpq-dev postgresql-15
  libutf8proc-dev libpcre2-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev libzip-dev libpugixml-dev libxml2-dev libssl-dev libcpp-httplib-dev libsodium-dev libxlsxwriter-dev
  libcairo2-dev libpango1.0-dev fonts-dejavu-core poppler-utils
  libgtest-dev libgmock-dev libbenchmark-dev clang-14 clang-format shellcheck python3
  nodejs chromium chromium-headless-shell procps
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done
# NodeSource's nodejs brings npm; Debian's comes without it.
if ! command -v npm >/dev/null && [[ $(dpkg-query -W -f='${Status}' npm 2>/dev/null || true) != "install ok installed" ]]; then
  missing+=(npm)
fi
((${#missing[@]} == 0)) && exit 0

as_root=()
if ((EUID != 0)) && command -v sudo >/dev/null; then as_root=(sudo); fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
