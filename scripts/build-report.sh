#!/usr/bin/env bash
# What the build cost, from Ninja's log: build-report.sh BUILD_DIR [FIRST_LINE]
# Prints the core-minutes of every step as it last ran (a full build, after a clean build; a compiler-cache
# hit counts its own short time), those of the steps run since line FIRST_LINE of the log (where this
# build's records start), and the ten slowest steps as they last ran.
set -euo pipefail
log=$1/.ninja_log
first=${2:-0}
[[ -f $log ]] || { echo "no $log" >&2; exit 1; }
((first <= $(wc -l <"$log"))) || first=0 # Ninja rewrote its log meanwhile

# Each record: start and end in ms, mtime, output, hash; the last record of an output is its latest run. A
# step with several outputs (a custom command's file under two names) writes one record per output, with the
# same times and hash: counted once.
ultimos=$(awk -F'\t' '!/^#/ { last[$4] = $2 - $1; passo[$4] = $1 FS $2 FS $5 }
  END { for (o in last) if (!visto[passo[o]]++) print last[o] "\t" o }' "$log")
awk -F'\t' '{ total += $1 } END { printf "Build cost: every step as last run %.1f core-minutes", total / 60000 }' \
  <<<"$ultimos"
awk -F'\t' -v first="$first" '!/^#/ && NR > first && !visto[$1 FS $2 FS $5]++ { run += $2 - $1; n++ }
  END { printf "; this build %.1f core-minutes in %d steps\n", run / 60000, n }' "$log"
echo "Slowest steps as last run:"
# awk reads to the end: a reader that stops early (head) would kill sort with SIGPIPE under pipefail.
sort -rn <<<"$ultimos" | awk -F'\t' 'NR <= 10 { printf "  %6.1f s  %s\n", $1 / 1000, $2 }'
