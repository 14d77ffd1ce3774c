#!/usr/bin/env bash
# Fails when code writes posted entries, their managerial or activity lines or the company chart around the
# services that own them: an INSERT, UPDATE, DELETE or MERGE of LCTOCTB, LCTOGER, LCTOATIVDIFERENC or
# PLANOESPEC, or a block insert or merge naming one of them, outside the owners' folders and the few files
# allowed below. A road that writes entries calls the entry writer (entries/journal: the entry module, the
# posting engine, TnEscritorLctoCtb), so the entry rules hold on every road; the chart's accounts go
# through the company-chart module. Tests and benchmarks build their own fixtures and are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."

# The owners: every write of their tables lives here.
donos=(
  'entries/journal/*'                # the entry module, the posting engine and the writer of stored entries
  'entries/managerial_balances/*'    # managerial and activity lines, stored balances, the posting engine
  'company_chart/*'                  # the company-chart module and its maintenance screens
)

# Files outside the owners, each with why it may write.
permitidos=(
  # The one record of a reconciliation: the side's flag, conditional on the side still being open.
  'framework/accounting/RegistroConciliacaoExtrato.cpp'
)

padrao_sql='(insert[[:space:]]+into|update|delete[[:space:]]+from|merge[[:space:]]+into)[[:space:]]+(LCTOCTB|LCTOGER|LCTOATIVDIFERENC|PLANOESPEC)([^A-Za-z0-9_]|$)'
padrao_bloco='(Merge|MergeEmBlocos|MergePreparado|InserirEmBlocos)[[:space:]]*[({][^;]*"(LCTOCTB|LCTOGER|LCTOATIVDIFERENC|PLANOESPEC)"'
# A declared copy into a table (the staging imports' destinations).
padrao_destino='[.]destino[[:space:]]*=[[:space:]]*"(LCTOCTB|LCTOGER|LCTOATIVDIFERENC|PLANOESPEC)"'

permitido() {
  local f=$1 p
  for p in "${donos[@]}" "${permitidos[@]}"; do
    # shellcheck disable=SC2053 # a glob on purpose
    [[ $f == $p ]] && return 0
  done
  return 1
}

falhas=0
while IFS= read -r linha; do
  f=${linha%%:*}
  permitido "$f" && continue
  echo "check-entry-writers: $linha" >&2
  falhas=$((falhas + 1))
done < <(git grep -nIiE -e "$padrao_sql" -e "$padrao_bloco" -e "$padrao_destino" -- '*.cpp' '*.h' ':!*/tests/*' ':!tests/*' ':!bench/*' || true)

if ((falhas > 0)); then
  echo "check-entry-writers: $falhas write(s) of posted entries or of the chart around their owners;" \
    "call the entry writer (entries/journal) or the company-chart module" >&2
  exit 1
fi
echo "check-entry-writers: ok"
