// What a process's result screen declares beside the rows ("tela" of a run's summary, "estilos" of a page):
// the style of each row and cell, and the process action a double click on a row runs.
import type { AcaoResultado, CampoResultado, PaginaResultado, Valor } from '../api';
import { h } from '../dom';
import type { ColDef } from 'ag-grid-community';
import type { GridApi } from './grade';
import './telaResultado.css';

export interface AbaTelaResultado {
  empresa: number;
  caption: string;
  resultado: string;
  duploClique?: string;
}

interface PeriodoCartao {
  titulo: string;
  resultado: string;
}

// A panel of a screen of panels side by side: its title, its result and what the screen declares of it.
export interface PainelTelaResultado {
  nome: string;
  titulo: string;
  resultado: string;
  duploClique?: string;
}

export interface TelaResultado {
  tipo?: string;
  resultado?: string;
  duploClique?: string;
  abas?: AbaTelaResultado[];
  paineis?: PainelTelaResultado[];
  // The indices screen: its cards, three periods to a row.
  cartoes?: { linhas: PeriodoCartao[][] };
}

type PaginaComEstilos = PaginaResultado & {
  estilos?: (string | null)[];
  estilosCelula?: (Record<string, string> | null)[];
};

const classeEstilo = (nome: string | null | undefined): string | undefined => (nome ? `estilo-grade-${nome.toLowerCase()}` : undefined);

// The action a double click on a row of `resultado` runs; '' when the screen names none.
export function acaoDuploCliqueTela(tela: TelaResultado | undefined, resultado: string): string {
  if (!tela) return '';
  const aba = tela.abas?.find((a) => a.resultado.toLowerCase() === resultado.toLowerCase());
  if (aba) return aba.duploClique ?? '';
  return tela.resultado?.toLowerCase() === resultado.toLowerCase() ? (tela.duploClique ?? '') : '';
}

// Paints the page's rows and cells with their styles and binds the screen's double click, unless the row
// actions already give the double click to their Ctrl+Enter action.
export function ligarTelaResultado(
  grade: GridApi<Record<string, Valor>>,
  dados: Record<string, Valor>[],
  pagina: PaginaResultado,
  tela: TelaResultado | undefined,
  resultado: string,
  acoes: AcaoResultado[],
  executar: (acao: string, linha: number) => Promise<void>,
): void {
  const { estilos, estilosCelula } = pagina as PaginaComEstilos;
  if (estilosCelula?.some((e) => e !== null))
    grade.setGridOption(
      'columnDefs',
      (grade.getColumnDefs() ?? []).map((d) => {
        const campo = 'field' in d ? String(d.field ?? '') : '';
        return { ...d, cellClass: (p: { data?: Record<string, Valor> }) => (p.data ? classeEstilo(estilosCelula[dados.indexOf(p.data)]?.[campo]) : undefined) };
      }),
    );
  if (estilos?.some((e) => e !== null)) {
    grade.setGridOption('getRowClass', (p) => (p.data ? classeEstilo(estilos[dados.indexOf(p.data)]) : undefined));
    grade.redrawRows();
  }
  ligarDuploCliqueTela(grade, dados, tela, resultado, acoes, executar);
}

// The screen's double click on a row, unless the row actions already give it to their Ctrl+Enter action.
export function ligarDuploCliqueTela(
  grade: GridApi<Record<string, Valor>>,
  dados: Record<string, Valor>[],
  tela: TelaResultado | undefined,
  resultado: string,
  acoes: AcaoResultado[],
  executar: (acao: string, linha: number) => Promise<void>,
): void {
  const nome = acaoDuploCliqueTela(tela, resultado);
  const acao = acoes.find((a) => a.nome.toLowerCase() === nome.toLowerCase() && a.habilitado);
  const duploDasAcoes = acoes.some((a) => a.habilitado && a.atalho.toLowerCase().replace(/\s/g, '') === 'ctrl+enter');
  if (!acao || duploDasAcoes) return;
  grade.addEventListener('rowDoubleClicked', (ev) => {
    if (!ev.data) return;
    ev.node.setSelected(true);
    void executar(acao.nome, dados.indexOf(ev.data));
  });
}

// The styles of a result's rows and cells, given to the grid as it is made and added to as later pages come:
// a row takes its page's style when it is drawn, so rows added after the first page need no redraw.
export class EstilosTelaResultado {
  private readonly posicoes = new WeakMap<object, number>();
  private readonly linhas: (string | null)[] = [];
  private readonly celulas: (Record<string, string> | null)[] = [];

  // `dados`: the page's rows as the grid holds them, in the page's order.
  acrescentar(dados: Record<string, Valor>[], pagina: PaginaResultado): void {
    const { estilos, estilosCelula } = pagina as PaginaComEstilos;
    dados.forEach((d, i) => {
      this.posicoes.set(d, this.linhas.length);
      this.linhas.push(estilos?.[i] ?? null);
      this.celulas.push(estilosCelula?.[i] ?? null);
    });
  }

  readonly classeLinha = (p: { data?: Record<string, Valor> }): string | undefined => (p.data ? classeEstilo(this.linhas[this.posicoes.get(p.data) ?? -1]) : undefined);

  classeCelula(campo: string): (p: { data?: Record<string, Valor> }) => string | undefined {
    return (p) => (p.data ? classeEstilo(this.celulas[this.posicoes.get(p.data) ?? -1]?.[campo]) : undefined);
  }
}

// The indices as cards ("Simplificado"): one card per index with its description and, row by row, each
// period's title and result as the grid shows it.
export function cartoesIndices(tela: TelaResultado | undefined, pagina: PaginaResultado): HTMLElement | null {
  if (tela?.tipo !== 'indices' || !tela.cartoes) return null;
  const indice = (nome: string) => pagina.campos.findIndex((c) => c.nome === nome);
  const descricao = indice('DescrIndice');
  const texto = (v: Valor | undefined) => (v === null || v === undefined ? '' : String(v));
  return h(
    'div',
    { class: 'cartoes-indices', role: 'list', 'aria-label': 'Simplificado' },
    pagina.linhas.map((linha) =>
      h(
        'div',
        { class: 'cartao-indice', role: 'listitem' },
        h('h4', {}, texto(linha[descricao])),
        tela.cartoes!.linhas.map((periodos) =>
          h(
            'div',
            { class: 'linha-cartao-indice' },
            periodos.map((p) => h('div', { class: 'periodo-cartao-indice' }, h('span', { class: 'estilo-grade-rotulo' }, p.titulo), h('strong', {}, texto(linha[indice(p.resultado)])))),
          ),
        ),
      ),
    ),
  );
}

// The descriptions of a result's link codes, gathered from each page read; a row's are found by the values
// of the field's link fields, the code last, as the server keyed them.
export class DescricoesResultado {
  private readonly textos = new Map<string, string>();

  acrescentar(pagina: PaginaResultado): void {
    for (const [campo, porChave] of Object.entries(pagina.descricoes ?? {}))
      for (const [chave, texto] of Object.entries(porChave)) this.textos.set(`${campo.toLowerCase()}\u0000${chave}`, texto);
  }

  descrever(c: CampoResultado, valores: Record<string, Valor> | undefined): string {
    if (!valores || !c.ligacao?.length) return '';
    const chave = JSON.stringify(c.ligacao.map((l) => valores[l] ?? null));
    return this.textos.get(`${c.nome.toLowerCase()}\u0000${chave}`) ?? '';
  }
}

// The column of a link field's descriptions, beside its codes ("Descrição (Débito)"). The code's column keeps
// the code, which is what is filtered and sorted.
export function colunaDescricaoResultado<T>(c: CampoResultado, valores: (linha: T | undefined) => Record<string, Valor> | undefined, descricoes: DescricoesResultado): ColDef<T> {
  return {
    colId: `${c.nome}:descricao`,
    headerName: `Descrição (${c.caption || c.nome})`,
    hide: c.visivel === false,
    flex: 1,
    minWidth: 180,
    sortable: true,
    filter: 'agTextColumnFilter',
    valueGetter: (p) => descricoes.descrever(c, valores(p.data)),
  };
}
