// The search dialog of a lookup field: a text, the matching rows, the choice of one (or, for a field that takes
// several, of any number of them, each click or Space ticking a row on or off), and the export of every
// matching row.

import { valorDe, type Linha, type PaginaConsulta } from '../api';
import { h } from '../dom';
import { formatarContagem } from './totais';
import { abrirDialogo, mensagemDeErro } from './dialogo';

export async function dialogoConsulta(
  titulo: string,
  textoInicial: string,
  buscar: (texto: string) => Promise<PaginaConsulta>,
  // Absent: the rows found are not offered for export.
  exportarUrl: ((formato: 'csv' | 'xlsx', texto: string) => string) | null,
  // The columns the screen chose to show (an account's code, description and tax id); else the lookup's own.
  exibidos: string[] = [],
  varios = false,
): Promise<{ linha: Linha; linhas: Linha[]; pagina: PaginaConsulta } | null> {
  const texto = h('input', { type: 'search', id: 'texto-consulta', value: textoInicial, 'aria-label': 'Texto a pesquisar' });
  const corpo = h('tbody');
  const cabeca = h('thead');
  const aviso = h('p', { class: 'aviso-consulta', role: 'status' });
  const tabela = h('table', { class: 'tabela-consulta', 'aria-label': 'Resultados da pesquisa' }, cabeca, corpo);
  let pagina: PaginaConsulta | null = null;
  // The export takes the text of the rows shown, not one typed since.
  let textoPesquisado = textoInicial;
  let escolhida: Linha | null = null;
  let linhasEl: HTMLTableRowElement[] = [];
  // With several: the rows ticked, by their index in the rows shown.
  const marcadas = new Set<number>();

  const podeEscolher = (i: number) => pagina?.escolhiveis?.[i] !== false;
  const escolher = (i: number, focar = true) => {
    linhasEl.forEach((tr, j) => tr.setAttribute('aria-selected', String(i === j && podeEscolher(i))));
    if (focar) linhasEl[i]?.focus();
    escolhida = podeEscolher(i) ? (pagina?.linhas[i] ?? null) : null;
  };
  const marcar = (i: number) => {
    if (!podeEscolher(i)) return;
    if (marcadas.has(i)) marcadas.delete(i);
    else marcadas.add(i);
    linhasEl[i]?.setAttribute('aria-checked', String(marcadas.has(i)));
    linhasEl[i]?.focus();
  };
  const escolhidas = (): Linha[] =>
    varios ? [...marcadas].sort((a, b) => a - b).map((i) => pagina!.linhas[i]) : escolhida ? [escolhida] : [];
  // Only the latest search shows: the first one, sent as the dialog opens, may answer after one typed since.
  let vez = 0;
  const pesquisar = async () => {
    aviso.textContent = 'Pesquisando…';
    const pedido = texto.value;
    const estaVez = ++vez;
    let resposta: PaginaConsulta;
    try {
      resposta = await buscar(pedido);
    } catch (e) {
      if (estaVez === vez) aviso.textContent = mensagemDeErro(e);
      return;
    }
    if (estaVez !== vez) return;
    pagina = resposta;
    textoPesquisado = pedido;
    const proprias = pagina.camposExibidos ?? [];
    const colunas = exibidos.length
      ? [...exibidos]
      : proprias.length
        ? [...proprias]
        : [...new Set([...pagina.camposChave, pagina.campoResultado].filter(Boolean))];
    if (!colunas.length && pagina.linhas[0]) colunas.push(...Object.keys(pagina.linhas[0]).slice(0, 4));
    const legenda = (c: string) => pagina?.campos?.find((f) => f.nome.toLowerCase() === c.toLowerCase())?.caption || c;
    cabeca.replaceChildren(h('tr', {}, colunas.map((c) => h('th', { scope: 'col' }, legenda(c)))));
    linhasEl = pagina.linhas.map((l, i) =>
      h(
        'tr',
        {
          tabindex: '-1',
          'aria-selected': 'false',
          'aria-checked': varios ? 'false' : undefined,
          'aria-disabled': podeEscolher(i) ? undefined : 'true',
          title: podeEscolher(i) ? undefined : 'Este registro não pode ser escolhido para este campo',
          onclick: () => (varios ? marcar(i) : escolher(i)),
          ondblclick: () => {
            if (varios) return;
            escolher(i);
            (fundoBotaoOk() as HTMLButtonElement | null)?.click();
          },
          onkeydown: (ev: KeyboardEvent) => {
            if (ev.key === 'ArrowDown') (varios ? linhasEl[Math.min(i + 1, linhasEl.length - 1)]?.focus() : escolher(Math.min(i + 1, linhasEl.length - 1)));
            else if (ev.key === 'ArrowUp') (varios ? linhasEl[Math.max(i - 1, 0)]?.focus() : escolher(Math.max(i - 1, 0)));
            else if (varios && ev.key === ' ') marcar(i);
            else if (ev.key === 'Enter') (fundoBotaoOk() as HTMLButtonElement | null)?.click();
            else return;
            ev.preventDefault();
          },
        },
        colunas.map((c) => h('td', {}, String(valorDe(l, c) ?? ''))),
      ),
    );
    corpo.replaceChildren(...linhasEl);
    // Someone typing another text keeps the focus in the field: these rows are about to be replaced, and a key
    // meant for the field (Enter to search) would act on the row.
    const digitando = document.activeElement === texto && texto.value !== pedido;
    const n = pagina.total;
    aviso.textContent =
      n === 0 ? 'Nenhum registro encontrado' : `${formatarContagem(n)} registro(s) encontrado(s)${n > linhasEl.length ? `; mostrando os primeiros ${formatarContagem(linhasEl.length)}` : ''}`;
    // Only a row the field may take starts chosen; with several, none starts ticked (a new search clears the
    // ticks: they name rows of the list shown).
    const primeira = pagina.linhas.findIndex((_, i) => podeEscolher(i));
    escolhida = null;
    marcadas.clear();
    if (varios) {
      if (primeira >= 0 && !digitando) linhasEl[primeira]?.focus();
    } else if (primeira >= 0) escolher(primeira, !digitando);
  };
  const fundoBotaoOk = () => tabela.closest('.dialogo')?.querySelector('.botoes-dialogo button.principal');
  texto.addEventListener('keydown', (ev) => {
    if (ev.key === 'Enter') {
      ev.preventDefault();
      void pesquisar();
    } else if (ev.key === 'ArrowDown' && linhasEl.length) {
      ev.preventDefault();
      escolher(Math.max(0, pagina?.linhas.findIndex((_, i) => podeEscolher(i)) ?? 0));
    }
  });
  // The href is set at the click, with the text of that moment's rows.
  const exportar = (formato: 'csv' | 'xlsx', rotulo: string) => {
    const a = h('a', { class: 'botao', href: '#', download: '', 'data-exportar': formato, title: `Exportar os registros encontrados em ${formato.toUpperCase()}` }, rotulo);
    a.addEventListener('click', () => (a.href = exportarUrl?.(formato, textoPesquisado) ?? '#'));
    return a;
  };
  const conteudo = h(
    'div',
    { class: 'consulta' },
    h(
      'div',
      { class: 'linha-entrada' },
      texto,
      h('button', { type: 'button', onclick: () => void pesquisar() }, 'Pesquisar'),
      exportarUrl ? [exportar('csv', 'Exportar CSV'), exportar('xlsx', 'Exportar XLSX')] : [],
    ),
    varios ? h('p', { class: 'dica-consulta' }, 'Marque quantos registros desejar: cada um será incluído em um registro.') : [],
    h('div', { class: 'rolagem-consulta' }, tabela),
    aviso,
  );
  void pesquisar();
  const botao = await abrirDialogo({
    titulo,
    conteudo,
    largura: '640px',
    botoes: [
      { texto: 'OK', valor: 0, principal: true },
      { texto: 'Cancelar', valor: 1 },
    ],
    aoConfirmar: (v) => v !== 0 || escolhidas().length > 0,
  });
  const linhas = botao === 0 && pagina ? escolhidas() : [];
  return linhas.length && pagina ? { linha: linhas[0], linhas, pagina } : null;
}
