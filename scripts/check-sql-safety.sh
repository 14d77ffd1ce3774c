#!/usr/bin/env bash
# Fails when code writes outside text into SQL as a literal instead of binding it as a parameter.
set -euo pipefail
cd "$(dirname "$0")/.."

# framework/db renders the literals itself; tests build hostile statements on purpose.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' |
    grep -v -E '^(framework/db/|bench/)|/tests/' || true)
[ ${#files[@]} -eq 0 ] && exit 0

# A line may carry "// sql-literal-ok: <why>" where an exact literal is part of a stored text.
# Each rule is "pattern => why".
rules=(
    'ValorParaSQL\([^;]*TipoCampo::(String|Memo) => text into SQL through ValorParaSQL: bind it as a parameter'
    "'\\{[^}' ]*\\}' => a value formatted inside SQL quotes: bind it as a parameter"
    'QuotarTexto\( => quoted text built outside the database layer: bind it as a parameter'
)
failed=0
for rule in "${rules[@]}"; do
    pattern=${rule%% => *}
    why=${rule#* => }
    hits=$(grep -n -E "$pattern" "${files[@]}" | grep -v 'sql-literal-ok' || true)
    if [ -n "$hits" ]; then
        echo "SQL safety: $why" >&2
        echo "$hits" >&2
        failed=1
    fi
done
exit $failed
