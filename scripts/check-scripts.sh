#!/usr/bin/env bash
# Checks the project's shell scripts: shellcheck, and no pipeline whose reader may stop before its writer
# is done (head, grep -q, grep -m): under pipefail the writer dies of SIGPIPE and a good run fails at random.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t scripts < <(git ls-files --cached --others --exclude-standard -- 'scripts/*.sh' '.ci/run' | sort -u)
status=0
shellcheck -S info "${scripts[@]}" || status=1

# A pipe into an early reader; a here-string or process substitution feeding it is fine.
padrao='\|[[:space:]]*(head([[:space:]]|$)|grep[[:space:]]+(-[[:alnum:]]*[qm]|--quiet|--max-count))'
if grep -nE "$padrao" "${scripts[@]}" >&2; then
  echo "A pipe into a reader that may stop early (above): read to the end (awk 'NR <= N', sed -n 1p)." >&2
  status=1
fi
exit "$status"
