#!/usr/bin/env python3
"""Refuses a file-local function whose name another unit of its unity batch defines with other parameters.

A batch compiles its units as one file, so the file-local functions (in an anonymous namespace, or
`static` at namespace scope) of a unit are seen by the units after it: `EhDigito(char)` in one unit and
`EhDigito(char32_t)` in another (file-local or not) become one overload set, and a call may quietly take
the other unit's function. Same parameters already fail to compile. The batches are the lists CMake writes into the build folder
(CMakeFiles/<target>.dir/Unity/unity_*.cxx).

Usage: check-unity-names.py [build folder]   (default: $VORN_BUILD_DIR or build)
"""

import os
import re
import sys
from collections import defaultdict
from pathlib import Path

INCLUDE = re.compile(r'^#include "([^"]+\.(?:cpp|cxx|cc))"', re.M)
# Comments, then string and character literals (raw strings first: they may hold quotes).
COMENTARIOS = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
LITERAIS = re.compile(r'R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
PALAVRAS_TIPO = {'class', 'struct', 'union', 'enum', 'namespace'}


def sem_texto(fonte: str) -> str:
    fonte = LITERAIS.sub('""', COMENTARIOS.sub(' ', fonte))
    # Preprocessor lines (continued ones included) say nothing about functions here.
    return re.sub(r'^[ \t]*#(?:[^\n]*\\\n)*[^\n]*', '', fonte, flags=re.M)


def cabecalho_funcao(declaracao: str):
    """The (name, parameters) of a function definition's head, or None."""
    d = re.sub(r'\s+', ' ', declaracao).strip()
    d = re.sub(r'^template ?<.*?> ?(?=[A-Za-z_])', '', d)
    if not d or '=' in d.split('(', 1)[0]:
        return None
    if set(re.findall(r'\b\w+\b', d.split('(', 1)[0])) & PALAVRAS_TIPO:
        return None
    m = re.match(r'(.*?)\b([A-Za-z_]\w*) ?\((.*)$', d)
    if not m or m.group(2) in {'if', 'for', 'while', 'switch', 'return', 'operator'} or 'operator' in m.group(1):
        return None
    # A macro's use (TEST_F(...) {...}) is no function of the unit's, nor is a class's member defined outside it.
    if re.fullmatch(r'[A-Z][A-Z0-9_]*', m.group(2)) or m.group(1).rstrip().endswith('::'):
        return None
    # The parameters: up to the bracket that closes the first one.
    profundidade, fim = 1, None
    resto = m.group(3)
    for i, c in enumerate(resto):
        profundidade += c == '('
        profundidade -= c == ')'
        if profundidade == 0:
            fim = i
            break
    if fim is None:
        return None
    parametros = re.sub(r' ?([,()<>*&]) ?', r'\1', resto[:fim]).strip()
    # Parameter names do not change a signature: keep the types.
    tipos = [re.sub(r' ?= ?.*$', '', p).strip() for p in dividir(parametros)]
    tipos = [re.sub(r'(?:(?<=[\w>]) |(?<=[*&]))[A-Za-z_]\w*$', '', p) for p in tipos]
    return m.group(2), ','.join(tipos)


def dividir(parametros: str):
    partes, profundidade, atual = [], 0, ''
    for c in parametros:
        if c in '<([{':
            profundidade += 1
        elif c in '>)]}':
            profundidade -= 1
        if c == ',' and profundidade == 0:
            partes.append(atual)
            atual = ''
        else:
            atual += c
    if atual.strip():
        partes.append(atual)
    return partes


def funcoes(caminho: Path):
    """{name: {parameters: file-local}} of the functions a unit defines at namespace scope."""
    texto = sem_texto(caminho.read_text(encoding='utf-8', errors='replace'))
    achadas = defaultdict(dict)
    # Each open brace: 'anonimo', 'ns' or 'bloco'; declarations are read only at namespace scope.
    pilha = []
    declaracao = ''
    for parte in re.split(r'([{};])', texto):
        if parte == '{':
            nivel_ns = all(p != 'bloco' for p in pilha)
            d = declaracao.strip()
            if nivel_ns and re.fullmatch(r'(?:inline )?namespace', re.sub(r'\s+', ' ', d)):
                pilha.append('anonimo')
            elif nivel_ns and re.fullmatch(r'(?:inline\s+)?namespace\s+[\w:]+(?:\s*\[\[.*\]\])?', d):
                pilha.append('ns')
            else:
                if nivel_ns and re.fullmatch(r'extern\s+"[^"]*"', d):
                    pilha.append('ns')
                    declaracao = ''
                    continue
                if nivel_ns:
                    cabeca = cabecalho_funcao(d)
                    local = 'anonimo' in pilha or re.match(r'(?:template\s*<.*?>\s*)?(?:\[\[\w+\]\]\s*)?(?:inline\s+|constexpr\s+)*static\b', d, re.S)
                    if cabeca:
                        achadas[cabeca[0]][cabeca[1]] = bool(local) or achadas[cabeca[0]].get(cabeca[1], False)
                pilha.append('bloco')
            declaracao = ''
        elif parte == '}':
            if pilha:
                pilha.pop()
            declaracao = ''
        elif parte == ';':
            declaracao = ''
        else:
            declaracao += parte
    return achadas


def lotes(pasta_build: Path):
    for arquivo in sorted(pasta_build.glob('**/CMakeFiles/*.dir/Unity/unity_*.cxx')):
        unidades = [Path(u) for u in INCLUDE.findall(arquivo.read_text(encoding='utf-8'))]
        yield arquivo, [u for u in unidades if u.exists()]


def main() -> int:
    pasta_build = Path(sys.argv[1] if len(sys.argv) > 1 else os.environ.get('VORN_BUILD_DIR', 'build'))
    raiz = Path(__file__).resolve().parent.parent
    if not pasta_build.is_absolute():
        pasta_build = raiz / pasta_build
    todos = list(lotes(pasta_build))
    if not todos:
        print(f'no unity batches under {pasta_build}: configure the build first (scripts/build.sh)', file=sys.stderr)
        return 1
    cache = {}
    falhas = 0
    for arquivo, unidades in todos:
        por_nome = defaultdict(dict)
        for u in unidades:
            if u not in cache:
                cache[u] = funcoes(u)
            for nome, assinaturas in cache[u].items():
                por_nome[nome][u] = assinaturas
        for nome, onde in sorted(por_nome.items()):
            if len(onde) < 2 or not any(any(a.values()) for a in onde.values()):
                continue
            if len({frozenset(a) for a in onde.values()}) < 2:
                continue
            falhas += 1
            lote = arquivo.relative_to(pasta_build)
            print(f'{lote}: file-local function {nome} defined differently by its units:', file=sys.stderr)
            for u, assinaturas in sorted(onde.items()):
                nome_unidade = u.relative_to(raiz) if u.is_relative_to(raiz) else u
                for a, local in sorted(assinaturas.items()):
                    print(f'  {nome_unidade}: {nome}({a}){" (file-local)" if local else ""}', file=sys.stderr)
    if falhas:
        print(f'{falhas} name(s) above meet in one batch with different parameters: name each after its unit.',
              file=sys.stderr)
        return 1
    print(f'unity batches: {len(todos)} checked, no file-local name defined differently in one batch')
    return 0


if __name__ == '__main__':
    sys.exit(main())
