#!/usr/bin/env bash
# Loading one year of entries through the layout import (SQLite, stored balances kept) against the `ledger`
# program (Debian's package, installed with apt-get when missing) parsing the same entries as a journal and
# printing their balance. Both come from bench_importacao's generator: one run writes the import's file and,
# beside it, the journal (VORN_BENCH_LEDGER). Prints, for each size, the medians of the rounds: wall time and
# peak memory of each side, the ratio, and whether both loaded the same entries (count and total); each round's
# times and ratio go to the standard error as they are taken.
#
#   bench/peers.sh                      # 100,000 and 1,000,000 entries, 3,000 accounts, 3 rounds
#   VORN_PEERS_SIZES="100000 1000000 10000000" VORN_PEERS_ROUNDS=1 bench/peers.sh
#   VORN_PEERS_ORDER=date bench/peers.sh  # the same entries, the file and the journal in date order
#
# VORN_PEERS_BIN: the folder of the optimised benchmarks (default build-otimizado/bin; build them with
# VORN_PERFIL=otimizado scripts/build.sh). VORN_PEERS_ACCOUNTS: accounts of the chart (default 3000).
set -euo pipefail
cd "$(dirname "$0")/.."

bin=${VORN_PEERS_BIN:-build-otimizado/bin}
tamanhos=${VORN_PEERS_SIZES:-100000 1000000}
rodadas=${VORN_PEERS_ROUNDS:-3}
contas=${VORN_PEERS_ACCOUNTS:-3000}
# random: the entries on random days through the file (the judged figure); date: in date order, as other
# systems export them.
ordem=${VORN_PEERS_ORDER:-random}
[[ $ordem == random || $ordem == date ]] || { echo "VORN_PEERS_ORDER must be random or date" >&2; exit 2; }
importacao=$bin/bench_importacao

if [[ ! -x $importacao ]]; then
  echo "$importacao not found: build it with VORN_PERFIL=otimizado scripts/build.sh" >&2
  exit 2
fi
if ! command -v ledger >/dev/null; then
  echo "installing Debian's ledger package" >&2
  if [[ $(id -u) -eq 0 ]]; then apt-get install -y ledger >&2; else sudo apt-get install -y ledger >&2; fi
fi

pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT

mediana() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "entries in $ordem order"
printf '%-11s %12s %12s %8s %14s %14s %8s  %s\n' entries "import ms" "ledger ms" ratio "import peak MB" \
  "ledger peak MB" "mem rt" "same entries"
for n in $tamanhos; do
  diario=$pasta/lancamentos.ledger
  rm -f "$pasta"/import.ms "$pasta"/import.mb "$pasta"/ledger.ms "$pasta"/ledger.mb
  mesmas=yes
  for ((r = 1; r <= rodadas; r++)); do
    # The layout pass alone: its time and peak as the benchmark prints them, the rows it wrote.
    VORN_BENCH_ROWS=$n VORN_BENCH_ACCOUNTS=$contas VORN_BENCH_LEDGER=$diario VORN_BENCH_ORDER=$ordem TMPDIR=$pasta \
      "$importacao" --benchmark_filter='^sqlite import .layout./' >"$pasta/import.out" 2>"$pasta/import.err" ||
      { cat "$pasta/import.err" >&2; exit 1; }
    awk '$1 == "sqlite" && $2 ~ /^[0-9.]+$/ { print $2; exit }' "$pasta/import.out" >>"$pasta/import.ms"
    awk '$1 == "sqlite" && $2 == "import" && $3 == "[layout]" { print $4; exit }' "$pasta/import.out" \
      >>"$pasta/import.mb"
    gravadas=$(sed -n 's/^sqlite layout rows: LCTOCTB \([0-9]*\), sum \(.*\)$/\1 \2/p' "$pasta/import.out")
    # ledger reads the whole journal and prints every account's balance.
    /usr/bin/time -f '%e %M' -o "$pasta/ledger.time" ledger -f "$diario" balance >/dev/null
    awk '{ print $1 * 1000 }' "$pasta/ledger.time" >>"$pasta/ledger.ms"
    awk '{ print $2 / 1024 }' "$pasta/ledger.time" >>"$pasta/ledger.mb"
    postagens=$(ledger -f "$diario" stats | sed -n 's/^ *Number of postings: *\([0-9]*\).*/\1/p')
    debitos=$(ledger -f "$diario" balance '^D:' -n --no-total | awk '{ print $1; exit }')
    echo "  round $r at $n: import $(tail -n1 "$pasta/import.ms") ms, ledger $(tail -n1 "$pasta/ledger.ms") ms" \
      "($(awk -v a="$(tail -n1 "$pasta/import.ms")" -v b="$(tail -n1 "$pasta/ledger.ms")" 'BEGIN { printf "%.2fx", a / b }'))" >&2
    read -r linhas soma <<<"$gravadas"
    [[ $postagens == $((2 * n)) && $linhas == "$n" && $(printf '%.2f' "$soma") == $(printf '%.2f' "$debitos") ]] ||
      mesmas="NO (import $linhas entries, total $soma; ledger $postagens postings, debits $debitos)"
  done
  im=$(mediana <"$pasta/import.ms") lm=$(mediana <"$pasta/ledger.ms")
  ib=$(mediana <"$pasta/import.mb") lb=$(mediana <"$pasta/ledger.mb")
  printf '%-11s %12.0f %12.0f %7.2fx %14.1f %14.1f %7.2fx  %s\n' "$n" "$im" "$lm" \
    "$(awk -v a="$im" -v b="$lm" 'BEGIN { print a / b }')" "$ib" "$lb" \
    "$(awk -v a="$ib" -v b="$lb" 'BEGIN { print a / b }')" "$mesmas"
  rm -f "$diario"
done
echo "goal: import at most 2x of ledger at every size; import peak at the largest size within 1.3x of the one before"
