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
  # The standard chart's update copies the standard's accounts set-wise; the standard's register already
  # checked them against the masks it copies, and a per-account save would take the first push of a large
  # chart from seconds to tens of minutes.
  'core/standard_chart/VornAtualizarContasEmpresa_U.cpp'
  # Deleting a standard account removes it from every following company after each company's uses are
  # released; the company chart's delete would record a declined account.
  'core/standard_chart/VornDMPlanoPadrao_U.cpp'
  # Deactivating a standard account for one company deletes that account after its own checks (entries,
  # opening balance, uses), with its declined-account record.
  'core/standard_chart/VornDesativarContaEmpresa_U.cpp'
  # Sets the description of existing person accounts to the person's name; the company chart's save would
  # also suggest a new nickname.
  'core/standard_chart/VornDPAjustarDescrPlanoEspec_U.cpp'
  # A standard chart's new statement plan reaches its companies' accounts set-wise (plan columns only).
  'core/standard_chart/PropagacaoDemonstrativosPadrao.cpp'
  # The chart swap replaces the chart with the standard's set-wise in one locked transaction; the charts in
  # between break the register's tree rules (the entries go through the entry writer).
  'core/chart_conversion/TrocaPlano.cpp'
  # The chart's own set-wise classification fixes: classifications rewritten and emptied titles deleted.
  'core/chart_conversion/VornDPCorrigirClassifContabilEspec_U.cpp'
  # The same classification fixes, carried from the standard chart into its companies' charts.
  'core/chart_conversion/VornDPCorrigirClassifContabilPadrao_U.cpp'
  # Deletes client and supplier accounts that no entry, deleted entry or other table names any longer.
  'core/chart_conversion/VornDPLimparContaCtbPessoa_U.cpp'
  # Renames an invalid account by copy and delete once its entries moved through the entry writer; the
  # register refuses the copy while the old account still holds its classification.
  'core/chart_conversion/VornDPLimparContaPadraoPlanoEspec_U.cpp'
  # The same copy and delete of a client account moved onto the person's reserved code.
  'core/chart_conversion/VornDPManutencaoContaCtb_U.cpp'
  # The new fiscal year (administrators only) purges whole past years once their balances are carried as
  # opening balances; no entry of an open year is changed.
  'core/closing_groups/new_year/VornDPNovoPeriodoExercSocial_U.cpp'
  # The demonstration's previous-year cash book: entries of the year before the company's fiscal year, as
  # the books keep them from when that year was open, which no road may post today.
  'core/rural_cash_book/DemoAuditoriaLCDPR.cpp'
)

# Writes these patterns cannot see, through a table name held in a constant, reviewed by hand:
# - core/chart_conversion/ConversaoTrocaPlano.cpp: the chart swap splits an entry whose two sides end in two
#   establishments into two entries (a copy under a new key of the entry sequence), after the writer's TrocaPlano
#   checks of every entry the swap touches; no figure of any account changes.
# - core/chart_conversion/VornDPAlterarPlanoEspec_U.cpp: the chart maintenance empties a company's chosen
#   tables, its entries included, after the writer's ChecarExclusao of all of them.
# - core/chart_conversion/VornDPDuplicarPlanoEspec_U.cpp: the chart copy writes another company's chart rows as
#   the source company holds them (the source's register already checked them).
# - core/closing_groups/new_year/VornDPNovoPeriodoExercSocial_U.cpp (allowed above): the new keys of the
#   entries it keeps, through a map table.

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
declare -A vistos=()
while IFS= read -r linha; do
  f=${linha%%:*}
  vistos[$f]=1
  permitido "$f" && continue
  echo "check-entry-writers: $linha" >&2
  falhas=$((falhas + 1))
done < <(git grep -nIiE -e "$padrao_sql" -e "$padrao_bloco" -e "$padrao_destino" -- '*.cpp' '*.h' ':!*/tests/*' ':!tests/*' ':!bench/*' || true)
# The list stays short: a file that no longer writes leaves it.
for p in "${permitidos[@]}"; do
  if [[ -z ${vistos[$p]:-} ]]; then
    echo "check-entry-writers: $p is allowed but writes none of these tables any longer: drop it from the list" >&2
    falhas=$((falhas + 1))
  fi
done

if ((falhas > 0)); then
  echo "check-entry-writers: $falhas write(s) of posted entries or of the chart around their owners;" \
    "call the entry writer (entries/journal) or the company-chart module" >&2
  exit 1
fi
echo "check-entry-writers: ok"
