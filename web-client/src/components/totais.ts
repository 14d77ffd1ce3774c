// The totals rows under a grid: the server's exact sums, shown without passing through a float.

import type { CartaoResultado, Totais } from '../api';
import { h } from '../dom';
import { formatarComFormato } from './formatoNumero';
import type { GridApi } from './grade';

// "-1234567.5" -> "-1.234.567,50" at `escala` places, by the digits alone.
export function formatarDecimalTexto(texto: string, escala: number): string {
  const m = /^(-?)(\d*)(?:\.(\d*))?$/.exec(texto.trim());
  if (!m) return texto;
  const inteiro = (m[2] || '0').replace(/^0+(?=\d)/, '').replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  const decimais = (m[3] ?? '').padEnd(escala, '0').slice(0, Math.max(escala, (m[3] ?? '').length));
  const zero = /^[0.]*$/.test(inteiro) && /^0*$/.test(decimais);
  return `${m[1] && !zero ? '-' : ''}${inteiro}${decimais ? `,${decimais}` : ''}`;
}

// A count of records as a reader reads it: "105.213".
export const formatarContagem = (n: number): string => formatarDecimalTexto(String(n), 0);

export type LinhaTotal = Record<string, string>;

// One row of sums labelled "Total"; a nature split adds debits, credits and their difference. The label
// goes in `colunaRotulo`, a column that sums nothing.
export function linhasDeTotais(totais: Totais | null | undefined, colunaRotulo: string | undefined): LinhaTotal[] {
  if (!totais) return [];
  const linhas: LinhaTotal[] = [];
  const rotulo = (texto: string): LinhaTotal => (colunaRotulo ? { [colunaRotulo]: texto } : {});
  if (Object.keys(totais.somas).length) linhas.push({ ...rotulo('Total'), ...totais.somas });
  const n = totais.natureza;
  if (n) {
    linhas.push({ ...rotulo('Total a débito'), [n.campo]: n.debito });
    linhas.push({ ...rotulo('Total a crédito'), [n.campo]: n.credito });
    linhas.push({ ...rotulo(/^-?[0.]*$/.test(n.diferenca) ? 'Diferença (D = C)' : 'Diferença (D ≠ C)'), [n.campo]: n.diferenca });
  }
  return linhas;
}

// The totals rows drawn under a grid's rows, each sum under its column: kept out of the grid's own rows,
// which hold only records (row counts, the current row and the keyboard walk see records alone).
export class RodapeTotais {
  readonly el: HTMLElement;
  private linhas: LinhaTotal[] = [];

  constructor(
    private readonly grade: GridApi<any>,
    hospedeiro: HTMLElement,
    // The text of a sum in its column; labels go as they are.
    private readonly formatar: (coluna: string, valor: string) => string,
  ) {
    this.el = h('div', { class: 'rodape-totais', role: 'table', 'aria-label': 'Totais', hidden: true });
    hospedeiro.append(this.el);
    for (const evento of ['bodyScroll', 'columnResized', 'displayedColumnsChanged', 'gridSizeChanged'] as const) grade.addEventListener(evento, () => this.desenhar());
  }

  mostrar(linhas: LinhaTotal[]): void {
    this.linhas = linhas;
    this.desenhar();
  }

  private desenhar(): void {
    this.el.hidden = !this.linhas.length;
    if (!this.linhas.length || this.grade.isDestroyed()) {
      this.el.replaceChildren();
      return;
    }
    const colunas = this.grade.getAllDisplayedColumns();
    const deslocamento = this.grade.getHorizontalPixelRange().left;
    const largura = colunas.reduce((soma, c) => Math.max(soma, (c.getLeft() ?? 0) + c.getActualWidth()), 0);
    this.el.replaceChildren(
      ...this.linhas.map((linha) =>
        h(
          'div',
          { class: 'linha-total', role: 'row', style: `width: ${largura}px; transform: translateX(${-deslocamento}px)` },
          colunas.map((c) => {
            const id = c.getColId();
            const valor = linha[id];
            const soma = valor !== undefined && !/^(Total|Diferença)/.test(valor);
            return h(
              'div',
              { class: `celula-total${soma ? ' soma' : ''}`, role: 'cell', 'data-col-id': id, style: `left: ${c.getLeft() ?? 0}px; width: ${c.getActualWidth()}px` },
              valor === undefined ? '' : soma ? this.formatar(id, valor) : valor,
            );
          }),
        ),
      ),
    );
  }
}

const CORES_CARTAO: Record<string, string> = { blue: '#1f4fa3', red: '#b3261e', black: '#1b1b1b' };

// Cards of figures the server computed (a title, a value in its format and colour), hidden when none.
export function mostrarCartoesResultado(el: HTMLElement, cartoes: CartaoResultado[]): void {
  el.replaceChildren(
    ...cartoes.map((c) =>
      h(
        'div',
        { class: 'cartao-resultado', 'data-cartao': c.nome },
        h('span', { class: 'titulo-cartao' }, c.titulo),
        c.valor === '' ? null : h('strong', { class: 'valor-cartao', style: `color: ${CORES_CARTAO[c.cor] ?? CORES_CARTAO.black}` }, c.formato ? formatarComFormato(c.valor, c.formato) : formatarDecimalTexto(c.valor, 2)),
      ),
    ),
  );
  el.hidden = cartoes.length === 0;
}
