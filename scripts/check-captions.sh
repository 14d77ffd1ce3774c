#!/usr/bin/env bash
# Fails when a declared caption or hint (`.caption = "..."`, `.hint = "..."`, menu captions included) reads
# as code or carries a slip: a column name (CODIGOESTAB), camel case (CodigoEstab), a doubled word
# ("rateios rateios"), a leading dash, or a known misspelling. Acronyms accountants use are allowed.
# Run by scripts/test.sh with the other checks.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | grep -v -E '/tests/|^bench/' || true)
[ ${#files[@]} -eq 0 ] && exit 0

perl -CSD -Mutf8 scripts/check-captions.pl "${files[@]}"
