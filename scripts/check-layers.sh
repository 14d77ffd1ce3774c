#!/usr/bin/env bash
# Fails when a file includes a header that its layer may not use:
# - a framework folder includes only its own layer and those below it (the order below);
# - a module library includes the framework, Ruvel's exported entries (entries/*) and its own folders, never
#   another module's: modules meet through the registry, Ruvel and the database;
# - the program (shell/) includes the framework only.
# A tests/ folder follows the rule of the folder it sits in, and may also include the shared test helpers
# (tests/support) and the test module libraries' headers (tests/modulos). bench/ and the end-to-end tests
# under tests/ span the modules and are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."

# The framework layers, lowest first; each may include its own folder and the ones before it. It is the
# order the code follows: data throws messages' exceptions, dm builds on rules and session, accounting
# reads the siblings' tables, web serves everything. net (which needs data and session) sits below
# siblings and accounting, so that their services may call the web-service clients. reports renders the
# documents processes publish, and web serves them.
camadas=(base db messages data rules session dm net siblings accounting reports web)

# The module libraries and their folders, read from the vorn_add_modulo() calls that build them.
# Each line: library, PASTA or TESTE, folder (a glob for TESTE).
ler_modulos() { # cmake file, folder its paths are relative to
    sed 's/#.*//' "$1" | awk -v base="$2" '
        /vorn_add_modulo\(/ { dentro = 1; texto = "" }
        dentro { texto = texto " " $0 }
        dentro && /\)/ {
            dentro = 0
            sub(/.*vorn_add_modulo\(/, "", texto); sub(/\).*/, "", texto)
            n = split(texto, t, /[ \t]+/); lib = ""; modo = ""
            for (i = 1; i <= n; i++) {
                if (t[i] == "") continue
                if (t[i] ~ /^(NAME|PASTAS|TESTES|LIBS|MODULO|SAIDA)$/) { modo = t[i]; continue }
                if (modo == "NAME") lib = t[i]
                else if (modo == "PASTAS") print lib "\tPASTA\t" base t[i]
                else if (modo == "TESTES") print lib "\tTESTE\t" base t[i]
                else if (modo == "LIBS") print lib "\tLIB\t" t[i]
            }
        }'
}
mapfile -t modulos < <(ler_modulos CMakeLists.txt "" && ler_modulos tests/modulos/CMakeLists.txt tests/modulos/)
if ((${#modulos[@]} == 0)); then
    echo "check-layers: no vorn_add_modulo() found in CMakeLists.txt" >&2
    exit 2
fi
mod_lib=() mod_tipo=() mod_pasta=()
declare -A modulo_teste=() # the test module libraries
declare -A ligacoes=()     # a module library's links (LIBS) to other libraries of the system
for m in "${modulos[@]}"; do
    IFS=$'\t' read -r lib tipo pasta <<<"$m"
    if [[ $tipo == LIB ]]; then
        ligacoes[$lib]+=" $pasta"
        continue
    fi
    mod_lib+=("$lib") mod_tipo+=("$tipo") mod_pasta+=("$pasta")
    [[ $pasta == tests/modulos/* ]] && modulo_teste[$lib]=1
done

declare -A indice=()
for i in "${!camadas[@]}"; do indice[${camadas[$i]}]=$i; done

# The layer of a folder: fw:<layer>, mod:<library>, shell, apoio (tests/support), livre (not checked), or
# nothing when the folder belongs to no layer.
declare -A cache=()
lugar_de() {
    local d=$1 r="" i
    if [[ -v cache[$d] ]]; then
        lugar=${cache[$d]}
        return
    fi
    case $d in
    framework/*)
        local c=${d#framework/}
        c=${c%%/*}
        [[ -v indice[$c] ]] && r=fw:$c
        ;;
    shell | shell/*) r=shell ;;
    tests/support | tests/support/*) r=apoio ;;
    bench | bench/*) r=livre ;;
    *)
        for i in "${!mod_lib[@]}"; do
            # shellcheck disable=SC2053 # a TESTES folder is a glob
            if [[ ${mod_tipo[$i]} == PASTA && $d == "${mod_pasta[$i]}" ]] ||
                [[ ${mod_tipo[$i]} == TESTE && $d == ${mod_pasta[$i]} ]]; then
                r=mod:${mod_lib[$i]}
                break
            fi
        done
        [[ -z $r && $d == tests/* && $d != tests/modulos/* ]] && r=livre
        ;;
    esac
    cache[$d]=$r
    lugar=$r
}

nome() {
    case $1 in
    fw:*) echo "framework/${1#fw:}" ;;
    mod:*) echo "${1#mod:}" ;;
    apoio) echo tests/support ;;
    *) echo "$1" ;;
    esac
}

# May a file of layer $1 (a test when $3 is 1) include a header of layer $2?
permitido() {
    local de=$1 para=$2 teste=$3
    [[ $de == "$para" || $de == livre ]] && return 0
    if ((teste)); then
        [[ $para == apoio ]] && return 0
        [[ $para == mod:* && -v modulo_teste[${para#mod:}] ]] && return 0
    fi
    case $de in
    fw:*) [[ $para == fw:* ]] && ((${indice[${para#fw:}]} < ${indice[${de#fw:}]})) ;;
    mod:*)
        [[ $para == fw:* || $para == mod:Ruvel ]] && return 0
        # TesteLista links TesteBase to test loading a library another one needs; it uses its header as
        # the modules use Ruvel's.
        [[ $de == mod:TesteLista && $para == mod:TesteBase ]]
        ;;
    shell | apoio) [[ $para == fw:* ]] ;;
    *) return 1 ;;
    esac
}

# docs/architecture.md's tables of the framework layers and of the module libraries must say what this script
# reads: the layer order above, and each library's folders and links from its vorn_add_modulo().
tabela_arquitetura() { # section heading: the first two cells of each table row of that section
    awk -v secao="$1" '
        /^#/ { dentro = ($0 == secao); next }
        dentro && /^\|/ && !/^\|[- |]+$/ {
            n = split($0, c, "|"); a = c[2]; b = c[3]
            gsub(/`/, "", a); gsub(/^ +| +$/, "", a); gsub(/`/, "", b); gsub(/^ +| +$/, "", b)
            print a "\t" b "\t" c[4]
        }' docs/architecture.md
}
conjunto() { # words of a cell, separated by commas or blanks, sorted, "framework" left out
    tr ',' ' ' <<<"$1" | tr -s ' ' '\n' | { grep -v -x -e '' -e framework || true; } | sort -u | paste -sd' ' -
}
conferir_arquitetura() {
    local falhas_doc=0 esperado lido lib linha pastas ligs l
    esperado=$(printf '%s/\n' "${camadas[@]}" | paste -sd' ' -)
    lido=$(tabela_arquitetura "### The framework: \`libvornframework.so\`" | cut -f1 | { grep -v -x layer || true; } | paste -sd' ' -)
    if [[ $lido != "$esperado" ]]; then
        echo "docs/architecture.md: the framework layers read \"$lido\"; scripts/check-layers.sh has" \
            "\"$esperado\"" >&2
        falhas_doc=1
    fi
    echo "Module libraries read from CMakeLists.txt (docs/architecture.md must say the same):"
    declare -A linhas_doc=() bibliotecas=()
    for lib in "${mod_lib[@]}"; do bibliotecas[$lib]=1; done
    while IFS=$'\t' read -r lib pastas ligs; do
        linhas_doc[$lib]="$pastas"$'\t'"$ligs"
    done < <(tabela_arquitetura '### The module libraries')
    declare -A vista=()
    for lib in "${mod_lib[@]}"; do
        [[ -v vista[$lib] ]] && continue
        vista[$lib]=1
        [[ -v modulo_teste[$lib] ]] && continue
        pastas=() ligs=()
        for i in "${!mod_lib[@]}"; do
            [[ ${mod_lib[$i]} == "$lib" && ${mod_tipo[$i]} == PASTA ]] && pastas+=("${mod_pasta[$i]}")
        done
        for l in ${ligacoes[$lib]:-}; do
            [[ -v bibliotecas[$l] ]] && ligs+=("$l")
        done
        for l in "${pastas[@]}"; do
            if [[ ! -d $l ]]; then
                echo "CMakeLists.txt: the library $lib names the folder $l, which does not exist" >&2
                falhas_doc=1
            fi
        done
        linha="| $lib | $(printf "\`%s\`, " "${pastas[@]}" | sed 's/, $//') | framework"
        ((${#ligs[@]} > 0)) && linha+=$(printf ', %s' "${ligs[@]}")
        linha+=" |"
        echo "  $linha"
        if [[ ! -v linhas_doc[$lib] ]]; then
            echo "docs/architecture.md: no row for the library $lib" >&2
            falhas_doc=1
            continue
        fi
        IFS=$'\t' read -r lido_pastas lido_ligs <<<"${linhas_doc[$lib]}"
        if [[ $(conjunto "$lido_pastas") != "$(conjunto "${pastas[*]}")" ||
            $(conjunto "$lido_ligs") != "$(conjunto "${ligs[*]}")" ]]; then
            echo "docs/architecture.md: the row of $lib disagrees with CMakeLists.txt (expected: $linha)" >&2
            falhas_doc=1
        fi
    done
    return $falhas_doc
}
falhas_arquitetura=0
conferir_arquitetura || falhas_arquitetura=1

mapfile -t arquivos < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | sort -u)
existentes=()
for f in "${arquivos[@]}"; do [[ -f $f ]] && existentes+=("$f"); done
((${#existentes[@]} == 0)) && exit "$falhas_arquitetura"
falhas=0
for f in "${existentes[@]}"; do
    lugar_de "${f%/*}"
    if [[ -z $lugar ]]; then
        echo "$f: the folder belongs to no layer or module library (add it to a vorn_add_modulo() or to" \
            "the layer order in scripts/check-layers.sh)" >&2
        falhas=$((falhas + 1))
    fi
done

inclusao='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
while IFS= read -r achado; do
    [[ $achado =~ $inclusao ]] || continue
    f=${BASH_REMATCH[1]} linha=${BASH_REMATCH[2]} h=${BASH_REMATCH[3]}
    # Only the project's own headers: their path starts with one of its top folders.
    [[ $h == */* && -d ${h%%/*} ]] || continue
    lugar_de "${f%/*}"
    de=$lugar
    [[ -z $de || $de == livre ]] && continue
    teste=0
    [[ $f == */tests/* ]] && teste=1
    lugar_de "${h%/*}"
    para=$lugar
    if [[ -z $para ]]; then
        echo "$f:$linha: $f includes $h (layer $(nome "$de") may not include a folder of no layer)" >&2
        falhas=$((falhas + 1))
    elif ! permitido "$de" "$para" "$teste"; then
        echo "$f:$linha: $f includes $h (layer $(nome "$de") may not include layer $(nome "$para"))" >&2
        falhas=$((falhas + 1))
    fi
done < <(grep -H -n -E '^[[:space:]]*#[[:space:]]*include' "${existentes[@]}" || true)

falhas=$((falhas + falhas_arquitetura))
if ((falhas > 0)); then
    echo "Layers: $falhas violation(s); the rules are in docs/architecture.md" >&2
    exit 1
fi
