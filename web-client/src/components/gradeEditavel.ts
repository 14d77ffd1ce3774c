// A process result the user edits: the open cells take typed values, rows are added or marked deleted, and
// "Salvar" sends the changed rows to the process's save. Each row shows its state (changed, new, to be
// deleted); a refusal is shown on its row and field, and the rows stay as typed. Value cards above the grid
// show the server's sums, read again with every save.

import { api, ApiError, valorDe, type PaginaConsulta, type CampoResultado, type CelulaSelecionada, type CartaoResultado, type EdicaoResultado, type LinhaEditada, type PaginaResultado, type RespostaSalvarResultado, type Valor } from '../api';
import { h } from '../dom';
import { arvoreMensagens } from './arvoreMensagens';
import { mensagemDeErro } from './dialogo';
import { dialogoConsulta } from './dialogoConsulta';
import { lerData } from './datas';
import { isoParaBr, lerNumero } from './editorCampo';
import { formatarComFormato, formatarNumeroBr } from './formatoNumero';
import type { ColDef } from 'ag-grid-community';
import { criarGrade, type GridApi } from './grade';
import './telaResultado.css';
import { mostrarCartoesResultado } from './totais';
import { colunaDescricaoResultado, DescricoesResultado } from './telaResultado';

const NUMERICOS_EDITAVEL = new Set(['inteiro', 'numero']);
// 4: a row a check marked for the user to act on (red, as the desktop grid paints it).
const NOMES_ESTILO: Record<number, string> = { 1: 'Alterada', 2: 'Nova', 3: 'A excluir', 4: 'Destacada' };

interface LinhaGrade {
  valores: Record<string, Valor>;
  // The row's position in the result; null for a row typed here and not saved yet.
  linha: number | null;
  estilo: number;
  alterados: Set<string>;
  excluir: boolean;
  erroCampo?: string;
  // The key of the row this one totals into, if any.
  pai?: Valor;
  // The result screen refuses the row an edit.
  fixa?: boolean;
  // The shared row style the result screen names for the row, as of the last load.
  estiloTela?: string | null;
}

// What the user typed, as the server reads it: "1.234,56" -> "1234.56", "05/01/2031" -> "2031-01-05". An
// amount is read to the places its field keeps (`escala`).
function lerDigitado(texto: string, campo: CampoResultado, escala?: number): Valor {
  const t = texto.trim();
  if (t === '') return null;
  // A number the client cannot read goes as typed: the server refuses it on its field.
  if (campo.tipo === 'numero') return lerNumero(t, escala ?? 6).numero ?? t;
  if (campo.tipo === 'inteiro') return /^-?\d+$/.test(t) ? Number(t) : t;
  if (campo.tipo === 'data') return lerData(t).iso ?? t;
  if (campo.tipo === 'booleano' && !campo.opcoes?.length) return SIM_GRADE.test(t) ? true : NAO_GRADE.test(t) ? false : t;
  return t;
}

// A yes/no field shows "Sim"/"Não" and is picked among them.
const SIM_GRADE = /^(sim|true|1)$/i;
const NAO_GRADE = /^(não|nao|false|0)$/i;

// An exact amount in units of its last place ("-12.5", 2 -> -1250n); null when it is no amount.
function emUnidades(valor: Valor, escala: number): bigint | null {
  if (valor === null || valor === '') return 0n;
  const m = /^(-?)(\d+)(?:\.(\d+))?$/.exec(String(valor).trim());
  if (!m || (m[3] ?? '').length > escala) return null;
  const unidades = BigInt(m[2] + (m[3] ?? '').padEnd(escala, '0'));
  return m[1] === '-' ? -unidades : unidades;
}

function deUnidades(unidades: bigint, escala: number): string {
  const negativo = unidades < 0n;
  const digitos = (negativo ? -unidades : unidades).toString().padStart(escala + 1, '0');
  const inteiro = digitos.slice(0, digitos.length - escala);
  return `${negativo ? '-' : ''}${inteiro}${escala > 0 ? `.${digitos.slice(digitos.length - escala)}` : ''}`;
}

function mostrarValor(valor: Valor, campo: CampoResultado): string {
  if (valor === null) return '';
  const opcao = campo.opcoes?.find((o) => o.valor === String(valor));
  if (opcao) return opcao.caption;
  if (campo.formato && campo.tipo === 'numero' && (typeof valor === 'string' || typeof valor === 'number') && !Number.isNaN(Number(valor)))
    return formatarComFormato(valor, campo.formato, false);
  if (campo.tipo === 'data' && typeof valor === 'string') return isoParaBr(valor.slice(0, 10));
  // An exact amount as the server sends it ("1234.50"); what the user typed and could not be read stays.
  if (campo.tipo === 'numero' && valor !== '' && !Number.isNaN(Number(valor))) return formatarNumeroBr(Number(valor));
  if (campo.tipo === 'booleano' && typeof valor === 'boolean') return valor ? 'Sim' : 'Não';
  return String(valor);
}

export class GradeEditavel {
  readonly el: HTMLElement;
  private grade!: GridApi<LinhaGrade>;
  private linhas: LinhaGrade[] = [];
  // The descriptions of the link codes of the pages loaded, shown beside the codes.
  private readonly descricoes = new DescricoesResultado();
  private edicao: EdicaoResultado;
  private readonly gradeEl = h('div', { class: 'grade-resultado grade-editavel' });
  private readonly cartoesEl = h('div', { class: 'cartoes-resultado', role: 'group', 'aria-label': 'Totais' });
  private readonly erroEl = h('p', { class: 'erro-campo erro-grade', role: 'alert' });
  private readonly estadoEl = h('span', { class: 'texto-progresso', role: 'status' });
  // What the last row action reported.
  private readonly mensagensEl = h('div', { class: 'mensagens-grade', 'aria-label': 'Mensagens da ação' });
  // Narrows the rows in view by any text of their cells, as they are shown.
  private readonly filtroEl = h('input', { type: 'search', class: 'filtro-grade', placeholder: 'Filtrar linhas', 'aria-label': 'Filtrar linhas da grade', oninput: () => this.grade.setGridOption('quickFilterText', this.filtroEl.value) });
  private readonly novaLinhaBtn = h('button', { type: 'button', 'data-acao': 'novaLinha', onclick: () => this.novaLinha() }, 'Nova linha');

  constructor(
    private readonly campos: CampoResultado[],
    pagina: PaginaResultado,
    // `arquivo`: the id of the upload a row action that reads a file runs on.
    private readonly salvar: (linhas: LinhaEditada[], acao?: string, selecao?: CelulaSelecionada, arquivo?: string) => Promise<RespostaSalvarResultado | null>,
    // The lookup of an editable cell of a saved row; absent: the grid offers none.
    private readonly consultar?: (campo: string, linha: number, texto: string) => Promise<PaginaConsulta>,
  ) {
    this.edicao = pagina.edicao!;
    const botoes: HTMLElement[] = [];
    for (const acao of this.edicao.acoes) {
      const executar =
        acao.tipo === 'salvar'
          ? () => void this.enviar()
          : acao.tipo === 'grade' && acao.arquivo
            ? this.entradaArquivo(acao.nome, acao.arquivo, botoes)
            : acao.tipo === 'grade'
            ? () => void this.enviar(acao.nome)
            : acao.tipo === 'excluir'
              ? () => this.excluirSelecionada()
              : () => this.excluirTodas();
      botoes.push(h('button', { type: 'button', 'data-acao': acao.nome, class: acao.tipo === 'salvar' ? 'principal' : undefined, disabled: acao.habilitada === false, onclick: executar }, acao.caption));
    }
    if (this.consultar && this.edicao.consultas?.length)
      botoes.push(h('button', { type: 'button', 'data-acao': 'consultarCelula', title: 'Pesquisar o valor da célula (F2)', onclick: () => void this.consultarCelula() }, 'Pesquisar'));
    if (this.edicao.inserir) botoes.push(this.novaLinhaBtn);
    botoes.push(h('button', { type: 'button', 'data-acao': 'descartar', onclick: () => this.carregar(this.ultimaPagina) }, 'Desfazer alterações'));
    this.el = h('div', { class: 'resultado-editavel' }, this.cartoesEl, h('div', { class: 'acoes-tela', role: 'toolbar', 'aria-label': 'Ações da grade' }, botoes, this.filtroEl, this.estadoEl), this.erroEl, this.mensagensEl, this.gradeEl);
    this.criar();
    this.carregar(pagina);
  }

  private ultimaPagina!: PaginaResultado;

  // The keys of the rows others total into.
  private totalizadoras = new Set<string>();

  private totalizadora(linha: LinhaGrade): boolean {
    const chave = this.edicao.totalizacao?.chave;
    return !!chave && this.totalizadoras.has(String(linha.valores[chave]));
  }

  // Whether the row's cells take what is typed.
  private aberta(linha: LinhaGrade): boolean {
    return !linha.excluir && !linha.fixa && !this.totalizadora(linha);
  }

  // A typed amount's difference added to the rows that total it, up the chain; shown, never sent.
  private totalizar(linha: LinhaGrade, campo: CampoResultado, anterior: Valor): void {
    const totalizacao = this.edicao.totalizacao;
    const escala = this.edicao.escalas?.[campo.nome];
    if (!totalizacao || campo.tipo !== 'numero' || escala === undefined) return;
    const antes = emUnidades(anterior, escala);
    const depois = emUnidades(linha.valores[campo.nome], escala);
    if (antes === null || depois === null || antes === depois) return;
    const porChave = new Map(this.linhas.map((l) => [String(l.valores[totalizacao.chave]), l]));
    const acimaDe = (l: LinhaGrade) => (l.pai === null || l.pai === undefined ? undefined : porChave.get(String(l.pai)));
    const vistas = new Set<LinhaGrade>([linha]);
    for (let acima = acimaDe(linha); acima && !vistas.has(acima); acima = acimaDe(acima)) {
      vistas.add(acima);
      const atual = emUnidades(acima.valores[campo.nome], escala);
      if (atual === null) return;
      const total = atual + depois - antes;
      acima.valores[campo.nome] = total === 0n ? null : deUnidades(total, escala);
    }
  }

  private criar(): void {
    const editavel = (nome: string) => this.edicao.editaveis.includes(nome);
    this.grade = criarGrade<LinhaGrade>(this.gradeEl, {
      columnDefs: [
        {
          colId: '__estado',
          headerName: 'Situação',
          width: 110,
          valueGetter: (p) => (p.data ? (NOMES_ESTILO[p.data.estilo] ?? '') : ''),
        },
        ...this.campos.flatMap((c): ColDef<LinhaGrade>[] => {
          const codigo: ColDef<LinhaGrade> = {
          colId: c.nome,
          headerName: c.caption || c.nome,
          hide: c.visivel === false,
          ...(NUMERICOS_EDITAVEL.has(c.tipo) ? { width: 140, type: 'rightAligned' } : { flex: 1, minWidth: 140 }),
          editable: (p) => editavel(c.nome) && !!p.data && this.aberta(p.data),
          // A coded field is picked among its captions; the code is what is kept.
          ...(c.opcoes?.length ? { cellEditor: 'agSelectCellEditor', cellEditorParams: { values: c.opcoes.map((o) => o.valor) } } : {}),
          ...(c.tipo === 'booleano' && !c.opcoes?.length ? { cellEditor: 'agSelectCellEditor', cellEditorParams: { values: ['Sim', 'Não'] } } : {}),
          valueGetter: (p) => p.data?.valores[c.nome] ?? null,
          valueSetter: (p) => this.alterar(p.data, c, String(p.newValue ?? '')),
          valueFormatter: (p) => mostrarValor((p.value as Valor) ?? null, c),
          getQuickFilterText: (p) => mostrarValor((p.value as Valor) ?? null, c),
          cellClassRules: {
            'celula-editavel': (p) => editavel(c.nome) && !!p.data && this.aberta(p.data),
            'celula-erro': (p) => p.data?.erroCampo?.toUpperCase() === c.nome.toUpperCase(),
          },
          };
          // A link field's codes read with their register's descriptions, in a column beside them.
          return c.comDescricao ? [codigo, colunaDescricaoResultado<LinhaGrade>(c, (l) => l?.valores, this.descricoes)] : [codigo];
        }),
      ],
      rowData: [],
      // Every column is drawn, as in the other result grids: the description columns widen it past its window.
      suppressColumnVirtualisation: true,
      rowSelection: { mode: 'singleRow', checkboxes: false, enableClickSelection: true },
      rowClassRules: {
        'linha-alterada': (p) => p.data?.estilo === 1,
        'linha-nova': (p) => p.data?.estilo === 2,
        'linha-excluida': (p) => p.data?.estilo === 3,
        'linha-destacada': (p) => p.data?.estilo === 4,
      },
      getRowClass: (p) => (p.data?.estiloTela ? `estilo-grade-${p.data.estiloTela.toLowerCase()}` : undefined),
      // Editors take what is typed; the value as the server reads it is made on leaving the cell.
      stopEditingWhenCellsLoseFocus: true,
      onCellKeyDown: (e) => {
        const tecla = (e.event as KeyboardEvent | undefined)?.key;
        if (tecla === 'F2' && 'column' in e && this.edicao.consultas?.includes(e.column.getColId())) {
          (e.event as KeyboardEvent).preventDefault();
          void this.consultarCelula();
        }
      },
    });
  }

  // Whether the grid is gone (its run replaced by a new one, its screen closed): an answer that arrives after
  // that has nothing left to show.
  private destruida(): boolean {
    return this.grade.isDestroyed();
  }

  // The rows and cards as the server sent them; every mark the user made is dropped.
  carregar(pagina: PaginaResultado): void {
    if (this.destruida()) return;
    this.ultimaPagina = pagina;
    this.edicao = pagina.edicao ?? this.edicao;
    const nomes = pagina.campos.map((c) => c.nome);
    this.linhas = pagina.linhas.map((l, i) => ({
      valores: Object.fromEntries(nomes.map((n, j) => [n, l[j]])),
      linha: pagina.offset + i,
      estilo: Number(this.edicao.estilos[i] ?? 0) || 0,
      alterados: new Set<string>(),
      excluir: Number(this.edicao.estilos[i] ?? 0) === 3,
      pai: this.edicao.totalizacao?.pais[i] ?? null,
      fixa: pagina.regrasLinha?.[i]?.editavel === false,
      estiloTela: pagina.estilos?.[i] ?? null,
    }));
    this.descricoes.acrescentar(pagina);
    this.totalizadoras = new Set(this.linhas.map((l) => l.pai).filter((v) => v !== null && v !== undefined && v !== '').map(String));
    this.grade.setGridOption('rowData', this.linhas);
    this.mostrarCartoes(pagina.cartoes ?? []);
    this.erroEl.textContent = '';
    this.novaLinhaBtn.disabled = !this.podeAcrescentar();
  }

  // The screen's rule, as of the last load or save: a grid of saved rows it closes takes no more. An empty
  // grid (a new transaction) takes its first rows.
  private podeAcrescentar(): boolean {
    return this.ultimaPagina.tela?.acrescentar !== false || !this.linhas.some((l) => l.linha !== null);
  }

  private mostrarCartoes(cartoes: CartaoResultado[]): void {
    mostrarCartoesResultado(this.cartoesEl, cartoes);
  }


  private alterar(linha: LinhaGrade, campo: CampoResultado, texto: string): boolean {
    const escala = this.edicao.escalas?.[campo.nome];
    const valor = lerDigitado(texto, campo, escala);
    const anterior = linha.valores[campo.nome];
    if (valor === anterior) return false;
    linha.valores[campo.nome] = valor;
    this.totalizar(linha, campo, anterior);
    linha.alterados.add(campo.nome);
    if (linha.estilo === 0) linha.estilo = 1;
    if (linha.erroCampo?.toUpperCase() === campo.nome.toUpperCase()) linha.erroCampo = undefined;
    // An amount that cannot be read stays as typed, told at once; the save refuses it too.
    const recusa = texto.trim() === '' ? undefined : campo.tipo === 'numero' ? lerNumero(texto, escala ?? 6).erro : campo.tipo === 'data' ? lerData(texto).erro : undefined;
    if (recusa) {
      linha.erroCampo = campo.nome;
      this.erroEl.textContent = `Linha ${this.linhas.indexOf(linha) + 1} (${campo.caption || campo.nome}): ${recusa}`;
    }
    // The row's state and colour follow at once.
    setTimeout(() => this.destruida() || this.grade.redrawRows(), 0);
    return true;
  }

  private marcarExcluida(linha: LinhaGrade): void {
    if (linha.linha === null) {
      // Typed here and never saved: it just goes.
      this.linhas.splice(this.linhas.indexOf(linha), 1);
      this.grade.setGridOption('rowData', this.linhas);
      return;
    }
    linha.excluir = true;
    linha.estilo = 3;
  }

  private excluirSelecionada(): void {
    const linha = this.grade.getSelectedRows()[0];
    if (!linha) {
      this.erroEl.textContent = 'Selecione a linha a excluir.';
      return;
    }
    this.marcarExcluida(linha);
    this.grade.redrawRows();
  }

  private excluirTodas(): void {
    for (const linha of [...this.linhas]) this.marcarExcluida(linha);
    this.grade.redrawRows();
  }

  private novaLinha(): void {
    if (!this.podeAcrescentar()) return;
    const base = this.linhas[this.linhas.length - 1]?.valores ?? {};
    // A new row of the same transaction starts on the date of the others.
    const valores: Record<string, Valor> = Object.fromEntries(this.campos.map((c) => [c.nome, c.tipo === 'data' ? (base[c.nome] ?? null) : null]));
    // And with the amount the screen gives it (the transaction's difference), while that is still the
    // difference: rows typed and not saved yet change it.
    const regras = this.ultimaPagina.tela;
    if (regras?.acrescentar && regras.campoValor && regras.valorNovaLinha && regras.campoValor in valores && !this.linhas.some((l) => l.linha === null))
      valores[regras.campoValor] = regras.valorNovaLinha;
    const linha: LinhaGrade = { valores, linha: null, estilo: 2, alterados: new Set(Object.keys(valores).filter((n) => valores[n] !== null)), excluir: false };
    this.linhas.push(linha);
    this.grade.setGridOption('rowData', this.linhas);
    const primeira = this.campos.find((c) => this.edicao.editaveis.includes(c.nome) && c.visivel !== false && c.tipo !== 'data');
    if (primeira) this.grade.startEditingCell({ rowIndex: this.linhas.length - 1, colKey: primeira.nome });
  }

  private linhasAlteradas(): LinhaEditada[] {
    const enviar: LinhaEditada[] = [];
    for (const l of this.linhas) {
      const valores = Object.fromEntries([...l.alterados].filter((n) => this.edicao.editaveis.includes(n)).map((n) => [n, l.valores[n]]));
      if (l.linha === null) enviar.push({ nova: true, valores });
      else if (l.excluir) enviar.push({ linha: l.linha, excluir: true, ...(l.alterados.size ? { valores } : {}) });
      else if (l.alterados.size) enviar.push({ linha: l.linha, valores });
    }
    return enviar;
  }

  // The focused cell's value picked in its lookup (the last key field of the row chosen).
  private async consultarCelula(): Promise<void> {
    const foco = this.grade.getFocusedCell();
    const coluna = foco?.column.getColId();
    const linha = foco ? this.grade.getDisplayedRowAtIndex(foco.rowIndex)?.data : undefined;
    const campo = this.campos.find((c) => c.nome === coluna);
    if (!this.consultar || !campo || !linha || linha.linha === null || linha.excluir || !this.edicao.consultas?.includes(campo.nome)) {
      this.erroEl.textContent = 'Selecione uma célula com pesquisa.';
      return;
    }
    const posicao = linha.linha;
    this.grade.stopEditing(true);
    const escolha = await dialogoConsulta(campo.caption || campo.nome, '', (texto) => this.consultar!(campo.nome, posicao, texto), null);
    const chave = escolha?.pagina.camposChave[escolha.pagina.camposChave.length - 1];
    const valor = escolha && chave ? valorDe(escolha.linha, chave) : null;
    if (valor === null || valor === undefined || this.destruida()) return;
    this.alterar(linha, campo, String(valor));
    this.grade.refreshCells({ force: true });
  }

  // Whether rows were typed, changed or marked deleted since the last load or save.
  temAlteracoes(): boolean {
    return this.linhas.some((l) => l.linha === null || l.alterados.size > 0 || (l.excluir && Number(this.edicao.estilos[l.linha] ?? 0) !== 3));
  }

  // The question the process asks when its screen closes with edits not saved; empty: none.
  perguntaAoFechar(): string {
    return this.edicao.perguntaFechar ?? '';
  }

  // Saves the pending rows as the save button does; false when the save was refused (the rows stay).
  async salvarPendentes(): Promise<boolean> {
    return this.enviar();
  }

  // A row action that reads a file: its button opens the picker of a hidden file input (kept beside the
  // buttons); the file picked is uploaded, then the action runs on its id.
  private entradaArquivo(acao: string, filtro: string, botoes: HTMLElement[]): () => void {
    const extensoes = [...filtro.matchAll(/\*(\.[A-Za-z0-9]+)/g)].map((m) => m[1]);
    const entrada = h('input', { type: 'file', class: 'sr', tabindex: '-1', 'aria-hidden': 'true', 'data-arquivo-acao': acao, accept: extensoes.join(',') || undefined }) as HTMLInputElement;
    entrada.addEventListener('change', async () => {
      const f = entrada.files?.[0];
      if (!f) return;
      // The same file may be picked again after a change.
      entrada.value = '';
      this.erroEl.textContent = '';
      this.estadoEl.textContent = 'Enviando…';
      try {
        const { id } = await api.enviarArquivo(f);
        await this.enviar(acao, id);
      } catch (e) {
        if (this.destruida()) return;
        this.estadoEl.textContent = '';
        this.mostrarRecusa(e);
      }
    });
    botoes.push(entrada);
    return () => entrada.click();
  }

  // The save, or a whole-grid action (`acao`) run over the rows as typed so far, on the cell last focused.
  private async enviar(acao?: string, idArquivo?: string): Promise<boolean> {
    const selecao = acao ? this.celulaSelecionada() : undefined;
    this.grade.stopEditing();
    this.erroEl.textContent = '';
    this.linhas.forEach((l) => (l.erroCampo = undefined));
    this.estadoEl.textContent = acao ? 'Executando…' : 'Salvando…';
    this.mensagensEl.replaceChildren();
    try {
      const enviadas = this.linhasAlteradas();
      const resposta = await this.salvar(enviadas, acao, selecao, idArquivo);
      if (this.destruida()) return !!resposta;
      if (!resposta) {
        this.estadoEl.textContent = '';
        return false;
      }
      this.carregar(resposta.pagina);
      if (acao) {
        this.remarcar(enviadas);
        this.irPara(resposta.linhaAtual);
      }
      this.estadoEl.textContent = acao ? 'Ação executada.' : 'Alterações salvas.';
      const nos = resposta.arvoreMensagens?.nos ?? [];
      if (nos.length) this.mensagensEl.replaceChildren(arvoreMensagens(nos));
      // A file the save or the action made for the user (a list of what it found, a saved configuration).
      const arquivo = resposta.arquivo;
      if (arquivo) this.mensagensEl.append(h('ul', { class: 'arquivos-job' }, h('li', {}, h('a', { href: api.arquivoUrl(arquivo.id), download: arquivo.nome }, arquivo.nome))));
      return true;
    } catch (e) {
      if (this.destruida()) return false;
      this.estadoEl.textContent = '';
      this.mostrarRecusa(e);
      return false;
    }
  }

  // An action is not a save: the rows it carried still wait for one and keep their marks.
  private remarcar(enviadas: LinhaEditada[]): void {
    for (const e of enviadas) {
      if (!('linha' in e)) continue;
      const linha = this.linhas.find((l) => l.linha === e.linha);
      if (!linha) continue;
      for (const nome of Object.keys(e.valores ?? {})) linha.alterados.add(nome);
      linha.excluir = linha.excluir || !!e.excluir;
      linha.estilo = linha.excluir ? 3 : Math.max(linha.estilo, 1);
    }
    this.grade.redrawRows();
  }

  // The row an action left the server's cursor on, selected and in view.
  private irPara(posicao: number | null | undefined): void {
    if (typeof posicao !== 'number') return;
    const indice = this.linhas.findIndex((l) => l.linha === posicao);
    if (indice < 0) return;
    this.grade.ensureIndexVisible(indice);
    this.grade.getDisplayedRowAtIndex(indice)?.setSelected(true, true);
    const coluna = this.grade.getFocusedCell()?.column.getColId() ?? this.campos.find((c) => c.visivel !== false)?.nome;
    if (coluna) this.grade.setFocusedCell(indice, coluna);
  }

  // The refusal on its row and field when the server named them; the rows stay as typed.
  private mostrarRecusa(e: unknown): void {
    const mensagem = mensagemDeErro(e);
    if (e instanceof ApiError && e.linha !== undefined) {
      const linha = this.linhas.find((l) => l.linha === e.linha);
      if (linha) {
        linha.erroCampo = e.field;
        const coluna = this.campos.find((c) => c.nome.toUpperCase() === e.field?.toUpperCase());
        this.erroEl.textContent = `Linha ${this.linhas.indexOf(linha) + 1}${coluna ? ` (${coluna.caption || coluna.nome})` : ''}: ${mensagem}`;
        this.grade.redrawRows();
        this.grade.ensureIndexVisible(this.linhas.indexOf(linha));
        return;
      }
    }
    this.erroEl.textContent = mensagem;
    this.grade.redrawRows();
  }

  // The focused cell (else the selected row) as a row action reads it: the row's position and the column.
  private celulaSelecionada(): CelulaSelecionada {
    const foco = this.grade.getFocusedCell();
    const linhaFoco = foco ? this.grade.getDisplayedRowAtIndex(foco.rowIndex)?.data : undefined;
    const coluna = foco?.column.getColId();
    return {
      linha: (linhaFoco ?? this.grade.getSelectedRows()[0])?.linha ?? null,
      campo: coluna && coluna !== '__estado' ? coluna : null,
      ...(this.filtroEl.value.trim() ? { filtradas: this.linhasFiltradas() } : {}),
    };
  }

  // The saved rows the filter leaves in view, by their positions in the result.
  private linhasFiltradas(): number[] {
    const posicoes: number[] = [];
    this.grade.forEachNodeAfterFilter((n) => {
      if (typeof n.data?.linha === 'number') posicoes.push(n.data.linha);
    });
    return posicoes;
  }

  // The selected row's position in the result; null for none or a row not saved yet.
  linhaSelecionada(): number | null {
    return this.grade.getSelectedRows()[0]?.linha ?? null;
  }

  destroy(): void {
    this.grade.destroy();
  }
}
