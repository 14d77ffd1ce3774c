// Screens an action asked for: a maintenance screen opened on the record the server chose, or a process
// shown with its panel and results as the server computed them, whose result actions may open more.

import {
  acoesDoResultado,
  apiAberturas,
  ApiTela,
  comPerguntas,
  rotasDaAbertura,
  type AcaoResultado,
  type CampoResultado,
  type ItemPainel,
  type PaginaResultado,
  type PedidoAbertura,
  type PerguntaTela,
  type ProcessoAberto,
  type RespostaAcaoResultado,
  type Respostas,
  type Valor,
} from '../api';
import { mensagemDeErro, mostrarErro, perguntar } from '../components/dialogo';
import { isoParaBr } from '../components/editorCampo';
import { ehNaturezaCredito, formatarComFormato } from '../components/formatoNumero';
import { criarGrade, type GridApi } from '../components/grade';
import { ligarTelaResultado, type TelaResultado } from '../components/telaResultado';
import { GradeEditavel } from '../components/gradeEditavel';
import { cartoesFiltroGrade } from '../components/cartoes';
import { mostrarCartoesResultado } from '../components/totais';
import { pedirAberturas } from '../components/pedidosAbertura';
import { h } from '../dom';
import { atalhoConfere } from '../modeloMenu';
import type { Vista } from './janelaPrincipal';
import { bandasDocumento, formatarCelula, VistaProcesso } from './processo';
import { VistaTela } from './tela';

const perguntarAbertura = (p: PerguntaTela) => perguntar(p.texto, p.botoes, p.padrao, p.tipo);
const NUMERICOS_ABERTURA = new Set(['inteiro', 'numero']);
// The result action a double click runs, as Ctrl+Enter does on the desktop.
const ATALHO_DUPLO_CLIQUE = 'ctrl+enter';

function formatarCelulaAbertura(valor: Valor, campo: CampoResultado, linha: Record<string, Valor>): string {
  if (valor === null) return '';
  if (campo.formato && NUMERICOS_ABERTURA.has(campo.tipo) && (typeof valor === 'string' || typeof valor === 'number'))
    return formatarComFormato(valor, campo.formato, campo.campoNatureza ? ehNaturezaCredito(linha[campo.campoNatureza]) : false);
  // Exact decimals come as text ("1234.50"): shown as the process's own screen shows them.
  const numero = campo.tipo === 'numero' && typeof valor === 'string' && valor.trim() !== '' && !Number.isNaN(Number(valor)) ? Number(valor) : valor;
  return formatarCelula(numero, campo.tipo);
}

// The process's row actions on a result grid: buttons on the selected row (the bar answered, null without
// actions), a double click for the Ctrl+Enter one and each action's shortcut on a cell. `executar` runs an
// action on the row's position in `dados`, the rows as the server sent them.
export function ligarAcoesResultado(
  grade: GridApi<Record<string, Valor>>,
  dados: Record<string, Valor>[],
  acoes: AcaoResultado[],
  executar: (acao: string, linha: number) => Promise<void>,
): HTMLElement | null {
  if (!acoes.length) return null;
  grade.setGridOption('rowSelection', { mode: 'singleRow', checkboxes: false, enableClickSelection: true });
  const duplo = acoes.find((a) => a.habilitado && a.atalho.toLowerCase().replace(/\s/g, '') === ATALHO_DUPLO_CLIQUE);
  grade.addEventListener('rowDoubleClicked', (ev) => {
    if (!duplo || !ev.data) return;
    ev.node.setSelected(true);
    void executar(duplo.nome, dados.indexOf(ev.data));
  });
  grade.addEventListener('cellKeyDown', (ev) => {
    const tecla = ev.event as KeyboardEvent | undefined;
    const acao = tecla && acoes.find((a) => a.habilitado && a.atalho && atalhoConfere(a.atalho, tecla));
    if (!acao || !ev.data) return;
    tecla.preventDefault();
    ev.node.setSelected(true);
    void executar(acao.nome, dados.indexOf(ev.data));
  });
  const rodar = (acao: string) => {
    const selecionada = grade.getSelectedRows()[0];
    if (selecionada) void executar(acao, dados.indexOf(selecionada));
  };
  return h(
    'div',
    { class: 'acoes-tela', role: 'toolbar', 'aria-label': 'Ações da linha' },
    acoes.map((a) => h('button', { type: 'button', title: a.hint || undefined, disabled: !a.habilitado, 'data-acao': a.nome, onclick: () => rodar(a.nome) }, a.caption)),
  );
}

function gradeComAcoes(
  el: HTMLElement,
  campos: CampoResultado[],
  linhas: Valor[][],
  acoes: AcaoResultado[],
  executar: (acao: string, linha: number) => Promise<void>,
): { grade: GridApi<Record<string, Valor>>; barra: HTMLElement | null; dados: Record<string, Valor>[] } {
  const dados = linhas.map((l) => Object.fromEntries(campos.map((c, i) => [c.nome, l[i]])));
  const grade = criarGrade<Record<string, Valor>>(el, {
    columnDefs: campos.map((c) => ({
      field: c.nome,
      hide: c.visivel === false,
      headerName: c.caption || c.nome,
      ...(NUMERICOS_ABERTURA.has(c.tipo) ? { width: 130, type: 'rightAligned' } : { flex: 1, minWidth: 120 }),
      valueFormatter: (p) => formatarCelulaAbertura(p.value ?? null, c, p.data ?? {}),
    })),
    rowData: dados,
  });
  return { grade, barra: ligarAcoesResultado(grade, dados, acoes, executar), dados };
}

// Runs a result action; what it opens goes to the main window, and `aoFechar` runs when an opened screen
// closes. Null when the user cancelled one of its questions.
export async function executarAcaoResultado(
  chamada: (respostas?: Respostas) => Promise<RespostaAcaoResultado>,
  aoFechar?: () => void,
): Promise<RespostaAcaoResultado | null> {
  try {
    const resposta = await comPerguntas(chamada, perguntarAbertura);
    pedirAberturas(resposta?.abrir, aoFechar);
    return resposta;
  } catch (e) {
    await mostrarErro(mensagemDeErro(e));
    return null;
  }
}

export class VistaProcessoAberto implements Vista {
  readonly el: HTMLElement;
  readonly titulo: string;
  private grades: { destroy(): void }[] = [];
  private fechada = false;
  private readonly painelEl = h('dl', { class: 'painel-aberto' });
  private readonly resultadosEl = h('div', { class: 'resultado-processo' });

  constructor(private processo: ProcessoAberto) {
    this.titulo = processo.caption;
    this.el = h('section', { class: 'vista-processo', 'aria-label': this.titulo, 'data-classe': processo.classe }, h('h2', { class: 'titulo-vista' }, this.titulo), this.painelEl, this.resultadosEl);
    this.mostrar(processo);
  }

  private mostrar(processo: ProcessoAberto): void {
    this.processo = processo;
    this.mostrarPainel(processo.itens);
    this.grades.forEach((g) => g.destroy());
    this.grades = [];
    this.resultadosEl.replaceChildren();
    for (const r of processo.resultados) {
      if (r.pagina.edicao) {
        const editavel = this.gradeEditavel(r.nome, r.pagina);
        this.grades.push(editavel);
        this.resultadosEl.append(h('div', { class: 'bloco-resultado', 'data-resultado': r.nome }, editavel.el));
        continue;
      }
      const gradeEl = h('div', { class: 'grade-resultado', 'aria-label': `Linhas de ${this.titulo}` });
      const acoes = acoesDoResultado(processo.acoesResultado, r.nome);
      const executar = (acao: string, linha: number) => this.executar(acao, r.nome, linha);
      const { grade, barra, dados } = gradeComAcoes(gradeEl, r.pagina.campos, r.pagina.linhas, acoes, executar);
      ligarTelaResultado(grade, dados, r.pagina, (processo as ProcessoAberto & { tela?: TelaResultado }).tela, r.nome, acoes, executar);
      this.grades.push(grade);
      const documento = r.pagina.documento;
      // A read-only result shows its value cards over its grid too.
      const cartoes = r.pagina.cartoes?.length ? h('div', { class: 'cartoes-resultado', role: 'group', 'aria-label': 'Totais' }) : null;
      if (cartoes) mostrarCartoesResultado(cartoes, r.pagina.cartoes ?? []);
      const filtro = r.pagina.cartoesFiltro ? cartoesFiltroGrade(grade, dados, r.pagina.cartoesFiltro) : null;
      this.resultadosEl.append(h('div', { class: 'bloco-resultado', 'data-resultado': r.nome }, documento ? this.baixarDocumento(r.nome) : null, documento ? bandasDocumento(documento) : null, cartoes, filtro, barra, gradeEl));
    }
  }

  // The panel's values as the process holds them (the totals a save of its rows changes).
  private mostrarPainel(itensPainel: ItemPainel[]): void {
    const itens = [...itensPainel].filter((i) => i.visivel && i.tipo !== 'oculto').sort((a, b) => a.posicao - b.posicao);
    this.painelEl.replaceChildren(
      ...itens.flatMap((i) => [
        h('dt', {}, i.caption),
        h('dd', { 'data-param': i.alias, class: (i as { estilo?: string }).estilo === 'vermelho' ? 'valor-vermelho' : '' }, valorDoPainel(i)),
      ]),
    );
  }

  // The statement the process published beside the result, as PDF and as laid-out XLSX.
  private baixarDocumento(nome: string): HTMLElement {
    const link = (formato: 'pdf' | 'xlsx', texto: string) =>
      h('a', { class: 'botao', href: apiAberturas.documentoUrl(this.processo.id, nome, formato, this.titulo), download: '', 'data-exportar': formato }, texto);
    return h('div', { class: 'cabecalho-resultado' }, link('pdf', 'Documento PDF'), link('xlsx', 'Documento XLSX'));
  }

  // The rows the user edits, saved by the opened process as when it is opened from the menu.
  private gradeEditavel(nome: string, pagina: PaginaResultado): GradeEditavel {
    const id = this.processo.id;
    return new GradeEditavel(
      pagina.campos,
      pagina,
      async (linhas, acao, selecao, arquivo) => {
        const resposta = await comPerguntas((r) => apiAberturas.salvarResultado(id, nome, linhas, r, acao, selecao, arquivo), perguntarAbertura);
        if (resposta) {
          pedirAberturas(resposta.abrir);
          this.mostrarPainel(resposta.painel.itens);
        }
        return resposta;
      },
      (campo, linha, texto) => apiAberturas.consultaCelula(id, nome, campo, linha, texto),
    );
  }

  private async executar(acao: string, resultado: string, linha: number): Promise<void> {
    const resposta = await executarAcaoResultado(
      (r) => apiAberturas.acao(this.processo.id, acao, resultado, linha, r),
      () => void this.atualizar(),
    );
    if (resposta?.processo) this.mostrar(resposta.processo);
  }

  // An entry opened from the list was closed: the list and its totals are read again, unless the list's own
  // tab was closed first (the server no longer holds it).
  private async atualizar(): Promise<void> {
    if (this.fechada) return;
    try {
      const processo = await apiAberturas.executar(this.processo.id);
      if (!this.fechada) this.mostrar(processo);
    } catch (e) {
      if (!this.fechada) await mostrarErro(mensagemDeErro(e));
    }
  }

  async fechar(): Promise<boolean> {
    this.fechada = true;
    this.grades.forEach((g) => g.destroy());
    await apiAberturas.fechar(this.processo.id).catch(() => undefined);
    return true;
  }
}

// Opens each request and hands its view to `adicionar` as a tab.
export async function abrirPedidos(
  pedidos: PedidoAbertura[],
  aoFechar: (() => void) | undefined,
  adicionar: (chave: string, vista: Vista) => void,
): Promise<void> {
  for (const pedido of pedidos) {
    try {
      const aberta = await apiAberturas.abrir(pedido.id);
      let vista: Vista;
      let fechada = false;
      if (aberta.tipo === 'processo' && (aberta.grade || aberta.executavel)) {
        // A process that edits its own rows, or waits for the user to run it, shows as when opened from the
        // menu, on the module opened here.
        vista = new VistaProcesso(aberta, aberta.caption, rotasDaAbertura(aberta.id));
      } else if (aberta.tipo === 'processo') {
        vista = new VistaProcessoAberto(aberta);
      } else {
        const tela = new VistaTela(ApiTela.deClasse(aberta.classe, aberta.tag), aberta, aberta.caption);
        if (aberta.avisarMostrada) {
          // The new row comes once the rows are read: reading them would drop it. A tab closed before then
          // has nothing left to show it in.
          void tela.lida.then(async () => {
            if (fechada) return;
            try {
              const estado = await comPerguntas((r) => apiAberturas.mostrada(aberta.id, r), perguntarAbertura);
              if (estado && !fechada) tela.mostrarEstado(estado);
            } catch (e) {
              if (!fechada) await mostrarErro(mensagemDeErro(e));
            }
          });
        }
        vista = tela;
      }
      const fechar = vista.fechar.bind(vista);
      vista.fechar = async () => {
        const fechou = await fechar();
        if (fechou) {
          fechada = true;
          aoFechar?.();
        }
        return fechou;
      };
      adicionar(`abertura-${pedido.id}`, vista);
    } catch (e) {
      await mostrarErro(mensagemDeErro(e));
    }
  }
}

// A panel value as the user reads it: amounts and dates the process holds in their stored form shown in pt-BR.
function valorDoPainel(i: ItemPainel): string {
  const v = i.valor ?? '';
  if (i.tipo === 'valor' && /^-?\d+(\.\d+)?$/.test(v)) return Number(v).toLocaleString('pt-BR', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
  if (i.tipo === 'data' && /^\d{4}-\d{2}-\d{2}$/.test(v)) return isoParaBr(v);
  return v;
}
