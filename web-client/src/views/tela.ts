// The generic maintenance screen: the grid of rows (server paging, sorting, column filters), the form with
// its pages, the details as tabs, the screen's actions, and insert / edit / save / cancel / delete.

import type { ColDef, IDatasource, IGetRowsParams } from 'ag-grid-community';
import { api, ApiError, ApiTela, comPerguntas, valorDe, type DefinicaoCampo, type DefinicaoTela, type EstadoTela, type Linha, type PaginaConsulta, type PaginaLinhas, type PerguntaTela, type Respostas, type Valor } from '../api';
import type { PedidoAbertura } from '../api';
import { pedirAberturas } from '../components/pedidosAbertura';
import { confirmar, mensagemDeErro, mostrarErro, mostrarMensagem, perguntar, perguntarTexto } from '../components/dialogo';
import { dialogoConsulta } from '../components/dialogoConsulta';
import { linhaCartoes, proporcoesCartoes } from '../components/cartoes';
import { EditorCampo, ehData, ehNumerico, formatarNumero, isoParaBr } from '../components/editorCampo';
import { criarGrade, type GridApi } from '../components/grade';
import { GradesConteudo } from '../components/conteudoTela';
import { EntradaDataFiltro } from '../components/filtroData';
import { DigitacaoLancamento } from '../components/digitacaoLancamento';
import { valoresMantidos } from '../components/lancamentoContinuo';
import { dispor } from '../components/layoutCampos';
import { enterAvanca } from '../components/teclado';
import { formatarContagem, formatarDecimalTexto, linhasDeTotais, mostrarCartoesResultado, RodapeTotais } from '../components/totais';
import type { FiltroGrade } from '../components/enderecoVista';
import { h, novoId } from '../dom';
import { atalhoConfere } from '../modeloMenu';
import type { Vista } from './janelaPrincipal';
// A screen's grid filter changed: the main window's status bar follows.
import { EVENTO_FILTRO_TELA } from './vistasSobDemanda';

const TAMANHO_PAGINA = 100;
const OPERACOES_DATASET: Record<string, string> = {
  actdatasetinsert: 'incluir',
  actdatasetedit: 'alterar',
  actdatasetdelete: 'excluir',
  actdatasetpost: 'gravar',
  actdatasetcancel: 'cancelar',
  actdatasetrefresh: 'atualizar',
};

// A question about a row names it: "Confirma a exclusão do grupo?" -> "Confirma a exclusão do grupo 2 - Limpeza?".
function textoComRegistro(texto: string, registro?: string): string {
  if (!registro) return texto;
  return texto.endsWith('?') ? `${texto.slice(0, -1)} ${registro}?` : `${texto} (${registro})`;
}

const perguntarTela = (p: PerguntaTela) =>
  p.tipo === 'texto' ? perguntarTexto(p) : perguntar(textoComRegistro(p.texto, p.registro), p.botoes, p.padrao, p.tipo);

// The query parameters of AG Grid's sort and filter models, as the rows call reads them.
// A combo's filter may be typed as the option's caption: it goes to the server as the option's value.
function parametrosDaGrade(params: IGetRowsParams, campos: DefinicaoCampo[]): Record<string, string> {
  const saida: Record<string, string> = {};
  const ordem = params.sortModel.map((s) => (s.sort === 'desc' ? `-${s.colId}` : s.colId));
  if (ordem.length) saida.order = ordem.join(';');
  for (const [campo, f] of Object.entries(params.filterModel ?? {}) as [string, any][]) {
    const opcoes = campos.find((c) => c.nome === campo)?.opcoes ?? [];
    const opcao = opcoes.find((o) => o.caption.localeCompare(String(f.filter), 'pt-BR', { sensitivity: 'base' }) === 0);
    const de = f.filterType === 'date' ? String(f.dateFrom ?? '').slice(0, 10) : opcao ? opcao.valor : f.filter;
    const ate = f.filterType === 'date' ? String(f.dateTo ?? '').slice(0, 10) : f.filterTo;
    switch (f.type) {
      case 'contains':
        saida[`${campo}__like`] = String(de);
        break;
      case 'greaterThanOrEqual':
        saida[`${campo}__ge`] = String(de);
        break;
      case 'lessThanOrEqual':
        saida[`${campo}__le`] = String(de);
        break;
      case 'inRange':
        saida[`${campo}__ge`] = String(de);
        saida[`${campo}__le`] = String(ate);
        break;
      default:
        saida[campo] = String(de);
    }
  }
  return saida;
}

const NOMES_FILTRO: Record<string, string> = {
  contains: 'contém',
  equals: '=',
  greaterThanOrEqual: '≥',
  lessThanOrEqual: '≤',
  inRange: 'entre',
};

// "Descrição contém "caixa"; Valor ≥ 100": the grid's filter as a user reads it, by caption.
function descreverFiltro(modelo: Record<string, any>, campos: DefinicaoCampo[]): string {
  return Object.entries(modelo)
    .map(([campo, f]) => {
      const d = campos.find((c) => c.nome === campo);
      const valor = (v: unknown) => (f.filterType === 'date' ? isoParaBr(String(v ?? '').slice(0, 10)) : String(v ?? ''));
      const de = valor(f.filterType === 'date' ? f.dateFrom : f.filter);
      const ate = valor(f.filterType === 'date' ? f.dateTo : f.filterTo);
      const texto = f.type === 'inRange' ? `${de} e ${ate}` : f.type === 'contains' ? `"${de}"` : de;
      return `${d?.caption || campo} ${NOMES_FILTRO[f.type] ?? '='} ${texto}`;
    })
    .join('; ');
}

// "1.1.2.01" is at level 4: any character that is no letter or digit separates the levels.
const nivelDaClassificacao = (c: string) => c.split(/[^\p{L}\p{N}]+/u).filter(Boolean).length;
const estaAbaixoDe = (c: string, pai: string) => c.length > pai.length && c.startsWith(pai) && /[^\p{L}\p{N}]/u.test(c[pai.length]);
const TAMANHO_LEITURA_ARVORE = 1000;

// The description the server gave for the row's code of a link field; undefined when none.
type Descrever = (d: DefinicaoCampo, linha: Linha | undefined) => string | undefined;

// The column of a link field's descriptions, beside the field's codes; read only from the rows' answer, so
// neither sorted nor filtered.
function colunaDescricao(d: DefinicaoCampo, descrever: Descrever): ColDef<Linha> {
  return {
    colId: `${d.nome}:descricao`,
    headerName: `Descrição (${d.caption || d.nome})`,
    valueGetter: (p) => descrever(d, p.data) ?? '',
    sortable: false,
    filter: false,
    width: 200,
  };
}

function colunaDoCampo(d: DefinicaoCampo): ColDef<Linha> {
  const col: ColDef<Linha> = { field: d.nome, colId: d.nome, headerName: d.caption || d.nome, headerTooltip: d.hint || undefined, sortable: true };
  const filtro = { maxNumConditions: 1, debounceMs: 400 };
  if (d.opcoes.length) {
    col.valueFormatter = (p) => d.opcoes.find((o) => String(o.valor) === String(p.value))?.caption ?? (p.value ?? '');
    col.filter = 'agTextColumnFilter';
    col.filterParams = { ...filtro, filterOptions: ['equals'] };
  } else if (ehNumerico(d.tipo)) {
    col.filter = 'agNumberColumnFilter';
    col.filterParams = { ...filtro, filterOptions: ['equals', 'greaterThanOrEqual', 'lessThanOrEqual', 'inRange'] };
    col.type = 'rightAligned';
    if (d.escala > 0) col.valueFormatter = (p) => formatarNumero(p.value ?? null, d.escala);
  } else if (ehData(d.tipo)) {
    col.filter = 'agDateColumnFilter';
    col.filterParams = { ...filtro, filterOptions: ['equals', 'greaterThanOrEqual', 'lessThanOrEqual', 'inRange'] };
    col.dateComponent = EntradaDataFiltro;
    col.valueFormatter = (p) => (typeof p.value === 'string' ? isoParaBr(p.value) : '');
  } else if (d.tipo === 'String' || d.tipo === 'Memo') {
    col.filter = 'agTextColumnFilter';
    col.filterParams = { ...filtro, filterOptions: ['contains', 'equals'] };
  }
  col.width = Math.min(Math.max((d.largura || d.tamanho || 10) * 8, 90), 320);
  return col;
}

// Screens with a row being edited: leaving the page (closing the browser tab, reloading) asks first.
const telasAbertas = new Set<VistaTela>();
window.addEventListener('beforeunload', (ev) => {
  if ([...telasAbertas].some((t) => t.temEdicao())) {
    ev.preventDefault();
    ev.returnValue = '';
  }
});

export class VistaTela implements Vista {
  readonly el: HTMLElement;
  titulo: string;
  private def: DefinicaoTela;
  private estado: EstadoTela;
  private grade!: GridApi<Linha>;
  private rodape!: RodapeTotais;
  private editores = new Map<string, EditorCampo>();
  private selecionada: Linha | null = null;
  // The focused row of the grid still loading: selected when its page arrives.
  private focoPendente: number | null = null;
  // The row just saved stays current through the grid's next read even when that read does not reach it.
  private manterGravada = false;
  private fila: Promise<unknown> = Promise.resolve();
  private readonly botoes: Record<string, HTMLButtonElement> = {};
  private readonly barraAcoes = h('div', { class: 'acoes-tela', role: 'toolbar', 'aria-label': 'Ações da tela' });
  private readonly cartoesEl = h('div', { class: 'cartoes-resultado', role: 'group', 'aria-label': 'Totais', hidden: true });
  private readonly aviso = h('span', { class: 'aviso-tela', role: 'status', 'aria-live': 'polite' });
  private readonly contagem = h('span', { class: 'contagem-tela' });
  private readonly filtroAtivo = h('span', { class: 'filtro-tela', hidden: true });
  // The grid's filter and order of its last read: what the export takes.
  private pedidoGrade: Record<string, string> = {};
  private gradesConteudo: GradesConteudo | null = null;
  private digitacao: DigitacaoLancamento | null = null;
  // The row saved last, whose date a screen laid out for typing carries into the next entry.
  private ultimaGravada: Linha | null = null;
  private readonly detalhes: { classe: string; vista: VistaTela | null; painel: HTMLElement; botao: HTMLButtonElement }[] = [];
  // The tree of a chart: every row read once in classification order, the collapsed rows' classifications.
  private emArvore = false;
  private linhasArvore: Linha[] | null = null;
  private readonly recolhidas = new Set<string>();
  private totaisArvore: PaginaLinhas['totais'] = null;
  // Indents, marks and bold rows change with the mode and the collapsed rows, not with the rows' data.
  private redesenhar = false;
  // The grid's reads under way: reading the rows moves the server's current row, which reloads the details.
  private readonly leiturasGrade = new Set<Promise<unknown>>();
  // The link fields' descriptions the pages read brought, by field and the row's link values.
  private readonly descricoes = new Map<string, string>();
  // A grid read asked while a row is being typed here or in a detail waits for the edit's end: the server
  // reads the detail's rows again under a read of the master's, which would drop that row.
  private lerAposEdicao = false;
  // An insert or edit counts as begun from its request on: a read for another row reaching the server then
  // would move the row being begun, so rows that land meanwhile select nothing, as while it is open.
  private pedidoEdicao = false;
  // The grid's first rows landed while that request was under way: followed if it fails.
  private seguirAposPedido = false;

  constructor(
    private readonly api: ApiTela,
    def: DefinicaoTela,
    titulo?: string,
    // A detail's rows belong to its master's current row: the master moves to its selected row first.
    private readonly posicionarMestre: (() => Promise<void>) | null = null,
    // 0: a screen; 1: its detail; 2: a detail's own detail.
    private readonly nivel = 0,
  ) {
    this.def = def;
    this.estado = def;
    this.titulo = titulo || def.caption || def.classe;
    this.el = h('section', { class: `vista-tela${posicionarMestre ? ' detalhe' : ''}`, 'aria-label': this.titulo, 'data-classe': def.classe });
    this.montar();
    this.aplicarEstado(def);
    this.el.addEventListener('edicao-encerrada', () => this.lerSeAdiada());
    telasAbertas.add(this);
  }

  // Settles when the grid's first rows arrived.
  private marcarLida!: () => void;
  readonly lida: Promise<void> = new Promise((r) => (this.marcarLida = r));

  // "Filtro ativo: Descrição contém "caixa"": the grid's filter as the screen line and the status bar tell it.
  textoFiltro(): string {
    const filtro = descreverFiltro(this.grade.getFilterModel() ?? {}, this.def.camposDefinicao);
    return filtro ? `Filtro ativo: ${filtro}` : '';
  }

  // The grid's filter, kept in the screen's address, and set again from it.
  filtroGrade(): FiltroGrade {
    return (this.grade.getFilterModel() ?? {}) as FiltroGrade;
  }

  aplicarFiltro(filtro: FiltroGrade): void {
    this.grade.setFilterModel(filtro);
  }

  temEdicao(): boolean {
    return this.editando() || this.pedidoEdicao || this.detalhes.some((d) => d.vista?.temEdicao());
  }

  private montar(): void {
    const gradeEl = h('div', { class: 'grade-tela', 'aria-label': `Registros de ${this.titulo}` });
    // A calculated value neither orders nor filters in the database: the form shows it.
    const colunas = this.def.camposDefinicao
      .filter((d) => d.visivel && !d.calculado && d.tipo !== 'Blob')
      .flatMap((d) => (d.comDescricao ? [colunaDoCampo(d), colunaDescricao(d, this.descrever)] : [colunaDoCampo(d)]));
    const arvore = this.def.arvore;
    const colunaArvore = arvore && colunas.find((c) => c.field?.toLowerCase() === arvore.campoClassificacao.toLowerCase());
    if (colunaArvore) colunaArvore.cellRenderer = (p: { data?: Linha; value?: Valor }) => this.celulaArvore(p.data, p.value ?? null);
    this.grade = criarGrade<Linha>(gradeEl, {
      columnDefs: colunas,
      defaultColDef: { floatingFilter: true, resizable: true },
      rowClassRules: { 'linha-sintetica': (p) => this.emArvore && !!p.data && this.ehSintetica(p.data) },
      // Every column is drawn: the description columns beside codes widen a grid past its window, and a
      // column drawn only once scrolled to is missing from what assistive technologies and tests read.
      suppressColumnVirtualisation: true,
      rowModelType: 'infinite',
      cacheBlockSize: TAMANHO_PAGINA,
      datasource: this.fonteDeDados(gradeEl),
      getRowId: (p) => this.idDaLinha(p.data),
      // A click selects the row here rather than in the grid, which would try a row still loading too.
      rowSelection: { mode: 'singleRow', checkboxes: false, enableClickSelection: false },
      onRowClicked: (ev) => {
        if (ev.data && ev.node.id !== undefined) ev.node.setSelected(true);
      },
      onRowSelected: (ev) => {
        if (ev.node.isSelected() && ev.data) this.mostrarLinha(ev.data);
      },
      // Another filter or order shows other rows: the form and the actions wait for the grid's first row.
      onSortChanged: () => {
        this.linhasArvore = null;
        this.soltarLinha();
      },
      onFilterChanged: () => {
        this.linhasArvore = null;
        this.soltarLinha();
        this.filtroAtivo.textContent = this.textoFiltro();
        this.filtroAtivo.hidden = !this.filtroAtivo.textContent;
        // The status bar tells the same filter, from this same text.
        this.el.dispatchEvent(new CustomEvent(EVENTO_FILTRO_TELA, { bubbles: true }));
      },
      onRowDoubleClicked: () => void this.executar(() => this.alterar()),
      onCellKeyDown: (ev) => {
        const evento = ev.event as KeyboardEvent | undefined;
        const tecla = evento?.key;
        if (evento?.ctrlKey && (tecla === 'End' || tecla === 'Home')) this.irParaPonta(tecla === 'End', 'column' in ev ? ev.column.getColId() : undefined);
        else if (tecla === 'Enter') void this.executar(() => this.alterar());
        else if (tecla === ' ' && ev.node?.id !== undefined) ev.node.setSelected(true);
      },
      onCellFocused: (ev) => {
        // A row still loading (Ctrl+End to a page not read yet, the rows read again under the focused cell)
        // is selected once its page arrives.
        this.focoPendente = null;
        if (ev.rowIndex === null || ev.rowIndex === undefined) return;
        const no = this.grade.getDisplayedRowAtIndex(ev.rowIndex);
        if (no?.data && no.id !== undefined) no.setSelected(true);
        else this.focoPendente = ev.rowIndex;
      },
      onModelUpdated: () => {
        if (this.focoPendente === null) return;
        const no = this.grade.getDisplayedRowAtIndex(this.focoPendente);
        if (!no?.data || no.id === undefined) return;
        this.focoPendente = null;
        no.setSelected(true);
      },
    });

    // The sums come from the server as exact text at the field's scale.
    this.rodape = new RodapeTotais(this.grade, gradeEl, (coluna, valor) => formatarDecimalTexto(valor, this.def.camposDefinicao.find((c) => c.nome === coluna)?.escala ?? 0));

    const botao = (nome: string, texto: string, acao: () => Promise<void>, dica: string) => {
      const clique = nome === 'gravar' ? () => this.pedirGravacao() : () => void this.executar(acao);
      const b = h('button', { type: 'button', 'data-operacao': nome, 'data-dica': dica, title: dica, onclick: clique }, texto);
      this.botoes[nome] = b;
      return b;
    };
    this.barraAcoes.append(
      botao('incluir', 'Incluir', () => this.incluir(), 'Incluir um registro (Insert)'),
      botao('alterar', 'Alterar', () => this.alterar(), 'Alterar o registro selecionado (Enter)'),
      botao('excluir', 'Excluir', () => this.excluir(), 'Excluir o registro selecionado'),
      botao('gravar', 'Gravar', () => this.gravar(), 'Gravar (Ctrl+S)'),
      botao('cancelar', 'Cancelar', () => this.cancelar(), 'Cancelar a edição (Esc)'),
      botao('atualizar', 'Atualizar', async () => this.atualizarGrade(), 'Ler os registros de novo'),
      h('span', { class: 'acoes-extras' }),
    );
    if (colunaArvore) {
      const b = h('button', { type: 'button', 'data-operacao': 'arvore', 'aria-pressed': 'false', title: 'Mostrar os registros em árvore, pela classificação' }, 'Árvore');
      b.addEventListener('click', () => {
        this.emArvore = !this.emArvore;
        b.setAttribute('aria-pressed', String(this.emArvore));
        this.linhasArvore = null;
        this.recolhidas.clear();
        this.redesenhar = true;
        this.soltarLinha();
        this.atualizarGrade();
      });
      this.barraAcoes.querySelector('.acoes-extras')!.before(b);
    }
    this.botoes.incluir.dataset.focoInicial = '';
    // The href is set at the click, with the grid's filter and order of that moment.
    const exportar = (formato: 'csv' | 'xlsx', texto: string) => {
      const a = h('a', { class: 'botao', href: '#', download: '', 'data-exportar': formato, title: `Exportar as linhas filtradas em ${formato.toUpperCase()}` }, texto);
      a.addEventListener('click', () => (a.href = this.api.exportarUrl(formato, this.pedidoGrade)));
      return a;
    };
    this.barraAcoes.querySelector('.acoes-extras')!.before(exportar('csv', 'Exportar CSV'), exportar('xlsx', 'Exportar XLSX'));

    const form = this.montarForm();
    const linhaAviso = h('div', { class: 'linha-aviso' }, ...this.opcoesFiltro(), this.contagem, this.filtroAtivo, this.aviso);
    const partes: Node[] = [this.barraAcoes, linhaAviso, h('div', { class: 'corpo-tela' }, gradeEl, form), this.cartoesEl];
    // A detail's own details are tabs under it too; deeper ones are not offered (the server serves two levels).
    if (this.def.detalhes.length && this.nivel < 2) partes.push(this.montarDetalhes());
    if (this.def.camposDefinicao.some((d) => d.layout) && !this.posicionarMestre) {
      this.gradesConteudo = new GradesConteudo(this.api);
      this.digitacao = DigitacaoLancamento.para(this.api, this.def.camposDefinicao);
      partes.push(this.gradesConteudo.el);
      void this.gradesConteudo.atualizar();
    }
    this.el.append(...partes);
    this.el.addEventListener('keydown', (ev) => this.tecla(ev));
  }

  // The screen's filter choices: each one is sent to the screen, and the rows are read again under it.
  private opcoesFiltro(): HTMLElement[] {
    return (this.def.configExtra?.opcoesFiltro ?? []).map((opcao) => {
      const id = `opcao-filtro-${this.def.classe}-${opcao.nome}`;
      const itens = opcao.itens.map((item, i) => h('option', { value: String(i), selected: item.valor === opcao.valor }, item.caption));
      const escolha = h('select', { id, title: opcao.hint, 'data-opcao-filtro': opcao.nome }, ...itens);
      escolha.addEventListener('change', () =>
        void this.executar(async () => {
          const item = opcao.itens[Number(escolha.value)];
          await this.api.metodo(opcao.metodo, { [opcao.nome]: item.valor });
          this.linhasArvore = null;
          this.soltarLinha();
          this.atualizarGrade();
        }),
      );
      return h('span', { class: 'opcao-filtro' }, h('label', { for: id }, opcao.caption), escolha);
    });
  }

  private tecla(ev: KeyboardEvent): void {
    if (ev.target instanceof Element && ev.target.closest('.vista-tela') !== this.el) return;
    const editando = this.editando();
    if (ev.ctrlKey && ev.key.toLowerCase() === 's' && editando) {
      ev.preventDefault();
      (document.activeElement as HTMLElement | null)?.blur?.();
      this.pedirGravacao();
    } else if (ev.ctrlKey && ev.key.toLowerCase() === 'f' && !editando && this.el.querySelector('select[data-opcao-filtro]')) {
      // Ctrl+F steps the screen's first filter choice to its next value.
      ev.preventDefault();
      const escolha = this.el.querySelector<HTMLSelectElement>(':scope > .linha-aviso select[data-opcao-filtro]');
      if (!escolha) return;
      escolha.selectedIndex = (escolha.selectedIndex + 1) % escolha.options.length;
      escolha.dispatchEvent(new Event('change'));
    } else if (ev.key === 'Escape' && editando) {
      ev.preventDefault();
      void this.executar(() => this.cancelar());
    } else if (ev.key === 'Insert' && !editando) {
      ev.preventDefault();
      void this.executar(() => this.incluir());
    } else {
      const acao = this.estado.acoes.find((a) => a.atalho && a.visivel && a.permitida && a.habilitado && atalhoConfere(a.atalho, ev));
      if (!acao) return;
      ev.preventDefault();
      ev.stopPropagation();
      const operacao = OPERACOES_DATASET[acao.nome.toLowerCase()];
      if (operacao) this.botoes[operacao].click();
      else void this.executar(() => this.executarAcao(acao.nome));
    }
  }

  private montarForm(): HTMLElement {
    const paginas = new Map<string, EditorCampo[]>();
    for (const d of this.def.camposDefinicao) {
      if (d.tipo === 'Blob') continue;
      const editor = new EditorCampo(
        d,
        (e) => {
          // A number that is not one stays on the field, refused, and never reaches the server.
          const recusa = e.recusa();
          e.mostrarErro(recusa);
          if (recusa) return;
          e.normalizar();
          // The value as typed now: answers to earlier changes may still rewrite the form meanwhile.
          const valor = e.valor();
          void this.executar(() => this.alterarCampo(e, valor));
        },
        (e) => void this.executar(() => this.consultar(e)),
      );
      this.editores.set(d.nome.toLowerCase(), editor);
      const pagina = d.grupo || 'Geral';
      if (!paginas.has(pagina)) paginas.set(pagina, []);
      paginas.get(pagina)!.push(editor);
    }
    const form = h('form', { class: 'form-tela', 'aria-label': `Formulário de ${this.titulo}`, novalidate: true });
    form.addEventListener('submit', (ev) => ev.preventDefault());
    if (this.def.camposDefinicao.some((d) => d.layout)) enterAvanca(form);
    // Tab from the last field goes to Gravar, not out of the screen.
    form.addEventListener('keydown', (ev) => {
      if (ev.key !== 'Tab' || ev.shiftKey || ev.ctrlKey || ev.altKey || !this.editando()) return;
      const ultimo = this.camposDigitaveis().at(-1);
      if (!ultimo || ev.target !== ultimo.entrada || this.botoes.gravar.disabled) return;
      ev.preventDefault();
      // Leaving the field sends its change, as Tab would.
      this.botoes.gravar.focus();
    });
    const nomes = [...paginas.keys()];
    if (nomes.length === 1) {
      form.append(h('div', { class: 'pagina-form' }, dispor(paginas.get(nomes[0])!)));
      return form;
    }
    const lista = h('div', { role: 'tablist', class: 'abas-form', 'aria-label': 'Páginas' });
    const paineis: HTMLElement[] = [];
    const botoes: HTMLButtonElement[] = [];
    const mostrar = (i: number, focar = false) => {
      paineis.forEach((p, j) => (p.hidden = i !== j));
      botoes.forEach((b, j) => {
        b.setAttribute('aria-selected', String(i === j));
        b.tabIndex = i === j ? 0 : -1;
      });
      if (focar) botoes[i].focus();
    };
    nomes.forEach((nome, i) => {
      const idAba = novoId('aba-form');
      const idPainel = novoId('painel-form');
      const b = h('button', { type: 'button', role: 'tab', id: idAba, 'aria-controls': idPainel, class: 'aba', onclick: () => mostrar(i) }, nome);
      b.addEventListener('keydown', (ev) => {
        if (ev.key === 'ArrowRight' || ev.key === 'ArrowLeft') {
          ev.preventDefault();
          mostrar((i + (ev.key === 'ArrowRight' ? 1 : nomes.length - 1)) % nomes.length, true);
        }
      });
      const painel = h('div', { role: 'tabpanel', id: idPainel, 'aria-labelledby': idAba, class: 'pagina-form' }, dispor(paginas.get(nome)!));
      painel.addEventListener('mostrar-pagina', () => mostrar(i));
      botoes.push(b);
      paineis.push(painel);
      lista.append(b);
    });
    form.append(lista, ...paineis);
    mostrar(0);
    return form;
  }

  private montarDetalhes(): HTMLElement {
    const lista = h('div', { role: 'tablist', class: 'abas-detalhes', 'aria-label': 'Detalhes' });
    const area = h('div', { class: 'area-detalhes' });
    const botoes: HTMLButtonElement[] = [];
    this.def.detalhes.forEach((d, i) => {
      const painel = h('div', { role: 'tabpanel', class: 'painel-detalhe', hidden: true });
      const b = h('button', { type: 'button', role: 'tab', class: 'aba', 'aria-selected': 'false' }, d.caption || this.def.captionDetalhes?.[d.classe] || d.classe);
      b.addEventListener('click', () => {
        botoes.forEach((x, j) => x.setAttribute('aria-selected', String(i === j)));
        this.detalhes.forEach((x, j) => (x.painel.hidden = i !== j));
        void this.executar(() => this.carregarDetalhe(i));
      });
      botoes.push(b);
      lista.append(b);
      area.append(painel);
      this.detalhes.push({ classe: d.nome || d.classe, vista: null, painel, botao: b });
    });
    const cartoes = this.def.configExtra?.cartoes;
    if (!cartoes) return h('div', { class: 'detalhes' }, lista, area);
    // A card's page opens from its card, not from a tab.
    const pagina = (nome: string) => this.detalhes.findIndex((x) => x.classe.toLowerCase() === nome.toLowerCase());
    for (const c of cartoes.itens) if (pagina(c.nome) >= 0) botoes[pagina(c.nome)].hidden = true;
    proporcoesCartoes(this.el, cartoes);
    return h('div', { class: 'detalhes' }, linhaCartoes(cartoes, (nome) => botoes[pagina(nome)]?.click()), lista, area);
  }

  private async carregarDetalhe(i: number): Promise<void> {
    const d = this.detalhes[i];
    if (d.vista) return d.vista.atualizarGrade();
    const apiDetalhe = this.api.detalhe(d.classe);
    await this.posicionar();
    const def = await apiDetalhe.definicao();
    // A detail's detail first puts this detail's master on its row, then this detail on its own.
    const posicionar = async () => {
      await this.posicionarMestre?.();
      await this.posicionar();
    };
    d.vista = new VistaTela(apiDetalhe, def, def.caption, posicionar, this.nivel + 1);
    d.painel.replaceChildren(d.vista.el);
    if (d.botao) d.botao.textContent = d.vista.titulo;
  }

  // Ctrl+End / Ctrl+Home: the grid scrolls to the last (first) row by itself but leaves the focus, and so the
  // current row and the form, where they were; the focus goes there too, and the row is selected once read.
  private irParaPonta(ultima: boolean, coluna: string | undefined): void {
    const indice = ultima ? this.grade.getDisplayedRowCount() - 1 : 0;
    if (indice < 0) return;
    this.grade.ensureIndexVisible(indice, ultima ? 'bottom' : 'top');
    if (coluna) this.grade.setFocusedCell(indice, coluna);
    const no = this.grade.getDisplayedRowAtIndex(indice);
    if (no?.data && no.id !== undefined) no.setSelected(true);
    else this.focoPendente = indice;
  }

  // Reading the master's rows with its key moves the server's master to the selected row. A read of the
  // master's grid still under way (after a save) would move it again and reload the details, dropping a
  // row a detail began meanwhile: the detail's call waits for it.
  private async posicionar(): Promise<void> {
    await Promise.allSettled([...this.leiturasGrade]);
    if (!this.selecionada || this.temEdicao()) return;
    const filtro: Record<string, string> = { limit: '1' };
    for (const [campo, valor] of Object.entries(this.chaveDe(this.selecionada))) filtro[campo] = valor === null ? '' : String(valor);
    await this.lerLinhas(filtro);
  }

  // The grid is marked busy while rows are being read (assistive technologies announce it).
  private fonteDeDados(gradeEl: HTMLElement): IDatasource {
    let pendentes = 0;
    const fimDaLeitura = () => {
      pendentes -= 1;
      if (!pendentes) gradeEl.removeAttribute('aria-busy');
    };
    return {
      getRows: (params) => {
        if (this.temEdicao()) {
          this.lerAposEdicao = true;
          params.failCallback();
          return;
        }
        this.pedidoGrade = parametrosDaGrade(params, this.def.camposDefinicao);
        const pedido = { offset: params.startRow, limit: params.endRow - params.startRow, ...this.pedidoGrade };
        pendentes += 1;
        gradeEl.setAttribute('aria-busy', 'true');
        const leitura = (this.posicionarMestre?.() ?? Promise.resolve())
          .then(() => (this.emArvore ? this.paginaDaArvore(params) : this.lerLinhas(pedido)))
          .then((p) => {
            this.marcarLida();
            // A screen closed (its grid destroyed) while the read was under way takes nothing from it.
            if (this.grade.isDestroyed()) return;
            params.successCallback(p.linhas, p.total);
            if (params.startRow === 0) this.mostrarTotais(p.totais);
            if (this.redesenhar) {
              this.redesenhar = false;
              this.grade.redrawRows();
            }
            this.contagem.textContent = `${formatarContagem(p.total)} registro(s)`;
            if (params.startRow === 0 && !this.temEdicao()) this.seguirGrade();
            else if (params.startRow === 0 && this.pedidoEdicao) this.seguirAposPedido = true;
          })
          .catch((e) => {
            params.failCallback();
            this.aviso.textContent = mensagemDeErro(e);
          })
          .finally(fimDaLeitura);
        this.leiturasGrade.add(leitura);
        void leitura.finally(() => this.leiturasGrade.delete(leitura));
      },
    };
  }

  private mostrarTotais(totais: PaginaLinhas['totais']): void {
    const somam = new Set([...Object.keys(totais?.somas ?? {}), totais?.natureza?.campo].map((c) => c?.toLowerCase()));
    const rotulo = this.grade.getColumnDefs()?.map((c) => (c as ColDef<Linha>).field).find((f) => f && !somam.has(f.toLowerCase()));
    this.rodape.mostrar(linhasDeTotais(totais, rotulo));
  }

  private lerSeAdiada(): void {
    if (!this.lerAposEdicao || this.temEdicao()) return;
    this.lerAposEdicao = false;
    this.atualizarGrade();
  }

  atualizarGrade(): void {
    this.linhasArvore = null;
    this.grade.purgeInfiniteCache();
  }

  private ehSintetica(linha: Linha): boolean {
    const a = this.def.arvore!;
    return String(valorDe(linha, a.campoSintetico) ?? '') === a.valorSintetico;
  }

  private classificacao(linha: Linha): string {
    return String(valorDe(linha, this.def.arvore!.campoClassificacao) ?? '');
  }

  // The tree reads the rows the filters let through, all of them in classification order, and shows those
  // not below a collapsed row.
  private async paginaDaArvore(params: IGetRowsParams): Promise<Pick<PaginaLinhas, 'total' | 'linhas' | 'totais'>> {
    if (!this.linhasArvore) {
      const filtros = parametrosDaGrade({ ...params, sortModel: [] }, this.def.camposDefinicao);
      // The key's leading fields (the company, the standard chart) keep each chart's rows together.
      const ordem = [...this.def.chave.slice(0, -1), this.def.arvore!.campoClassificacao].join(';');
      const todas: Linha[] = [];
      for (let total = 1; todas.length < total; ) {
        const p = await this.lerLinhas({ ...filtros, order: ordem, offset: todas.length, limit: TAMANHO_LEITURA_ARVORE });
        total = p.total;
        if (!todas.length) this.totaisArvore = p.totais;
        todas.push(...p.linhas);
        if (!p.linhas.length) break;
      }
      this.linhasArvore = todas;
    }
    const recolhidas = [...this.recolhidas];
    const visiveis = this.linhasArvore.filter((l) => !recolhidas.some((r) => estaAbaixoDe(this.classificacao(l), r)));
    return { total: visiveis.length, linhas: visiveis.slice(params.startRow, params.endRow), totais: this.totaisArvore };
  }

  // The classification indented by its level; a synthetic row opens and closes the rows below it.
  // Always an element: a string from a cell renderer would be taken as HTML.
  private celulaArvore(linha: Linha | undefined, valor: Valor): HTMLElement {
    const texto = valor === null ? '' : String(valor);
    if (!this.emArvore || !linha) return h('span', {}, texto);
    const el = h('span', { class: 'celula-arvore', style: `padding-left: ${(nivelDaClassificacao(texto) - 1) * 1.25}em` });
    if (this.ehSintetica(linha)) {
      const aberta = !this.recolhidas.has(texto);
      const b = h('button', { type: 'button', class: 'abrir-arvore', 'aria-expanded': String(aberta), 'aria-label': `${aberta ? 'Recolher' : 'Expandir'} ${texto}` }, aberta ? '▾' : '▸');
      b.addEventListener('click', (ev) => {
        ev.stopPropagation();
        if (aberta) this.recolhidas.add(texto);
        else this.recolhidas.delete(texto);
        this.redesenhar = true;
        this.grade.refreshInfiniteCache();
      });
      el.append(b);
    } else el.append(h('span', { class: 'folha-arvore' }));
    el.append(texto);
    return el;
  }

  private idDaLinha(linha: Linha): string {
    return this.def.chave.map((c) => String(valorDe(linha, c))).join('\u0001');
  }

  // The form and the row actions act only on a row the grid shows: after the rows are read again the
  // current row is the same row as read now, or the first row shown, or none.
  private seguirGrade(): void {
    const atual = this.selecionada ? this.grade.getRowNode(this.idDaLinha(this.selecionada)) : undefined;
    // A newer read (a filter typed meanwhile) may have replaced the rows with ones still loading.
    const manter = this.manterGravada;
    this.manterGravada = false;
    if (manter && this.selecionada && !(atual?.data && atual.displayed)) return;
    const no = atual?.data && atual.displayed ? atual : this.grade.getDisplayedRowAtIndex(0);
    // A node without an id is still loading and cannot be selected yet.
    if (no?.data && no.id === undefined) return;
    if (no?.data) {
      if (no.isSelected()) this.mostrarLinha(no.data);
      else no.setSelected(true, true);
    } else this.soltarLinha();
  }

  private soltarLinha(): void {
    if (this.editando()) return;
    this.grade.deselectAll();
    this.selecionada = null;
    this.preencher(null);
    this.atualizarBotoes();
    for (const d of this.detalhes) d.vista?.atualizarGrade();
  }

  // Operations run one after the other, so that a field's change reaches the server before the save.
  private executar(operacao: () => Promise<void>): Promise<void> {
    // A message belongs to the action that wrote it: the next one starts without it.
    const proxima = this.fila
      .then(() => {
        this.aviso.textContent = '';
        return operacao();
      })
      .catch((e) => this.tratarErro(e));
    this.fila = proxima;
    return proxima;
  }

  private async tratarErro(e: unknown): Promise<void> {
    if (e instanceof ApiError && e.field) {
      const editor = this.editores.get(e.field.toLowerCase());
      if (editor) {
        // Each refused field shows its own message; the first one takes the focus.
        for (const f of e.fields) this.editores.get(f.field.toLowerCase())?.mostrarErro(f.message);
        editor.mostrarErro(e.message);
        editor.focar();
        this.aviso.textContent = e.fields.length > 1 ? `Preencha os ${e.fields.length} campos marcados` : e.message;
        return;
      }
    }
    this.aviso.textContent = mensagemDeErro(e);
    await mostrarErro(mensagemDeErro(e));
  }

  private editando(): boolean {
    return this.estado.estado === 'edit' || this.estado.estado === 'insert';
  }

  private limparErros(): void {
    this.editores.forEach((e) => e.mostrarErro(''));
  }

  // A row a detail began stays on its master's row: a grid read of the master that ends meanwhile moves
  // nothing (the server refuses to read the detail's rows again under it).
  private mostrarLinha(linha: Linha): void {
    if (this.temEdicao()) return;
    this.selecionada = linha;
    this.preencher(linha);
    this.atualizarBotoes();
    if (this.def.camposDefinicao.some((d) => d.comInformacao) && !this.posicionarMestre)
      this.fila = this.fila.then(() => this.mostrarInformacoes(linha)).catch((e) => this.tratarErro(e));
    for (const d of this.detalhes) d.vista?.atualizarGrade();
    void this.gradesConteudo?.mostrarOrigem(linha);
  }

  // A badge comes from the module's rule on the row: the row's field states are read, and shown unless
  // another row was picked or an edit began meanwhile.
  private async mostrarInformacoes(linha: Linha): Promise<void> {
    if (this.selecionada !== linha || this.editando()) return;
    const { campos } = await this.api.estados(this.chaveDe(linha));
    if (this.selecionada !== linha || this.editando()) return;
    for (const [nome, campo] of Object.entries(campos)) this.editores.get(nome.toLowerCase())?.mostrarInformacao(campo.informacao);
  }

  private preencher(linha: Linha | null): void {
    for (const editor of this.editores.values()) editor.definir(linha ? valorDe(linha, editor.nome) : null);
  }

  // `somente`: the fields the server changed; the others keep what the user typed since the call left.
  private aplicarEstado(estado: EstadoTela | null, somente?: Linha): void {
    if (!estado) return;
    const editava = this.editando();
    this.estado = estado;
    const editando = this.editando();
    // The master hears it too (the event bubbles): a read of its grid may wait for this edit.
    if (editava && !editando) this.el.dispatchEvent(new CustomEvent('edicao-encerrada', { bubbles: true }));
    // A key identifies the row being edited: only a new row takes one.
    const chaves = new Set(this.def.chave.map((c) => c.toLowerCase()));
    for (const [nome, campo] of Object.entries(estado.campos ?? {})) {
      this.editores.get(nome.toLowerCase())?.aplicarEstado(campo, editando, estado.estado === 'edit' && chaves.has(nome.toLowerCase()));
    }
    if (editando && somente) {
      for (const [nome, valor] of Object.entries(somente)) this.editores.get(nome.toLowerCase())?.definir(valor);
    } else if (editando && estado.registro) this.preencher(estado.registro);
    this.el.classList.toggle('em-edicao', editando);
    mostrarCartoesResultado(this.cartoesEl, estado.cartoes ?? []);
    this.atualizarBotoes();
    this.desenharAcoes();
  }

  // A button that is off says why in its hint.
  private atualizarBotoes(): void {
    const editando = this.editando();
    const emEdicao = editando ? 'grave ou cancele a edição antes' : null;
    const semLinha = emEdicao ?? (this.selecionada ? null : 'selecione um registro na grade');
    const nadaEditado = editando ? null : 'nenhum registro em edição';
    const motivos: Record<string, string | null> = { incluir: emEdicao, alterar: semLinha, excluir: semLinha, gravar: nadaEditado, cancelar: nadaEditado, atualizar: emEdicao };
    for (const [nome, motivo] of Object.entries(motivos)) {
      const b = this.botoes[nome];
      b.disabled = motivo !== null;
      b.title = motivo ? `${b.dataset.dica} (${motivo})` : (b.dataset.dica ?? '');
    }
  }

  // The dataset's own actions drive the fixed buttons (hidden when not allowed); the others get buttons.
  private desenharAcoes(): void {
    const extras = this.barraAcoes.querySelector('.acoes-extras')!;
    for (const a of this.estado.acoes) {
      const botao = this.botoes[OPERACOES_DATASET[a.nome.toLowerCase()] ?? ''];
      if (botao) botao.hidden = !a.visivel || !a.permitida;
    }
    // A card's action opens its card, as the card itself does.
    const cartao = (nome: string) => this.el.querySelector<HTMLButtonElement>(`.linha-cartoes [data-cartao="${CSS.escape(nome)}"]`);
    extras.replaceChildren(
      ...this.estado.acoes
        .filter((a) => a.visivel && a.permitida && !(a.nome.toLowerCase() in OPERACOES_DATASET))
        .map((a) =>
          h(
            'button',
            {
              type: 'button',
              class: this.def.configExtra?.classesAcoes?.[a.nome] || undefined,
              title: a.hint || undefined,
              disabled: !a.habilitado,
              onclick: () => {
                const c = cartao(a.nome);
                if (c) c.click();
                else void this.executar(() => this.executarAcao(a.nome));
              },
            },
            a.caption.replace(/&(.)/g, '$1'),
          ),
        ),
    );
  }

  private chaveDe(linha: Linha): Linha {
    const chave: Linha = {};
    for (const c of this.def.chave) chave[c] = valorDe(linha, c);
    return chave;
  }

  // A read of rows that asks (leaving a row the screen needs completed) asks the user and reads on.
  private async lerLinhas(parametros: Record<string, string | number | undefined>): Promise<PaginaLinhas> {
    const pagina = await comPerguntas((r) => this.api.linhas(parametros, r), perguntarTela);
    if (!pagina) throw new Error('Leitura cancelada');
    for (const [campo, porChave] of Object.entries(pagina.descricoes ?? {}))
      for (const [chave, texto] of Object.entries(porChave)) this.descricoes.set(`${campo.toLowerCase()}\u0000${chave}`, texto);
    return pagina;
  }

  private readonly descrever: Descrever = (d, linha) => {
    if (!linha || !d.consulta) return undefined;
    // The link fields feed the lookup's leading keys; the code is the field's own, whatever its type's link
    // names last (CODIGOHISTCTBDEB is a CODIGOHISTCTB).
    const ligacao = [...d.consulta.camposLigacao.slice(0, Math.max(d.consulta.camposChave.length - 1, 0)), d.nome];
    return this.descricoes.get(`${d.nome.toLowerCase()}\u0000${JSON.stringify(ligacao.map((c) => valorDe(linha, c)))}`);
  };

  // Questions go to the user; the messages the operation showed come after it, in one dialog.
  private async comPerguntas<T extends EstadoTela>(chamada: (r?: Respostas) => Promise<T>): Promise<T | null> {
    const estado = await comPerguntas(chamada, perguntarTela);
    if (estado?.mensagens?.length) await mostrarMensagem(estado.mensagens.join('\n'));
    return estado;
  }

  // The fields a user may type, in the order the form shows them: a layout may place a field before one
  // declared earlier.
  private camposDigitaveis(): EditorCampo[] {
    return [...this.editores.values()]
      .filter((e) => !e.entrada.disabled && !e.el.hidden)
      .sort((a, b) => (a.el.compareDocumentPosition(b.el) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
  }

  // The first field a user types: the company the selection already filled in is passed over.
  private focarPrimeiroCampo(): void {
    const campos = this.camposDigitaveis();
    const preenchidaPelaSelecao = (e: EditorCampo) => /^codigoempresa$/i.test(e.nome) && e.entrada.value !== '';
    (campos.find((e) => !preenchidaPelaSelecao(e)) ?? campos[0])?.focar();
  }

  // Sends the request that begins an insert or edit and applies its answer. Refused (or a question
  // declined), the screen is as before it: the rows that landed meanwhile are followed and a read put off
  // is done, here and in the master.
  private async comecarEdicao(chamada: (r?: Respostas) => Promise<EstadoTela>): Promise<EstadoTela | null> {
    this.pedidoEdicao = true;
    this.seguirAposPedido = false;
    let estado: EstadoTela | null = null;
    try {
      estado = await this.comPerguntas(chamada);
    } finally {
      this.pedidoEdicao = false;
      this.aplicarEstado(estado);
      if (!this.editando()) this.retomarAposPedido();
      this.seguirAposPedido = false;
    }
    return estado;
  }

  private retomarAposPedido(): void {
    if (this.seguirAposPedido) this.seguirGrade();
    this.el.dispatchEvent(new CustomEvent('edicao-encerrada', { bubbles: true }));
  }

  private async incluir(): Promise<void> {
    this.limparErros();
    await this.posicionarMestre?.();
    const estado = await this.comecarEdicao((r) => this.api.incluir(r));
    if (!estado) return;
    if (!estado.registro) this.preencher(null);
    this.aviso.textContent = 'Incluindo um registro';
    if (this.gradesConteudo) {
      for (const [nome, valor] of valoresMantidos(this.ultimaGravada, estado)) {
        const editor = this.editores.get(nome.toLowerCase());
        if (editor) await this.alterarCampo(editor, valor);
      }
    }
    this.focarPrimeiroCampo();
  }

  private async alterar(): Promise<void> {
    if (!this.selecionada || this.editando()) return;
    this.limparErros();
    await this.posicionarMestre?.();
    const estado = await this.comecarEdicao((r) => this.api.alterar(this.chaveDe(this.selecionada!), r));
    if (!estado) return;
    this.aviso.textContent = 'Alterando o registro';
    this.focarPrimeiroCampo();
  }

  private async alterarCampo(editor: EditorCampo, valor = editor.valor()): Promise<void> {
    if (!this.editando()) return;
    editor.mostrarErro('');
    const estado = await this.comPerguntas((r) => this.api.campo(editor.nome, valor, r));
    this.aplicarEstado(estado, estado?.alterados ?? {});
    if (estado && this.digitacao) await this.aposDigitar(editor.nome);
  }

  // On a screen laid out for typing entries: the balances follow the accounts, and the complement follows
  // its history once the history or the complement is left.
  private async aposDigitar(campo: string): Promise<void> {
    this.mostrarDiferencaDigitada();
    const complemento = await this.digitacao!.aposAlterar(campo, (nome) => this.editores.get(nome.toLowerCase()) ?? null);
    const editor = this.editores.get('complhist');
    if (complemento !== null && editor && this.editando()) {
      editor.definir(complemento);
      await this.alterarCampo(editor, complemento);
    }
  }

  // The differences under the form count the entry as typed, in place of the row it was when the edit began.
  private mostrarDiferencaDigitada(): void {
    if (!this.gradesConteudo) return;
    const valor = (nome: string) => this.editores.get(nome.toLowerCase())?.valor() ?? null;
    const agora: Linha = Object.fromEntries(['DATALCTOCTB', 'CODIGOESTAB', 'TRANSCTB', 'CONTACTBDEB', 'CONTACTBCRED', 'VALORLCTOCTB'].map((n) => [n, valor(n)]));
    this.gradesConteudo.mostrarDigitado(this.estado.estado === 'edit' ? this.selecionada : null, agora);
  }

  // A screen may name the field the focus moves to before a save: leaving the field being typed sends its
  // change first, and the save comes after it.
  private pedirGravacao(): void {
    const nome = this.def.configExtra?.campoFocoAoGravar;
    const editor = nome && this.editando() ? this.editores.get(nome.toLowerCase()) : undefined;
    if (editor && !editor.el.hidden && !editor.entrada.disabled) editor.focar();
    void this.executar(() => this.gravar());
  }

  private async gravar(): Promise<void> {
    const recusados = [...this.editores.values()].filter((e) => e.recusa());
    if (recusados.length) {
      recusados.forEach((e) => e.mostrarErro(e.recusa()));
      recusados[0].focar();
      this.aviso.textContent = 'Corrija os campos marcados antes de gravar';
      return;
    }
    if (this.estado.estado === 'edit' && !this.estado.alterado) {
      await this.cancelar();
      this.aviso.textContent = 'Nada a gravar: nenhum campo foi alterado';
      return;
    }
    this.limparErros();
    const estado = await this.comPerguntas((r) => this.api.gravar(r));
    if (!estado) return;
    this.aplicarEstado(estado);
    // The saved row as the server keeps it: codes it gave, values its rules set.
    if (estado.registro) this.preencher(estado.registro);
    this.aviso.textContent = 'Registro gravado';
    // The main window shows settings a saved row may change (the menu's enabled options, the status bar).
    this.el.dispatchEvent(new CustomEvent('registro-gravado', { bubbles: true }));
    void this.gradesConteudo?.atualizar();
    this.selecionada = estado.registro;
    this.ultimaGravada = estado.registro;
    this.manterGravada = true;
    this.atualizarBotoes();
    this.atualizarGrade();
    this.botoes.incluir.focus();
  }

  private async cancelar(): Promise<void> {
    const estado = await this.comPerguntas((r) => this.api.cancelar(r));
    if (!estado) return;
    this.limparErros();
    this.aplicarEstado(estado);
    this.preencher(this.selecionada);
    this.gradesConteudo?.mostrarDigitado(null, null);
    this.aviso.textContent = 'Edição cancelada';
  }

  private async excluir(): Promise<void> {
    // The screen asks its own confirmation (a question of the server).
    if (!this.selecionada) return;
    const estado = await this.comPerguntas((r) => this.api.excluir(this.chaveDe(this.selecionada!), r));
    if (!estado) return;
    this.selecionada = null;
    this.preencher(null);
    this.aplicarEstado(estado);
    this.aviso.textContent = 'Registro excluído';
    this.atualizarGrade();
  }

  private async executarAcao(nome: string): Promise<void> {
    // Outside an edit the action of a main screen works on the row picked in the grid.
    const chave = this.selecionada && !this.editando() && !this.posicionarMestre ? this.chaveDe(this.selecionada) : undefined;
    const estado = await this.comPerguntas((r) => this.api.acao(nome, r, chave));
    this.aplicarEstado(estado);
    // A row the action started (a new balance for the account found) is typed on; the grid is read again
    // after its save, since the server reads no rows while one is pending.
    if (this.editando()) this.focarPrimeiroCampo();
    else this.atualizarGrade();
    // A file the action made: offered as a download by its id.
    const arquivo = (estado as { arquivo?: { id: string; nome: string } } | null)?.arquivo;
    if (arquivo) h('a', { href: api.arquivoUrl(arquivo.id), download: arquivo.nome }).click();
    pedirAberturas((estado as { abrir?: PedidoAbertura[] } | null)?.abrir);
  }

  // A state the server reached for this screen outside its own calls (a new row based on another).
  mostrarEstado(estado: EstadoTela): void {
    this.aplicarEstado(estado);
  }

  private async consultar(editor: EditorCampo): Promise<void> {
    const c = editor.def.consulta;
    if (!c && !editor.def.layout?.consulta) return;
    const texto = editor.entrada.value;
    // A field that takes several values offers them on a new row: one row each.
    const varios = !!c?.multiSelecao && this.estado.estado === 'insert';
    const escolha = await dialogoConsulta(
      `Pesquisar ${editor.def.caption}`,
      texto,
      (t) => this.api.consultar(editor.nome, t),
      (formato, t) => this.api.exportarConsultaUrl(editor.nome, formato, t),
      editor.def.layout?.consulta?.camposExibidos ?? [],
      varios,
    );
    if (!escolha) return;
    // The focus goes back to the field at once: the server's checks of the value answer later, and taking the
    // focus then would send what the user types meanwhile in the next field into this one.
    editor.entrada.focus();
    await this.aplicarEscolha(editor, escolha.linha, escolha.pagina);
    if (escolha.linhas.length > 1) await this.incluirVarios(editor, escolha.linhas, escolha.pagina);
  }

  // Each linking field of this screen gets the chosen row's key field in the same position.
  private async aplicarEscolha(editor: EditorCampo, linha: Linha, pagina: PaginaConsulta): Promise<void> {
    const c = editor.def.consulta;
    const chaves = pagina.camposChave.length ? pagina.camposChave : (c?.camposChave ?? []);
    // A lookup the screen set links its leading keys to the fields of the same name, its last to this field.
    const ligacao = c?.camposLigacao.length ? c.camposLigacao : [...chaves.slice(0, -1), editor.nome];
    for (let i = 0; i < ligacao.length && i < chaves.length; i++) {
      const alvo = this.editores.get(ligacao[i].toLowerCase());
      if (!alvo || (alvo !== editor && alvo.entrada.disabled)) continue;
      alvo.definir(valorDe(linha, chaves[i]));
      await this.alterarCampo(alvo);
    }
  }

  // Several values chosen on a new row: the row, with the first, is saved; each further value makes a row of
  // its own with the other fields as typed (where the new row leaves them empty), saved in turn. A refusal
  // stops there, on the refused row.
  private async incluirVarios(editor: EditorCampo, linhas: Linha[], pagina: PaginaConsulta): Promise<void> {
    const digitados = new Map<string, Valor>();
    for (const [nome, e] of this.editores)
      if (e !== editor && !e.entrada.disabled && !e.el.hidden) digitados.set(nome, e.valor());
    let gravados = 0;
    for (let i = 0; i < linhas.length; i++) {
      if (i > 0) {
        await this.incluir();
        if (!this.editando()) break;
        // What the new row proposes (a code drawn for it, a default) stays; an empty field takes the value typed.
        for (const [nome, valor] of digitados) {
          const e = this.editores.get(nome);
          const proposto = e?.valor();
          if (!e || e.entrada.disabled || (proposto !== null && proposto !== undefined && proposto !== '')) continue;
          e.definir(valor);
          await this.alterarCampo(e, valor);
        }
        await this.aplicarEscolha(editor, linhas[i], pagina);
      }
      try {
        await this.gravar();
      } catch (e) {
        await this.tratarErro(e);
      }
      if (this.editando()) break;
      gravados++;
    }
    this.aviso.textContent =
      gravados === linhas.length ? `${gravados} registros incluídos` : `${gravados} de ${linhas.length} registros incluídos`;
  }

  async fechar(): Promise<boolean> {
    await this.fila;
    if (this.editando() && !(await confirmar('Há uma edição em andamento. Descartar as alterações e fechar?'))) return false;
    try {
      await this.api.fechar();
    } catch {
      // Closing frees the server's copy; an error leaves it to the session's end.
    }
    this.grade.destroy();
    telasAbertas.delete(this);
    return true;
  }
}

export async function abrirTela(acao: string, caption: string): Promise<Vista> {
  const def = await api.telaPorAcao(acao);
  return new VistaTela(ApiTela.deClasse(def.classe), def, caption);
}
