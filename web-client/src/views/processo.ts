// The generic process screen: the parameter panel by item kind, the run with its progress bar and cancel,
// the questions of the run, the message tree and the result grids with CSV and XLSX export.

import { acoesDoResultado, api, valorDe, apiAberturas, ApiError, comPerguntas, rotasDaClasse, type ItemPainel, type RotasPainel, type Painel, type CampoResultado, type PaginaResultado, type PerguntaJob, type PerguntaTela, type ResumoJob, type Valor } from '../api';
import { arvoreMensagens } from '../components/arvoreMensagens';
import { cartoesFiltroGrade } from '../components/cartoes';
import { dialogoConsulta } from '../components/dialogoConsulta';
import { abrirDialogo, confirmar, mensagemDeErro, mostrarErro, mostrarMensagem, perguntar, perguntarTexto } from '../components/dialogo';
import type { ColDef } from 'ag-grid-community';
import { criarGrade, type GridApi } from '../components/grade';
import { GradeEditavel } from '../components/gradeEditavel';
import { pedirAberturas } from '../components/pedidosAbertura';
import { lerData } from '../components/datas';
import { ehNaturezaCredito, formatarComFormato, formatarNumeroBr } from '../components/formatoNumero';
import { formatarContagem, formatarDecimalTexto, linhasDeTotais, mostrarCartoesResultado, RodapeTotais } from '../components/totais';
import { h, novoId } from '../dom';
import { isoParaBr } from '../components/editorCampo';
import { executarAcaoResultado, ligarAcoesResultado } from './abertura';
import { cartoesIndices, colunaDescricaoResultado, DescricoesResultado, EstilosTelaResultado, ligarDuploCliqueTela, type PainelTelaResultado, type TelaResultado } from '../components/telaResultado';
import { atalhoConfere } from '../modeloMenu';
import type { Vista } from './janelaPrincipal';

// A run's status call waits on the server for the run's end or question, so both show at once; the progress
// shows each time the wait runs out. When the server did not wait (the session's other runs hold its places),
// the status is asked again soon and then less often.
const ESPERA_MS = 300;
const PRIMEIRO_INTERVALO_MS = 40;
const INTERVALO_MS = 300;
// A result's first page is painted before the rest is read; the grid holds this many rows at most.
const PRIMEIRA_PAGINA = 100;
const LINHAS_MOSTRADAS = 1000;
const FINAIS = new Set(['concluido', 'falhou', 'cancelado']);
const ESTADOS: Record<string, string> = {
  aguardando: 'Aguardando início',
  executando: 'Executando',
  aguardandoResposta: 'Aguardando resposta',
  concluido: 'Concluído',
  falhou: 'Concluído com erros',
  cancelado: 'Cancelado',
};


// One item of the parameter panel: its input and how to read it back as the item's text.
interface EntradaItem {
  item: ItemPainel;
  el: HTMLElement;
  foco: HTMLElement;
  erro: HTMLElement;
  ler(): string;
  // Settles once what the item is still sending (a file being uploaded) has arrived.
  pronto?: () => Promise<void>;
}

// The item's enabled / visible / required state as the panel's rules left it.
function aplicarEstadoItem(e: EntradaItem, item: ItemPainel): void {
  e.item = item;
  e.el.hidden = !item.visivel || item.tipo === 'oculto';
  e.el.querySelectorAll<HTMLInputElement>('input, select, textarea, button').forEach((c) => (c.disabled = !item.habilitado));
  e.foco.setAttribute('aria-required', String(item.requerido));
  if (!item.caption.trim().endsWith('*')) e.el.classList.toggle('requerido', item.requerido);
}

function entradaDoItem(item: ItemPainel, enviarArquivo: (f: File) => Promise<string>): EntradaItem {
  const id = novoId(`param-${item.alias}`);
  const erro = h('span', { class: 'erro-campo', id: `${id}-erro`, role: 'alert' });
  const comum = { id, 'aria-describedby': `${id}-erro`, 'aria-required': String(item.requerido), disabled: !item.habilitado, title: item.hint || undefined, 'data-param': item.alias };
  let foco: HTMLElement;
  let ler: () => string;
  let controle: Node;
  switch (item.tipo) {
    case 'simnao': {
      // The values the item declares ("Sim=1;Não=0"): its rules and the process compare with them.
      const sim = item.lista.find((o) => /^sim$/i.test(o.caption.trim()))?.valor ?? 'S';
      const nao = item.lista.find((o) => /^n[ãa]o$/i.test(o.caption.trim()))?.valor ?? 'N';
      const e = h('input', { ...comum, type: 'checkbox', checked: ['S', 'SIM', 'TRUE', '1', 'T', sim.toUpperCase()].includes(item.valor.toUpperCase()) });
      foco = e;
      ler = () => (e.checked ? sim : nao);
      controle = e;
      break;
    }
    case 'combo': {
      // A value the list does not hold (none yet, or one kept from an earlier run) shows as no choice: the
      // select would otherwise show its first option while the item holds something else.
      const escolhido = item.lista.some((o) => o.valor === item.valor);
      const e = h('select', comum, escolhido ? null : h('option', { value: '', selected: true }, ''), item.lista.map((o) => h('option', { value: o.valor, selected: o.valor === item.valor }, o.caption)));
      foco = e;
      ler = () => e.value;
      controle = e;
      break;
    }
    case 'checklist':
    case 'checklistagrupado': {
      const marcados = new Set(item.valor.split(/[;,]/).filter(Boolean));
      const caixas = item.lista.map((o) => h('input', { type: 'checkbox', value: o.valor, checked: marcados.has(o.valor), disabled: !item.habilitado }));
      const grupo = h('fieldset', { class: 'lista-check', id, 'aria-describedby': `${id}-erro`, 'data-param': item.alias }, h('legend', { class: 'sr' }, item.caption), caixas.map((c, i) => h('label', {}, c, item.lista[i].caption)));
      foco = caixas[0] ?? grupo;
      ler = () => caixas.filter((c) => c.checked).map((c) => c.value).join(';');
      controle = grupo;
      break;
    }
    case 'memo': {
      const e = h('textarea', { ...comum, rows: 4 }, item.valor);
      foco = e;
      ler = () => e.value;
      controle = e;
      break;
    }
    case 'data': {
      const e = h('input', { ...comum, type: 'text', value: item.valor, inputmode: 'numeric', placeholder: 'dd/mm/aaaa', maxlength: '10', class: 'data' });
      // "31122026" and "31/12/26" show as 31/12/2026; a date that does not exist is told under the item.
      e.addEventListener('change', () => {
        const data = lerData(e.value);
        if (!data.erro) e.value = data.texto;
        erro.textContent = data.erro ?? '';
      });
      foco = e;
      ler = () => lerData(e.value).erro ? e.value : lerData(e.value).texto;
      controle = e;
      break;
    }
    case 'arquivoabrir': {
      let idArquivo = item.valor;
      let envio: Promise<void> = Promise.resolve();
      const e = h('input', { type: 'file', class: 'sr', tabindex: '-1', 'aria-hidden': 'true' });
      const botao = h('button', { ...comum, type: 'button', onclick: () => e.click() }, 'Escolher arquivo…');
      const estado = h('span', { class: 'estado-arquivo', role: 'status' }, idArquivo ? 'Arquivo enviado' : 'Nenhum arquivo');
      // The panel hears of the file once it has arrived, with its id: the chooser's own change would send the
      // panel while the upload is still on its way, with the file before it.
      e.addEventListener('change', (ev) => {
        ev.stopPropagation();
        const f = e.files?.[0];
        if (!f) return;
        estado.textContent = 'Enviando…';
        envio = (async () => {
          try {
            idArquivo = await enviarArquivo(f);
            estado.textContent = f.name;
            botao.dispatchEvent(new Event('change', { bubbles: true }));
          } catch (err) {
            estado.textContent = mensagemDeErro(err);
          }
        })();
      });
      foco = botao;
      ler = () => idArquivo;
      controle = h('span', { class: 'linha-entrada' }, botao, estado, e);
      return montarEntrada(item, id, erro, foco, ler, controle, () => envio);
    }
    default: {
      const numerico = ['inteiro', 'numero', 'valor', 'ano'].includes(item.tipo);
      const e = h('input', { ...comum, type: 'text', value: item.valor, inputmode: numerico ? 'decimal' : undefined, class: numerico ? 'numero' : '', placeholder: item.tipo === 'mesano' ? 'mm/aaaa' : item.tipo === 'datahora' ? 'dd/mm/aaaa hh:mm' : undefined });
      foco = e;
      ler = () => e.value;
      controle = e;
    }
  }
  return montarEntrada(item, id, erro, foco, ler, controle);
}

// The item's field: its label, control, hint and error line.
function montarEntrada(item: ItemPainel, id: string, erro: HTMLElement, foco: HTMLElement, ler: () => string, controle: Node, pronto?: () => Promise<void>): EntradaItem {
  const ehCheck = item.tipo === 'simnao';
  // Captions may carry the required mark already.
  const marca = item.requerido && !item.caption.trim().endsWith('*');
  const rotulo = h('label', { for: id }, item.caption, h('span', { class: 'marca-requerido', 'aria-hidden': 'true' }, ''));
  const el = h(
    'div',
    { class: `campo param-${item.tipo}${ehCheck ? ' campo-check' : ''}${marca ? ' requerido' : ''}`, hidden: !item.visivel || item.tipo === 'oculto' },
    ehCheck ? [controle, rotulo] : [rotulo, controle],
    item.hint ? h('span', { class: 'hint-campo' }, item.hint) : null,
    erro,
  );
  return { item, el, foco, erro, ler, pronto };
}

// The index of the item picked from a list; null when the user cancels.
async function escolherNaLista(titulo: string | undefined, texto: string | undefined, opcoes: string[] | undefined, padrao: number | undefined): Promise<number | null> {
  const sel = h('select', { id: 'resposta-lista' }, (opcoes ?? []).map((o, i) => h('option', { value: String(i), selected: i === padrao }, o)));
  const b = await abrirDialogo({ titulo: titulo || 'Escolha', conteudo: h('div', {}, h('label', { for: 'resposta-lista' }, texto ?? ''), sel), botoes: [{ texto: 'OK', valor: 0, principal: true }, { texto: 'Cancelar', valor: 1 }] });
  return b === 0 ? Number(sel.value) : null;
}

// A question asked while an edited result is saved: buttons, or a pick from a list.
const perguntarNaGrade = (p: PerguntaTela) =>
  p.tipo === 'lista' ? escolherNaLista(p.titulo, p.texto, p.opcoes, p.padrao) : p.tipo === 'texto' ? perguntarTexto(p) : perguntar(p.texto, p.botoes, p.padrao, p.tipo);

const NUMERICOS_RESULTADO = new Set(['inteiro', 'numero']);

export function formatarCelula(valor: Valor, tipo: string): string {
  if (valor === null) return '';
  if (tipo === 'data' && typeof valor === 'string') return isoParaBr(valor.slice(0, 10));
  if (tipo === 'dataHora' && typeof valor === 'string') return isoParaBr(valor);
  if (tipo === 'booleano') return valor ? 'Sim' : 'Não';
  if (typeof valor === 'number' && tipo === 'numero') return formatarNumeroBr(valor);
  if (typeof valor === 'number' && tipo === 'inteiro') return String(valor);
  return String(valor);
}

// The heading of a statement document, shown above its grid.
export function bandasDocumento(documento: { bandas: string[] }): HTMLElement {
  return h('div', { class: 'bandas-documento', 'aria-label': 'Cabeçalho do documento' }, ...documento.bandas.map((b) => h('div', { class: 'banda-documento' }, b)));
}

// A result's download; no file name here: the server names the file after the title.
function botaoExportar(job: string, nome: string, formato: 'csv' | 'xlsx' | 'pdf', titulo: string, texto: string): HTMLElement {
  return h('a', { class: 'botao', href: api.exportarUrl(job, nome, formato, titulo), download: '', 'data-exportar': formato }, texto);
}

export class VistaProcesso implements Vista {
  readonly el: HTMLElement;
  readonly titulo: string;
  private entradas: EntradaItem[] = [];
  private job: string | null = null;
  private apos = 0;
  private perguntaMostrada = -1;
  private grades: { destroy(): void }[] = [];
  // What the run's result screen declares (tabs, double click, styles); none before a run ends.
  private tela?: TelaResultado;
  // The editable results of the current run, by name.
  private editaveisDoJob = new Map<string, GradeEditavel>();
  private readonly painelEl = h('form', { class: 'painel-parametros', novalidate: true });
  private pedidosParametros = 0;
  // The last send of the panel's values, awaited before a run or a move of the wizard.
  private envioParametros: Promise<void> = Promise.resolve();
  private ultimoPedidoParametros = 0;
  private readonly executarBtn = h('button', { type: 'submit', class: 'principal', 'data-foco-inicial': '' }, 'Executar');
  private readonly cancelarBtn = h('button', { type: 'button', disabled: true }, 'Cancelar execução');
  private readonly progresso = h('progress', { max: 100, value: 0, 'aria-label': 'Progresso' });
  private readonly textoProgresso = h('span', { class: 'texto-progresso', role: 'status', 'aria-live': 'polite' });
  private readonly eventos = h('ul', { class: 'eventos-job', 'aria-label': 'Andamento' });
  private readonly resultado = h('div', { class: 'resultado-processo' });
  // The rows the panel edits itself, when the process has them: it is not run, its actions do the work.
  private gradePainel: GradeEditavel | null = null;

  // `rotas`: where the panel's calls go, the session's process of the class unless told.
  constructor(
    private readonly painel: Painel,
    titulo: string,
    private readonly rotas: RotasPainel = rotasDaClasse(painel.classe),
  ) {
    this.titulo = titulo || painel.caption || painel.classe;
    this.montarPainel();
    this.painelEl.addEventListener('submit', (ev) => {
      ev.preventDefault();
      void this.executar();
    });
    this.cancelarBtn.addEventListener('click', () => void this.cancelar());
    this.painelEl.addEventListener('keydown', (ev) => {
      const acao = (this.painel.acoesPainel ?? []).find((a) => a.habilitado && a.atalho && atalhoConfere(a.atalho, ev));
      if (!acao) return;
      ev.preventDefault();
      void this.executarAcaoPainel(acao.nome);
    });
    this.el = h(
      'section',
      { class: 'vista-processo', 'aria-label': this.titulo, 'data-classe': painel.classe },
      h('h2', { class: 'titulo-vista' }, painel.caption || this.titulo),
      this.painelEl,
      h('div', { class: 'andamento' }, this.progresso, this.textoProgresso, this.cancelarBtn),
      this.eventos,
      this.resultado,
    );
    if (painel.grade) this.montarGradePainel(painel.grade);
    // A monitor shows its results as it opens, as the user would run it.
    if (painel.executaAoAbrir) void this.executar();
  }

  private montarGradePainel(pagina: PaginaResultado): void {
    this.executarBtn.hidden = true;
    this.cancelarBtn.hidden = true;
    this.progresso.hidden = true;
    const grade = new GradeEditavel(pagina.campos, pagina, async (linhas) => {
      const resposta = await comPerguntas((r) => this.rotas.salvarGradePainel(linhas, r), (p) => perguntar(p.texto, p.botoes, p.padrao, p.tipo));
      if (resposta) {
        pedirAberturas(resposta.abrir);
        this.aplicarPainel(resposta.painel, true);
        if (resposta.mensagens?.length) await mostrarMensagem(resposta.mensagens.join('\n'));
      }
      return resposta;
    });
    this.gradePainel = grade;
    this.grades.push(grade);
    this.resultado.before(h('div', { class: 'bloco-resultado', 'data-grade-painel': '' }, grade.el));
  }

  // The items' state as the server left them; with values, also what they hold (a transaction's number
  // drawn by a save, the header of the transaction loaded), and the panel's grid as it now stands.
  private aplicarPainel(painel: Painel, comValores: boolean): void {
    for (const item of painel.itens) {
      const e = this.entradas.find((x) => x.item.alias === item.alias);
      if (!e) continue;
      aplicarEstadoItem(e, item);
      if (!comValores) continue;
      if (e.foco instanceof HTMLInputElement && e.foco.type === 'text') e.foco.value = item.valor;
      else if (e.foco instanceof HTMLSelectElement) e.foco.value = item.valor;
    }
    if (painel.acoesPainel)
      for (const a of painel.acoesPainel) {
        const botao = this.painelEl.querySelector<HTMLButtonElement>(`button[data-acao="${a.nome}"]`);
        if (botao) botao.disabled = !a.habilitado;
      }
    this.painel.acoesPainel = painel.acoesPainel ?? this.painel.acoesPainel;
    if (this.gradePainel && painel.grade) this.gradePainel.carregar(painel.grade);
  }

  private montarPainel(): void {
    const itens = [...this.painel.itens].sort((a, b) => a.posicao - b.posicao);
    this.entradas = itens.map((i) => entradaDoItem(i, async (f) => (await api.enviarArquivo(f)).id));
    this.entradas.forEach((e) => aplicarEstadoItem(e, e.item));
    const grupos = new Map<string, EntradaItem[]>();
    for (const e of this.entradas) {
      const g = e.item.grupo?.nome ?? '';
      if (!grupos.has(g)) grupos.set(g, []);
      grupos.get(g)!.push(e);
    }
    const partes = [...grupos.entries()].map(([nome, lista]) =>
      nome ? h('fieldset', { class: 'grupo-param' }, h('legend', {}, nome), lista.map((e) => e.el)) : h('div', { class: 'grupo-param' }, lista.map((e) => e.el)),
    );
    const acoes = (this.painel.acoesPainel ?? []).map((a) =>
      h(
        'button',
        { type: 'button', title: [a.hint, a.atalho].filter(Boolean).join(' · ') || undefined, disabled: !a.habilitado, 'data-acao': a.nome, onclick: () => void this.executarAcaoPainel(a.nome) },
        a.caption,
      ),
    );
    this.painelEl.replaceChildren(...partes, h('div', { class: 'botoes-painel' }, this.executarBtn, ...acoes));
    this.painelEl.addEventListener('change', () => {
      this.envioParametros = this.enviarParametros();
    });
  }

  // Each change goes to the server, whose rules may enable, show or require other items. The panel is
  // busy until the answer is applied: it may reload the panel's grid.
  private async enviarParametros(): Promise<void> {
    if (this.job && this.executarBtn.disabled) return;
    this.entradas.forEach((e) => (e.erro.textContent = ''));
    this.pedidosParametros += 1;
    const pedido = ++this.ultimoPedidoParametros;
    this.painelEl.setAttribute('aria-busy', 'true');
    try {
      const painel = await this.rotas.parametros(this.valores());
      // Each request carries every value: an answer that comes after a later request's is stale.
      if (pedido === this.ultimoPedidoParametros) this.aplicarPainel(painel, !!this.gradePainel);
    } catch (e) {
      if (pedido === this.ultimoPedidoParametros) this.mostrarErroParametro(e, false);
    } finally {
      this.pedidosParametros -= 1;
      if (!this.pedidosParametros) this.painelEl.removeAttribute('aria-busy');
    }
  }

  // The refusal on its item, or on each item when the server named several; the first takes the focus.
  private mostrarErroParametro(e: unknown, focar: boolean): boolean {
    if (!(e instanceof ApiError) || !e.param) return false;
    const erros = e.params.length ? e.params : [{ param: e.param, message: e.message }];
    const achar = (alias: string) => this.entradas.find((x) => x.item.alias.toLowerCase() === alias.toLowerCase() && !x.el.hidden);
    const mostrados = erros.filter((erro) => {
      const entrada = achar(erro.param);
      if (entrada) entrada.erro.textContent = erro.message;
      return !!entrada;
    });
    if (!mostrados.length) return false;
    if (focar) achar(mostrados[0].param)?.foco.focus();
    this.textoProgresso.textContent = e.message;
    return true;
  }

  // The screen and the years of its date items: "Saldos Contábeis 2026".
  // A company's block names its files after the company too ("... Empresa 1 - Nome 2026").
  private tituloExportacao(caption?: string): string {
    const anos = new Set<string>();
    for (const valor of Object.values(this.valores())) {
      const ano = /^\d{2}\/\d{2}\/(\d{4})$/.exec(valor.trim())?.[1];
      if (ano) anos.add(ano);
    }
    return [this.titulo, caption, [...anos].sort().join('-')].filter((p) => p).join(' ');
  }

  // Only what the user can change: a hidden item keeps the server's value (the selected company of a tab opened
  // before the user chose another one must not come back).
  private valores(): Record<string, string> {
    const v: Record<string, string> = {};
    for (const e of this.entradas) if (e.item.habilitado && e.item.visivel && e.item.tipo !== 'oculto') v[e.item.alias] = e.ler();
    return v;
  }

  private async executar(): Promise<void> {
    await this.concluirEnvios();
    this.entradas.forEach((e) => (e.erro.textContent = ''));
    this.resultado.replaceChildren();
    this.eventos.replaceChildren();
    this.grades.forEach((g) => g.destroy());
    this.grades = [];
    this.editaveisDoJob.clear();
    try {
      const { job } = await this.rotas.executar(this.valores());
      this.job = job;
      this.apos = 0;
      this.perguntaMostrada = -1;
      this.executarBtn.disabled = true;
      this.cancelarBtn.disabled = false;
      this.progresso.removeAttribute('value');
      this.textoProgresso.textContent = 'Iniciando…';
      void this.acompanhar(job);
    } catch (e) {
      if (!this.mostrarErroParametro(e, true)) await mostrarErro(mensagemDeErro(e));
    }
  }

  private async acompanhar(job: string): Promise<void> {
    let intervalo = PRIMEIRO_INTERVALO_MS;
    while (this.job === job) {
      let resumo: ResumoJob;
      const pedido = performance.now();
      try {
        resumo = await api.job(job, this.apos, ESPERA_MS);
      } catch (e) {
        this.textoProgresso.textContent = mensagemDeErro(e);
        break;
      }
      this.mostrarEventos(resumo);
      if (resumo.estado === 'aguardandoResposta' && resumo.pergunta && resumo.pergunta.numero !== this.perguntaMostrada) {
        this.perguntaMostrada = resumo.pergunta.numero;
        const resposta = await this.responderPergunta(resumo.pergunta.pergunta);
        try {
          await api.responder(job, resumo.pergunta.numero, resposta);
        } catch (e) {
          await mostrarErro(mensagemDeErro(e));
        }
        continue;
      }
      if (FINAIS.has(resumo.estado)) {
        this.terminar(resumo);
        return;
      }
      // An answer well before the wait ran out, the run going on: the server did not wait.
      if (performance.now() - pedido >= ESPERA_MS / 2) continue;
      await new Promise((r) => setTimeout(r, intervalo));
      intervalo = Math.min(intervalo * 2, INTERVALO_MS);
    }
  }

  private mostrarEventos(resumo: ResumoJob): void {
    for (const ev of resumo.eventos ?? []) {
      this.apos = Math.max(this.apos, ev.numero);
      if (ev.tipo === 'progresso' || ev.tipo === 'parcial') {
        if (ev.total && ev.total > 0) {
          this.progresso.max = ev.total;
          this.progresso.value = ev.posicao ?? 0;
        }
        const pct = ev.total ? ` (${Math.round(((ev.posicao ?? 0) * 100) / ev.total)}%)` : '';
        this.textoProgresso.textContent = `${ev.texto ?? ''}${pct}`;
      } else if (ev.tipo === 'mensagem' || ev.tipo === 'memo') {
        this.eventos.append(h('li', {}, ev.titulo ? `${ev.titulo}: ${ev.texto}` : (ev.texto ?? '')));
      } else if (ev.tipo === 'estado' && ev.estado) {
        this.textoProgresso.textContent = ESTADOS[ev.estado] ?? ev.estado;
      }
    }
  }

  // Asks the run's question; the answer is a button's or item's index, a text, or a file id; null cancels.
  private async responderPergunta(p: PerguntaJob): Promise<number | string | null> {
    if (p.tipo === 'botoes') return perguntar(p.texto ?? '', p.botoes ?? [], p.padrao ?? 0, p.dialogo);
    if (p.tipo === 'lista') return escolherNaLista(p.titulo, p.texto, p.opcoes, p.padrao);
    if (p.tipo === 'arquivo') {
      const e = h('input', { type: 'file', id: 'resposta-arquivo' });
      const b = await abrirDialogo({ titulo: 'Arquivo', conteudo: h('div', {}, h('label', { for: 'resposta-arquivo' }, 'Escolha o arquivo'), e), botoes: [{ texto: 'OK', valor: 0, principal: true }, { texto: 'Cancelar', valor: 1 }] });
      const f = e.files?.[0];
      return b === 0 && f ? (await api.enviarArquivo(f)).id : null;
    }
    const e = h('input', { type: 'text', id: 'resposta-texto', value: p.valor ?? '' });
    const b = await abrirDialogo({ titulo: p.titulo || 'Informe', conteudo: h('div', {}, h('label', { for: 'resposta-texto' }, p.texto ?? ''), e), botoes: [{ texto: 'OK', valor: 0, principal: true }, { texto: 'Cancelar', valor: 1 }] });
    return b === 0 ? e.value : null;
  }

  // One of the process's own actions on the panel as filled; the panel comes back as the action left it, and
  // the main window reads again what the action may have changed (the status bar).
  private async executarAcaoPainel(acao: string): Promise<void> {
    if (this.job && this.executarBtn.disabled) return;
    this.entradas.forEach((e) => (e.erro.textContent = ''));
    try {
      const valores = this.valores();
      const declarada = this.painel.acoesPainel?.find((a) => a.nome === acao);
      const alias = declarada?.consulta;
      if (alias) {
        const escolha = await this.escolherNaConsulta(alias, declarada.caption);
        if (escolha === null) return;
        valores[alias] = escolha;
      }
      const linha = this.gradePainel?.linhaSelecionada() ?? null;
      const r = await comPerguntas(
        (respostas) => this.rotas.acaoPainel(acao, valores, respostas, linha),
        // A pick among several (the automatic entries to run) comes as a list.
        (p) => (p.tipo === 'lista' ? escolherNaLista(p.titulo, p.texto, p.opcoes, p.padrao) : perguntar(p.texto, p.botoes, p.padrao, p.tipo)),
      );
      if (!r) return;
      pedirAberturas(r.abrir);
      this.aplicarPainel(r.painel, !!this.gradePainel);
      if (r.mensagens?.length) await mostrarMensagem(r.mensagens.join('\n'));
      this.textoProgresso.textContent = 'Ação executada.';
      this.el.dispatchEvent(new CustomEvent('estado-alterado', { bubbles: true }));
    } catch (e) {
      if (!this.mostrarErroParametro(e, true)) await mostrarErro(mensagemDeErro(e));
    }
  }

  // The item's value chosen in its lookup (the last key field of the row chosen); null when given up.
  private async escolherNaConsulta(alias: string, titulo: string): Promise<string | null> {
    const entrada = this.entradas.find((e) => e.item.alias === alias);
    const escolha = await dialogoConsulta(titulo, '', (texto) => this.rotas.consultaItem(alias, texto), null);
    if (!escolha) return null;
    const chave = escolha.pagina.camposChave[escolha.pagina.camposChave.length - 1];
    const valor = chave ? valorDe(escolha.linha, chave) : null;
    if (valor === null || valor === undefined) return null;
    const texto = String(valor);
    if (entrada?.foco instanceof HTMLInputElement) entrada.foco.value = texto;
    return texto;
  }

  private async cancelar(): Promise<void> {
    if (!this.job) return;
    this.cancelarBtn.disabled = true;
    try {
      await api.cancelarJob(this.job);
    } catch (e) {
      await mostrarErro(mensagemDeErro(e));
    }
  }

  private terminar(resumo: ResumoJob): void {
    this.executarBtn.disabled = false;
    this.cancelarBtn.disabled = true;
    this.progresso.max = 100;
    this.progresso.value = resumo.estado === 'concluido' ? 100 : this.progresso.value || 0;
    const nos = resumo.mensagens?.nos ?? [];
    // A run that reports nothing would otherwise leave the user guessing whether it did anything.
    const semMensagens = resumo.estado === 'concluido' && !nos.length;
    this.textoProgresso.textContent = semMensagens ? 'Processo executado com sucesso.' : (ESTADOS[resumo.estado] ?? resumo.estado);
    const partes: Node[] = semMensagens ? [] : [h('h3', {}, 'Mensagens'), arvoreMensagens(nos)];
    if (resumo.arquivos.length) {
      partes.push(
        h('h3', {}, 'Arquivos gerados'),
        h('ul', { class: 'arquivos-job' }, resumo.arquivos.map((a) => h('li', {}, h('a', { href: api.arquivoUrl(a.id), download: a.nome }, a.nome)))),
      );
    }
    this.resultado.replaceChildren(...partes);
    if (resumo.estado !== 'cancelado') this.mostrarResultados(resumo);
    if (resumo.estado === 'concluido') this.el.dispatchEvent(new CustomEvent('estado-alterado', { bubbles: true }));
    // The messages take the focus when there are any; else it goes back to the panel's first field, for the
    // next run (the button was disabled while this one ran, which left the focus on the page's body).
    const mensagem = this.resultado.querySelector<HTMLElement>('[role="treeitem"]');
    if (mensagem) mensagem.focus();
    else this.entradas.find((x) => !x.el.hidden && x.item.habilitado)?.foco.focus();
    // What the run asked to open (the conference after an import) opens once its own outcome is shown.
    if (resumo.estado === 'concluido') pedirAberturas(resumo.abrir);
  }

  // One block per result the run published (each company of a consultation), in their order, each with the
  // row actions of the declared result it names. A declared result then holds one of those companies again:
  // only the documents of all the companies it offers show, above the blocks.
  private mostrarResultados(resumo: ResumoJob): void {
    const publicados = resumo.resultadosPublicados ?? [];
    this.tela = (resumo as ResumoJob & { tela?: TelaResultado }).tela;
    if (publicados.length > 1) for (const r of this.painel.resultados) this.mostrarDocumentosDeTodas(resumo.id, r.nome);
    for (const p of publicados) this.mostrarResultado(resumo.id, p.id, p.caption, p.acoesDe ?? '');
    if (!publicados.length && this.tela?.tipo === 'ladoALado' && this.tela.paineis?.length) this.mostrarLadoALado(resumo.id, this.tela.paineis);
    else if (!publicados.length) for (const r of this.painel.resultados) this.mostrarResultado(resumo.id, r.nome);
  }

  // A screen of panels side by side (the card conference's): each panel's title over its result's block.
  private mostrarLadoALado(job: string, paineis: PainelTelaResultado[]): void {
    const colunas = paineis.map((p) => h('div', { class: 'painel-lado-a-lado', 'data-painel': p.nome }, h('h3', { class: 'titulo-painel-lado-a-lado' }, p.titulo)));
    this.resultado.append(h('div', { class: 'resultados-lado-a-lado' }, colunas));
    paineis.forEach((p, i) => this.mostrarResultado(job, p.resultado, undefined, undefined, colunas[i]));
  }

  private mostrarDocumentosDeTodas(job: string, nome: string): void {
    const bloco = h('div', { class: 'bloco-resultado', 'data-resultado': nome, 'data-documentos': '' });
    this.resultado.append(bloco);
    void api.resultado(job, nome, 0, 1).then(
      (pagina) => {
        if (!pagina.documento) {
          bloco.remove();
          return;
        }
        const titulo = this.tituloExportacao();
        bloco.append(
          h(
            'div',
            { class: 'cabecalho-resultado' },
            h('h3', {}, 'Todas as empresas'),
            botaoExportar(job, nome, 'pdf', titulo, 'Documento PDF'),
            botaoExportar(job, nome, 'xlsx', titulo, 'Documento XLSX'),
          ),
        );
      },
      (e) => bloco.append(h('p', { class: 'erro-campo' }, mensagemDeErro(e))),
    );
  }

  // The block is placed now, so that blocks keep their order whichever page comes first.
  private mostrarResultado(job: string, nome: string, caption?: string, acoesDe?: string, onde: HTMLElement = this.resultado): void {
    const bloco = h('div', { class: 'bloco-resultado', 'data-resultado': nome, 'data-publicado': caption ? '' : undefined });
    onde.append(bloco);
    void this.preencherResultado(bloco, job, nome, caption, acoesDe);
  }

  // A page read whole: what a screen keeps per row for the whole result (filter cards, edits, index cards)
  // goes with it.
  private lidoInteiro(pagina: PaginaResultado): boolean {
    return !!pagina.edicao || !!pagina.cartoesFiltro || this.tela?.tipo === 'indices';
  }

  private async preencherResultado(bloco: HTMLElement, job: string, nome: string, caption?: string, acoesDe?: string): Promise<void> {
    let pagina;
    try {
      pagina = await api.resultado(job, nome, 0, PRIMEIRA_PAGINA);
      if (pagina.total > pagina.linhas.length && this.lidoInteiro(pagina)) pagina = await api.resultado(job, nome, 0, LINHAS_MOSTRADAS);
    } catch (e) {
      bloco.append(h('p', { class: 'erro-campo' }, mensagemDeErro(e)));
      return;
    }
    const mostradas = Math.min(pagina.total, LINHAS_MOSTRADAS);
    const gradeEl = h('div', { class: 'grade-resultado', 'aria-label': caption ?? `Resultado ${nome}` });
    const titulo = this.tituloExportacao(caption);
    bloco.append(
      h(
        'div',
        { class: 'cabecalho-resultado' },
        h('h3', {}, `${caption ?? 'Resultado'} (${formatarContagem(pagina.total)} linha(s))`),
        pagina.total > mostradas ? h('span', { class: 'aviso-tela' }, `Mostrando as primeiras ${formatarContagem(mostradas)}; a exportação traz todas.`) : null,
        botaoExportar(job, nome, 'csv', titulo, 'Exportar CSV'),
        // With a document the XLSX is the statement's laid-out workbook.
        botaoExportar(job, nome, 'xlsx', titulo, pagina.documento ? 'Documento XLSX' : 'Exportar XLSX'),
        pagina.documento ? botaoExportar(job, nome, 'pdf', titulo, 'Documento PDF') : null,
      ),
      gradeEl,
    );
    if (pagina.documento) gradeEl.before(bandasDocumento(pagina.documento));
    else if (pagina.bandas?.length) gradeEl.before(bandasDocumento({ bandas: pagina.bandas }));
    if (pagina.edicao) {
      this.mostrarGradeEditavel(job, nome, pagina, gradeEl);
      return;
    }
    // The indices screen shows its cards over the table.
    const indices = this.tela?.resultado === nome ? cartoesIndices(this.tela, pagina) : null;
    if (indices) gradeEl.before(indices);
    // A read-only result shows its value cards over its grid too.
    if (pagina.cartoes?.length) {
      const cartoes = h('div', { class: 'cartoes-resultado', role: 'group', 'aria-label': 'Totais' });
      mostrarCartoesResultado(cartoes, pagina.cartoes);
      gradeEl.before(cartoes);
    }
    const campos = pagina.campos;
    const linhaDe = (l: Valor[]) => Object.fromEntries(campos.map((c, i) => [c.nome, l[i]]));
    const linhas = pagina.linhas.map(linhaDe);
    const estilos = new EstilosTelaResultado();
    estilos.acrescentar(linhas, pagina);
    const descricoes = new DescricoesResultado();
    descricoes.acrescentar(pagina);
    const colunaCodigo = (c: CampoResultado): ColDef<Record<string, Valor>> => ({
          field: c.nome,
          hide: c.visivel === false,
          ...(NUMERICOS_RESULTADO.has(c.tipo) ? { width: 130 } : c.tipo.startsWith('data') ? { width: 140 } : { flex: 1, minWidth: 160 }),
          headerName: c.caption || c.nome,
          sortable: true,
          cellClass: estilos.classeCelula(c.nome),
          type: NUMERICOS_RESULTADO.has(c.tipo) ? 'rightAligned' : undefined,
          filter: NUMERICOS_RESULTADO.has(c.tipo) ? 'agNumberColumnFilter' : 'agTextColumnFilter',
          // Exact decimals may come as text ("1234.50"): numbers for sorting and filtering.
          valueGetter: (p) => {
            const v = p.data?.[c.nome] ?? null;
            return NUMERICOS_RESULTADO.has(c.tipo) && typeof v === 'string' && v.trim() !== '' && !Number.isNaN(Number(v)) ? Number(v) : v;
          },
          // A number with a display format is formatted from its exact text, with the row's nature.
          valueFormatter: (p) => {
            const bruto = p.data?.[c.nome] ?? null;
            // A coded column shows its values' captions ("Analítica" for 2).
            const opcao = bruto === null ? undefined : c.opcoes?.find((o) => o.valor === String(bruto));
            if (opcao) return opcao.caption;
            if (c.formato && NUMERICOS_RESULTADO.has(c.tipo) && (typeof bruto === 'string' || typeof bruto === 'number'))
              return formatarComFormato(bruto, c.formato, c.campoNatureza ? ehNaturezaCredito(p.data?.[c.campoNatureza]) : false);
            return formatarCelula(p.value ?? null, c.tipo);
          },
        });
    this.grades.push(
      criarGrade<Record<string, Valor>>(gradeEl, {
        // A link field's codes read with their register's descriptions, in a column beside them.
        columnDefs: campos.flatMap((c) => (c.comDescricao ? [colunaCodigo(c), colunaDescricaoResultado<Record<string, Valor>>(c, (l) => l, descricoes)] : [colunaCodigo(c)])),
        rowData: linhas,
        // Every column is drawn: the description columns beside codes widen a grid past its window, and a
        // column drawn only once scrolled to is missing from what assistive technologies and tests read.
        suppressColumnVirtualisation: true,
        // The styles go in as the grid is made: set afterwards they cost a second drawing of the rows.
        getRowClass: estilos.classeLinha,
        pagination: pagina.total > 100,
        paginationPageSize: 100,
      }),
    );
    // The sums of every row of the result, not only of those shown, under their columns.
    const grade = this.grades[this.grades.length - 1] as GridApi<Record<string, Valor>>;
    if (pagina.cartoesFiltro) gradeEl.before(cartoesFiltroGrade(grade, linhas, pagina.cartoesFiltro));
    const acoes = caption === undefined ? acoesDoResultado(this.painel.acoesResultado ?? [], nome) : acoesDe ? acoesDoResultado(this.painel.acoesResultado ?? [], acoesDe) : [];
    const executarNaLinha = (acao: string, linha: number) =>
      executarAcaoResultado((r) => apiAberturas.acaoJob(job, acao, nome, linha, r)).then(() => undefined);
    const barra = ligarAcoesResultado(grade, linhas, acoes, executarNaLinha);
    if (barra) gradeEl.before(barra);
    ligarDuploCliqueTela(grade, linhas, this.tela, nome, acoes, executarNaLinha);
    const somas = pagina.totais?.somas ?? {};
    new RodapeTotais(grade, gradeEl, (_, valor) => formatarDecimalTexto(valor, 0)).mostrar(linhasDeTotais(pagina.totais, campos.find((c) => !(c.nome in somas))?.nome));
    if (linhas.length < mostradas) void this.acrescentarLinhas(grade, gradeEl, job, nome, linhas, linhaDe, estilos, descricoes, mostradas);
  }

  // The rows after the first page, added once they came: the grid keeps its order, filter, selection and
  // page, and what reads a row's position (the row actions) finds it in the same list. The totals came whole
  // with the first page; the styles of the rows added are known before they are drawn.
  private async acrescentarLinhas(
    grade: GridApi<Record<string, Valor>>,
    gradeEl: HTMLElement,
    job: string,
    nome: string,
    linhas: Record<string, Valor>[],
    linhaDe: (l: Valor[]) => Record<string, Valor>,
    estilos: EstilosTelaResultado,
    descricoes: DescricoesResultado,
    mostradas: number,
  ): Promise<void> {
    gradeEl.setAttribute('aria-busy', 'true');
    try {
      const seguinte = await api.resultado(job, nome, linhas.length, mostradas - linhas.length);
      if (grade.isDestroyed()) return;
      const novas = seguinte.linhas.map(linhaDe);
      linhas.push(...novas);
      estilos.acrescentar(novas, seguinte);
      descricoes.acrescentar(seguinte);
      grade.applyTransaction({ add: novas });
    } catch (e) {
      if (!grade.isDestroyed()) gradeEl.after(h('p', { class: 'erro-campo' }, mensagemDeErro(e)));
    } finally {
      gradeEl.removeAttribute('aria-busy');
    }
  }

  // The rows the user edits, saved by the process; a save that changed the panel (a new transaction's
  // number) shows it.
  private mostrarGradeEditavel(job: string, nome: string, pagina: PaginaResultado, gradeEl: HTMLElement): void {
    const editavel = new GradeEditavel(pagina.campos, pagina, async (linhas, acao, selecao, arquivo) => {
      const resposta = await comPerguntas((r) => api.salvarResultado(job, nome, linhas, r, acao, selecao, arquivo), perguntarNaGrade);
      if (resposta) {
        pedirAberturas(resposta.abrir);
        this.aplicarPainel(resposta.painel, true);
        // What the action told the user ("Texto não encontrado!!").
        if (resposta.mensagens?.length) await mostrarMensagem(resposta.mensagens.join('\n'));
        await this.recarregarOutrasEditaveis(job, nome);
      }
      return resposta;
    }, (campo, linha, texto) => api.consultaCelula(job, nome, campo, linha, texto));
    gradeEl.replaceWith(editavel.el);
    this.grades.push(editavel);
    this.editaveisDoJob.set(nome, editavel);
  }

  // A save or action on one editable result may change the others of the run (marks that follow each
  // other across two grids): those without edits of their own are read again. A new run started meanwhile
  // has replaced them: what comes back for the old run is dropped.
  private async recarregarOutrasEditaveis(job: string, nome: string): Promise<void> {
    const daExecucao = (outro: string, grade: GradeEditavel) => this.job === job && this.editaveisDoJob.get(outro) === grade;
    for (const [outro, grade] of [...this.editaveisDoJob]) {
      if (outro === nome || !daExecucao(outro, grade) || grade.temAlteracoes()) continue;
      try {
        const pagina = await api.resultado(job, outro, 0, 1000);
        if (daExecucao(outro, grade)) grade.carregar(pagina);
      } catch {
        // The grid keeps what it showed; its own next call says what went wrong.
      }
    }
  }

  // Each grid with edits not saved whose process asks about them: "Sim" saves (a refused save keeps the
  // screen open), "Não" drops them, "Cancelar" keeps the screen.
  private async decidirPendentes(): Promise<boolean> {
    const editaveis = [...new Set([...this.grades, this.gradePainel])].filter((g): g is GradeEditavel => g instanceof GradeEditavel);
    for (const grade of editaveis) {
      const pergunta = grade.perguntaAoFechar();
      if (!pergunta || !grade.temAlteracoes()) continue;
      const resposta = await perguntar(pergunta, ['Sim', 'Não', 'Cancelar'], 0);
      if (resposta === 1) continue;
      if (resposta !== 0 || !(await grade.salvarPendentes())) return false;
    }
    return true;
  }

  // What the panel still sends (a file on its way, the values after it) has arrived.
  async concluirEnvios(): Promise<void> {
    await Promise.all(this.entradas.map((e) => e.pronto?.() ?? Promise.resolve()));
    await this.envioParametros;
  }

  async fechar(): Promise<boolean> {
    await this.concluirEnvios();
    if (!(await this.decidirPendentes())) return false;
    const emExecucao = this.job !== null && this.executarBtn.disabled;
    if (emExecucao) {
      if (!(await confirmar('O processo está em execução. Cancelar a execução e fechar?'))) return false;
      await api.cancelarJob(this.job!).catch(() => undefined);
    }
    this.job = null;
    this.grades.forEach((g) => g.destroy());
    await this.rotas.fechar().catch(() => undefined);
    return true;
  }
}

export async function abrirProcesso(acao: string, caption: string): Promise<Vista> {
  const painel = await api.processoPorAcao(acao);
  return new VistaProcesso(painel, caption);
}
