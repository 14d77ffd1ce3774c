#!/usr/bin/env bash
# Checks the C++ sources against .clang-format and lists the files that differ; --fix formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."

dirs=(framework shell entries core reconciliation entry_views result_screens company_chart configuration bench tests)
pathspecs=()
for d in "${dirs[@]}"; do pathspecs+=("$d/*.h" "$d/*.cpp"); done

# Tracked files plus new ones not yet added (ignored files excluded), so a check before commit sees them too.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${pathspecs[@]}" | sort -u)
existing=()
for f in "${files[@]}"; do [[ -f $f ]] && existing+=("$f"); done
((${#existing[@]} == 0)) && exit 0

if [[ ${1:-} == --fix ]]; then
  printf '%s\0' "${existing[@]}" | xargs -0 -P"$(nproc)" -n20 clang-format -i
  exit 0
fi

# A batch of files per process: starting clang-format costs more than checking one file. Each file that
# differs is named in its diagnostics.
status=0
saida=$(printf '%s\0' "${existing[@]}" | xargs -0 -P"$(nproc)" -n100 clang-format --dry-run --Werror 2>&1) || status=$?
mapfile -t bad < <(sed -nE 's/^(.+):[0-9]+:[0-9]+: (error|warning): code should be clang-formatted.*/\1/p' <<<"$saida" | sort -u)
if ((status != 0 && ${#bad[@]} == 0)); then
  echo "clang-format failed:" >&2
  printf '%s\n' "$saida" >&2
  exit 1
fi
if ((${#bad[@]} > 0)); then
  echo "Not formatted (fix with scripts/check-format.sh --fix):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
