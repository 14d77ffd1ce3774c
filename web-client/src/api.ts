// Typed calls of the server's JSON API: the session cookie goes by itself, the CSRF token on every call
// that changes something, and errors come back as ApiError with the server's message and field.

import { pedirAberturas } from './components/pedidosAbertura';

export interface Usuario {
  codigo: number;
  nome: string;
  administrador: boolean;
}
export interface Selecao {
  empresa: number | null;
  estab: number | null;
  inicio: string | null;
  fim: string | null;
}
export interface EstadoSessao {
  usuario: Usuario;
  csrf: string;
  selecao: Selecao;
  empresas: { codigo: number; nome: string }[];
}

export interface AcaoMenu {
  nome: string;
  caption: string;
  ordem: number;
  separador: boolean;
  atalho: string;
  verificaSelecao: string;
  classeAreaTrabalho: string;
  // The wizard whose step the entry opens; empty for none.
  classeWizard?: string;
  controlaDireito: boolean;
  // Run by the main form itself (a user process file): POST /api/menu/actions/{nome}.
  doFormulario?: boolean;
  acoes: AcaoMenu[];
}
export interface NoMenu {
  segmento: string;
  nome: string;
  ordem: number;
  acoes: AcaoMenu[];
  filhos: NoMenu[];
}
// A node of a work area's menu: a group (with items) or an item that opens a registered class.
export interface ItemAreaTrabalho {
  caption: string;
  classe: string;
  grupo: boolean;
  itens: ItemAreaTrabalho[];
}
// A work area's page: only what the user may open; the help link only when the installation set one.
export interface PaginaAreaTrabalho {
  classe: string;
  titulo: string;
  descricao: string;
  cor: string;
  urlAjuda?: string;
  menu: ItemAreaTrabalho;
}
export interface BotaoToolbar {
  acao?: string;
  caption: string;
  hint?: string;
  habilitado?: boolean;
  // Why the button is off.
  motivo?: string;
  visivel?: boolean;
  estilo?: string;
  nome: string;
}
export interface FormularioMenu {
  caption: string;
  toolbar: BotaoToolbar[];
  status: string[];
  menusTopo: { caption: string; visivel: boolean }[];
  menusDesabilitados: { caption: string; pai: string }[];
}
export interface RespostaMenu {
  menu: NoMenu;
  formulario: FormularioMenu | null;
}

export interface PerguntaTela {
  id: string;
  texto: string;
  // The row a delete question is about, as a person names it ("2 - Limpeza").
  registro?: string;
  tipo?: string;
  botoes: string[];
  padrao: number;
  // A text to type ("tipo": "texto"): the dialog's title and the initial text.
  titulo?: string;
  valor?: string;
  // A pick from a list ("tipo": "lista"), answered with the item's index.
  opcoes?: string[];
}

export type Valor = string | number | boolean | null;
export type Linha = Record<string, Valor>;

export interface EstadoCampo {
  habilitado: boolean;
  visivel: boolean;
  requerido: boolean;
  // The information badge the field's rules give for the current row.
  informacao?: string;
}
export interface AcaoTela {
  nome: string;
  caption: string;
  hint: string;
  atalho: string;
  habilitado: boolean;
  visivel: boolean;
  permitida: boolean;
}
export interface EstadoTela {
  classe: string;
  estado: 'inactive' | 'browse' | 'edit' | 'insert';
  registro: Linha | null;
  campos: Record<string, EstadoCampo>;
  acoes: AcaoTela[];
  alterado: boolean;
  total: number;
  posicao: number;
  alterados?: Linha;
  mensagens?: string[];
  // Figures the screen computes for its current row (a totals panel).
  cartoes?: CartaoResultado[];
}
export interface DefinicaoCampo {
  nome: string;
  caption: string;
  hint: string;
  tipo: string;
  tamanho: number;
  precisao: number;
  escala: number;
  mascara: string;
  formato: string;
  maiusculas: boolean;
  largura: number;
  grupo: string;
  controle: string;
  requerido: boolean;
  somenteLeitura: boolean;
  visivel: boolean;
  chave: boolean;
  opcoes: { caption: string; valor: Valor }[];
  // multiSelecao: on a new row, several lookup rows may be chosen at once, one row each.
  consulta: { classe: string; camposChave: string[]; camposLigacao: string[]; campoResultado: string; multiSelecao?: boolean } | null;
  // The rows' answer describes the field's codes ("descricoes"): the grid shows them in a column beside it.
  comDescricao?: boolean;
  estado: EstadoCampo | null;
  // The field shows a badge its rules give for the current row.
  comInformacao?: boolean;
  // A value the screen's module works out (a balance): shown, never typed nor sent back.
  calculado?: boolean;
  // Where the screen places the field on the web form; absent members are the form's own.
  layout?: LayoutCampo | null;
}
export interface ConteudoTela {
  // An amount column carries its places (`escala`) and may carry a display format.
  grids?: { Caption: string; campos: string[]; colunas?: ColunaConteudo[]; linhas: Linha[] }[];
}
export interface ColunaConteudo {
  nome: string;
  caption: string;
  visivel: boolean;
  escala?: number;
  formato?: string;
}
export interface LayoutCampo {
  grupoLinha?: string;
  grupoNome?: string;
  grupoColuna?: string;
  colunas?: number;
  consulta?: { classe: string; camposBusca: string[]; camposExibidos: string[]; camposChave: string[] };
}
export interface DefinicaoTela extends EstadoTela {
  caption: string;
  tabela: string;
  chave: string[];
  camposDefinicao: DefinicaoCampo[];
  paginas: string[];
  // A page added by the screen has a name (its path under details/) and a caption of its own.
  detalhes: { classe: string; camposLigacao: string[]; nome?: string; caption?: string; camposDetalhe?: string[] }[];
  // The details' captions by class, for their tabs.
  captionDetalhes?: Record<string, string>;
  // A chart: its rows may be shown as a tree of classifications.
  arvore?: { campoClassificacao: string; campoSintetico: string; valorSintetico: string } | null;
  // What the screen adds to its definition; `opcoesFiltro` are choices that change what its filter finds,
  // `cartoes` a row of cards under the field list, each opening the detail page of its name.
  // classesAcoes: an action's button look ("btn-grid-green") by its name; campoFocoAoGravar: the field the
  // focus moves to before a save.
  configExtra?: {
    opcoesFiltro?: OpcaoFiltro[];
    cartoes?: CartoesTela;
    classesAcoes?: Record<string, string>;
    campoFocoAoGravar?: string;
  } | null;
}
// The cards and the shares of the height the field list and the card row take (the cards at least the least).
export interface CartoesTela {
  itens: { nome: string; titulo: string }[];
  alturaCampos: number;
  alturaCartoes: number;
  alturaMinimaCartoes: number;
}
// A choice of the screen's filter line: the screen's method `metodo` takes {[nome]: valor}.
export interface OpcaoFiltro {
  nome: string;
  caption: string;
  hint: string;
  metodo: string;
  itens: { caption: string; valor: Valor }[];
  valor: Valor;
}
// The sums of the whole query (not of a page), exact decimals as text; a nature split for the D = C check.
export interface Totais {
  somas: Record<string, string>;
  natureza: { campo: string; debito: string; credito: string; diferenca: string } | null;
}
export interface PaginaLinhas {
  total: number;
  offset: number;
  linhas: Linha[];
  totais?: Totais | null;
  // A screen's link fields' descriptions of the page's codes, by field and the JSON array of the row's link
  // fields' values ({"CONTACTB": {"[1,5]": "Caixa"}}).
  descricoes?: Record<string, Record<string, string>>;
}
export interface PaginaConsulta extends PaginaLinhas {
  classe: string;
  camposChave: string[];
  campoResultado: string;
  campos: CampoResultado[];
  // Per row: whether the field may take it (a synthetic account is shown, not offered).
  escolhiveis?: boolean[];
  // The columns the lookup itself shows, when it names them.
  camposExibidos?: string[];
}

export interface ItemPainel {
  alias: string;
  caption: string;
  hint: string;
  tipo: string;
  valor: string;
  lista: { caption: string; valor: string; titulo?: string }[];
  requerido: boolean;
  visivel: boolean;
  habilitado: boolean;
  grupo: { nome: string; linha: number; coluna: number };
  posicao: number;
  tamanho: number;
  mascara?: string;
  filtroArquivo?: string;
}
export interface CampoResultado {
  nome: string;
  caption: string;
  tipo: string;
  // Display format ("#,##0.00D;#,##0.00C") and the field whose value gives the row's nature.
  formato?: string;
  campoNatureza?: string;
  visivel?: boolean;
  // A coded field's values and their captions, shown instead of the codes.
  opcoes?: { caption: string; valor: string }[];
  // The register the field's codes come from, when it has a description.
  consulta?: { classe: string; campoResultado: string };
  // The page describes the field's codes ("descricoes", keyed by the values of `ligacao`, the code last):
  // the grid shows them in a column beside it.
  comDescricao?: boolean;
  ligacao?: string[];
}
export interface Painel {
  caption: string;
  classe: string;
  itens: ItemPainel[];
  resultados: { nome: string; campos: CampoResultado[] }[];
  // The actions on a result row (buttons, double click).
  acoesResultado?: AcaoResultado[];
  // The process's own actions, beside its run button.
  acoesPainel?: AcaoResultado[];
  // The rows the panel itself edits (a transaction's entries under its header), saved by the process.
  grade?: PaginaResultado | null;
  // The process shows its results as it opens (a monitor): the panel starts its run when shown.
  executaAoAbrir?: boolean;
}
export interface PerguntaJob {
  tipo: 'botoes' | 'texto' | 'lista' | 'arquivo';
  id?: string;
  texto?: string;
  titulo?: string;
  dialogo?: string;
  botoes?: string[];
  opcoes?: string[];
  padrao?: number;
  valor?: string;
}
export interface EventoJob {
  numero: number;
  tipo: string;
  posicao?: number;
  total?: number;
  texto?: string;
  titulo?: string;
  dialogo?: string;
  estado?: string;
}
export interface NoMensagem {
  tipo: number;
  texto: string;
  falhou?: boolean;
  filhos: NoMensagem[];
}
export interface ResumoJob {
  id: string;
  classe: string;
  estado: 'aguardando' | 'executando' | 'aguardandoResposta' | 'concluido' | 'falhou' | 'cancelado';
  ultimoEvento: number;
  mensagens: { temErro: boolean; nos: NoMensagem[] } | null;
  pergunta: { numero: number; pergunta: PerguntaJob } | null;
  arquivos: { id: string; nome: string; tipoConteudo: string }[];
  eventos?: EventoJob[];
  // Once ended: the results the process made beside its declared ones (one per company of a consultation),
  // read through the same result routes by their id.
  resultadosPublicados?: ResultadoPublicado[];
  // Once ended well: what the run asked the client to open (the same requests at every read).
  abrir?: PedidoAbertura[];
}
export interface ResultadoPublicado {
  id: string;
  caption: string;
  linhas: number;
  // The declared result whose row actions its rows take; empty for none.
  acoesDe?: string;
}
// A result the user edits: the fields it opens, whether rows may be added or marked deleted, its actions and
// each row's style (0 unchanged, 1 changed, 2 new, 3 deleted).
export interface EdicaoResultado {
  editaveis: string[];
  inserir: boolean;
  excluir: boolean;
  // 'grade': an action over the whole grid, sent with the rows changed so far, as the save is.
  // "arquivo": the picker's filter of a row action that reads a file the user picks.
  acoes: { nome: string; caption: string; tipo: 'salvar' | 'excluir' | 'excluirTodas' | 'grade'; habilitada?: boolean; arquivo?: string }[];
  estilos: Valor[];
  // Asked with "Sim", "Não" and "Cancelar" when the screen closes with edits not saved.
  perguntaFechar?: string;
  // The editable fields whose values are picked in a lookup.
  consultas?: string[];
  // The decimal places each editable amount keeps: more are refused, never rounded.
  escalas?: Record<string, number>;
  // Rows that total others: an amount typed on a row whose parent (`pais`, one per row of the page) is another
  // row's `chave` is added to that row's at once, and so on up; a row others total into is not typed on.
  totalizacao?: { chave: string; pais: Valor[] };
}
// A sum over the result's rows shown above its grid.
export interface CartaoResultado {
  nome: string;
  titulo: string;
  // Empty for a card that is only its caption.
  valor: string;
  formato: string;
  cor: string;
}
// Cards that pick the rows a result's grid shows: those whose value (`valores`, one per row of the page)
// is the card's.
export interface CartoesFiltro {
  titulo: string;
  cartoes: { nome: string; titulo: string; valor: string }[];
  valores: string[];
}
export interface PaginaResultado {
  campos: CampoResultado[];
  linhas: Valor[][];
  total: number;
  offset: number;
  totais?: Totais | null;
  edicao?: EdicaoResultado;
  cartoes?: CartaoResultado[];
  cartoesFiltro?: CartoesFiltro;
  // A statement's heading bands when the run published a document (PDF and laid-out XLSX downloads).
  documento?: { bandas: string[] };
  // The header bands of a published result's grid when it has no document.
  bandas?: string[];
  // A panel's grid: its result screen's rules for the rows (the analytic entry form's, say).
  tela?: RegrasTelaGrade;
  // Per row of the page, what its result screen refuses it (an edit, say); null: nothing.
  regrasLinha?: (RegrasLinha | null)[];
  // Per row of the page, the shared row style its result screen names ("Alerta", say); null: none.
  estilos?: (string | null)[];
  // The link fields' descriptions of the page's codes, as a screen's rows carry them.
  descricoes?: Record<string, Record<string, string>>;
}
export interface RegrasLinha {
  editavel?: boolean;
  focavel?: boolean;
  expandivel?: boolean;
}
// When rows may be added to a panel's grid and what a new one starts with: `acrescentar` false refuses new
// rows once the grid holds saved ones; `campoValor` starts a new row with `valorNovaLinha`.
export interface RegrasTelaGrade {
  tipo?: string;
  acrescentar?: boolean;
  campoValor?: string;
  valorNovaLinha?: string;
}
// A row sent to an editable result's save: a changed one by position, or a new one.
export type LinhaEditada = { linha: number; valores?: Record<string, Valor>; excluir?: boolean } | { nova: true; valores: Record<string, Valor> };
// The cell a row action works on: the row's position in the result (null: a row not saved yet) and its column.
export interface CelulaSelecionada {
  linha: number | null;
  campo: string | null;
  // The saved rows a filter of the grid leaves in view, by their positions: a whole-grid action ("Marcar
  // todos") reaches only them. Absent: no filter, every row.
  filtradas?: number[];
}
export interface RespostaSalvarResultado {
  executada: boolean;
  pagina: PaginaResultado;
  painel: Painel;
  abrir?: PedidoAbertura[];
  // What the save told the user (a transaction left with a difference).
  mensagens?: string[];
  // After a whole-grid action: the row it left the cursor on (a search's find).
  linhaAtual?: number | null;
  // The process's message tree as a row action left it (the audit's finding), when the action changed it.
  arvoreMensagens?: { temErro: boolean; nos: NoMensagem[] };
  // A file the save or the action made for the user to take.
  arquivo?: { id: string; nome: string };
}

export class ApiError extends Error {
  constructor(
    readonly status: number,
    message: string,
    readonly field?: string,
    readonly param?: string,
    readonly question?: PerguntaTela,
    readonly cancelled = false,
    // Every process item a run was refused on (required items left empty), the first one being `param`.
    readonly params: { param: string; message: string }[] = [],
    // Every field the server refused at once (the missing required ones), `field` among them.
    readonly fields: { field: string; message: string }[] = [],
    // The position of the result row a refusal speaks of (an editable result's save).
    readonly linha?: number,
    // What a cancelled call still asked to open (the user was sent to another screen).
    readonly abrir: PedidoAbertura[] = [],
  ) {
    super(message);
  }
}

let csrf = '';
let aoPerderSessao: () => void = () => {};

export function definirCsrf(token: string): void {
  csrf = token;
}
export function quandoSessaoPerdida(f: () => void): void {
  aoPerderSessao = f;
}

async function chamar<T>(metodo: string, caminho: string, corpo?: unknown, cabecalhos: Record<string, string> = {}): Promise<T> {
  const headers: Record<string, string> = { Accept: 'application/json', ...cabecalhos };
  let body: BodyInit | undefined;
  if (corpo instanceof Blob) {
    body = corpo;
  } else if (corpo !== undefined) {
    headers['Content-Type'] = 'application/json';
    body = JSON.stringify(corpo);
  }
  if (metodo !== 'GET' && csrf) headers['X-CSRF-Token'] = csrf;
  const resposta = await fetch(caminho, { method: metodo, headers, body, credentials: 'same-origin' });
  const texto = await resposta.text();
  let json: any = null;
  try {
    json = texto ? JSON.parse(texto) : null;
  } catch {
    json = null;
  }
  if (!resposta.ok) {
    const mensagem = json?.message ?? `Erro ${resposta.status}`;
    if (resposta.status === 401 && caminho !== '/api/login') aoPerderSessao();
    throw new ApiError(
      resposta.status,
      mensagem,
      json?.field,
      json?.param,
      json?.question,
      json?.cancelled === true,
      Array.isArray(json?.params) ? json.params : [],
      Array.isArray(json?.fields) ? json.fields : [],
      typeof json?.linha === 'number' ? json.linha : undefined,
      Array.isArray(json?.abrir) ? json.abrir : [],
    );
  }
  return json as T;
}

const q = encodeURIComponent;

export function consulta(parametros: Record<string, string | number | undefined>): string {
  const partes = Object.entries(parametros)
    .filter(([, v]) => v !== undefined && v !== '')
    .map(([k, v]) => `${q(k)}=${q(String(v))}`);
  return partes.length ? `?${partes.join('&')}` : '';
}

// What a panel action answers: the panel as the action left it, and what it asks the client to open.
export interface RespostaAcaoPainel {
  executada: boolean;
  painel: Painel;
  abrir?: PedidoAbertura[];
  mensagens?: string[];
}

export const api = {
  login: (login: string, senha: string) => chamar<EstadoSessao>('POST', '/api/login', { login, senha }),
  sessao: () => chamar<EstadoSessao>('GET', '/api/session'),
  logout: () => chamar<unknown>('POST', '/api/logout', {}),
  selecao: (s: Partial<Selecao>) => chamar<EstadoSessao>('PUT', '/api/selection', s),
  estabelecimentos: (empresa: number) =>
    chamar<{ estabelecimentos: { codigo: number; nome: string }[] }>('GET', `/api/selection/establishments${consulta({ empresa: String(empresa) })}`),
  menu: () => chamar<RespostaMenu>('GET', '/api/menu'),
  areaTrabalho: (classe: string) => chamar<PaginaAreaTrabalho>('GET', `/api/workareas/${q(classe)}`),
  acaoMenu: (nome: string) => chamar<{ executada: boolean; abrir?: PedidoAbertura[] }>('POST', `/api/menu/actions/${q(nome)}`, {}),

  telaPorAcao: (acao: string) => chamar<DefinicaoTela>('GET', `/api/screens${consulta({ acao })}`),
  processoPorAcao: (acao: string) => chamar<Painel>('GET', `/api/processes${consulta({ acao })}`),
  parametros: (classe: string, valores: Record<string, string>) =>
    chamar<Painel>('PUT', `/api/processes/${q(classe)}/params`, valores),
  acaoPainel: (classe: string, acao: string, params: Record<string, string>, respostas?: Respostas, linha?: number | null) =>
    chamar<RespostaAcaoPainel>('POST', `/api/processes/${q(classe)}/actions/${q(acao)}`, {
      params,
      ...(respostas ? { respostas } : {}),
      ...(linha !== undefined && linha !== null ? { linha } : {}),
    }),
  // A page of a panel item's lookup, narrowed by a text typed.
  consultaItem: (classe: string, alias: string, texto: string) =>
    chamar<PaginaConsulta>('GET', `/api/processes/${q(classe)}/lookup/${q(alias)}${consulta({ texto })}`),
  salvarGradePainel: (classe: string, linhas: LinhaEditada[], respostas?: Respostas) =>
    chamar<RespostaSalvarResultado>('POST', `/api/processes/${q(classe)}/grid/save`, { linhas, respostas }),
  executar: (classe: string, params: Record<string, string>) =>
    chamar<{ job: string }>('POST', `/api/processes/${q(classe)}/run`, { params }),
  // With `aguardar` (ms) the server answers once the run ends or asks, or that time has passed.
  job: (id: string, apos: number, aguardar?: number) => chamar<ResumoJob>('GET', `/api/jobs/${q(id)}${consulta({ apos, aguardar })}`),
  responder: (id: string, pergunta: number, resposta: number | string | null) =>
    chamar<ResumoJob>('POST', `/api/jobs/${q(id)}/answer`, { pergunta, resposta }),
  cancelarJob: (id: string) => chamar<ResumoJob>('POST', `/api/jobs/${q(id)}/cancel`, {}),
  resultado: (id: string, componente: string, offset: number, limit: number) =>
    chamar<PaginaResultado>('GET', `/api/jobs/${q(id)}/results/${q(componente)}${consulta({ offset, limit })}`),
  // Without `acao` the grid's save runs; with it, one of the grid's whole-grid actions.
  // A row action (`acao`) runs on the cell the user selected: `selecao` names its row and column.
  salvarResultado: (id: string, componente: string, linhas: LinhaEditada[], respostas?: Respostas, acao?: string, selecao?: CelulaSelecionada, arquivo?: string) =>
    chamar<RespostaSalvarResultado>('POST', `/api/jobs/${q(id)}/results/${q(componente)}/save`, { linhas, respostas, acao, linhaAtual: selecao?.linha ?? undefined, campoAtual: selecao?.campo ?? undefined, linhasFiltradas: selecao?.filtradas, arquivo }),
  consultaCelula: (id: string, componente: string, campo: string, linha: number, texto: string) =>
    chamar<PaginaConsulta>('GET', `/api/jobs/${q(id)}/results/${q(componente)}/lookup/${q(campo)}${consulta({ linha, texto })}`),
  exportarUrl: (id: string, componente: string, formato: 'csv' | 'xlsx' | 'pdf', titulo: string) =>
    `/api/jobs/${q(id)}/results/${q(componente)}/export${consulta({ formato, titulo })}`,
  arquivoUrl: (id: string) => `/api/files/${q(id)}`,
  enviarArquivo: (arquivo: File) =>
    chamar<{ id: string }>('POST', '/api/files', arquivo, { 'X-File-Name': q(arquivo.name) }),
};

// The calls on one maintenance screen (or one of its details), by its path under /api/screens/.
export class ApiTela {
  // A screen opened for another screen lives under a tag of its own, sent with every call.
  constructor(
    readonly base: string,
    readonly tag = '',
  ) {}

  static deClasse(classe: string, tag = ''): ApiTela {
    return new ApiTela(`/api/screens/${q(classe)}`, tag);
  }
  detalhe(classe: string): ApiTela {
    return new ApiTela(`${this.base}/details/${q(classe)}`, this.tag);
  }
  private get t(): string {
    return consulta({ tag: this.tag });
  }

  definicao = () => chamar<DefinicaoTela>('GET', `${this.base}${this.t}`);
  // A read may ask (leaving a row the screen needs completed); the answers go in the query.
  linhas = (parametros: Record<string, string | number | undefined>, respostas?: Respostas) =>
    chamar<PaginaLinhas>('GET', `${this.base}/rows${consulta({ ...parametros, tag: this.tag, respostas: respostas ? JSON.stringify(respostas) : undefined })}`);
  // The field states on the row of `chave`, read apart from the screen's own rows.
  estados = (chave: Linha) =>
    chamar<{ campos: Record<string, EstadoCampo> }>('GET', `${this.base}/state${consulta({ chave: JSON.stringify(chave), tag: this.tag })}`);
  incluir = (respostas?: Respostas) => chamar<EstadoTela>('POST', `${this.base}/insert${this.t}`, { respostas });
  alterar = (chave: Linha, respostas?: Respostas) =>
    chamar<EstadoTela>('POST', `${this.base}/edit${this.t}`, { chave, respostas });
  campo = (campo: string, valor: Valor, respostas?: Respostas) =>
    chamar<EstadoTela>('PUT', `${this.base}/fields/${q(campo)}${this.t}`, { valor, respostas });
  gravar = (respostas?: Respostas) => chamar<EstadoTela>('POST', `${this.base}/post${this.t}`, { respostas });
  cancelar = (respostas?: Respostas) => chamar<EstadoTela>('POST', `${this.base}/cancel${this.t}`, { respostas });
  excluir = (chave: Linha, respostas?: Respostas) =>
    chamar<EstadoTela>('DELETE', `${this.base}/rows${this.t}`, { chave, respostas });
  // On the row of `chave` when given (the row picked in the grid), else on the screen's current row.
  acao = (nome: string, respostas?: Respostas, chave?: Linha) =>
    chamar<EstadoTela>('POST', `${this.base}/actions/${q(nome)}${this.t}`, { respostas, chave });
  consultar = (campo: string, texto: string) =>
    chamar<PaginaConsulta>('GET', `${this.base}/lookup/${q(campo)}${consulta({ texto, tag: this.tag })}`);
  // Every row the field's lookup finds for the text, as a file named after the lookup.
  exportarConsultaUrl = (campo: string, formato: 'csv' | 'xlsx', texto: string) =>
    `${this.base}/lookup/${q(campo)}/export${consulta({ texto, formato, tag: this.tag })}`;
  fechar = () => chamar<unknown>('DELETE', `${this.base}${this.t}`);
  // A method of the screen called by name with its arguments.
  metodo = (nome: string, argumentos: Record<string, Valor>) =>
    chamar<{ resultado: unknown }>('POST', `${this.base}/methods/${q(nome)}${this.t}`, argumentos);
  // The grids the screen serves beside its rows (the entry screen's last entries and differences).
  conteudo = () => chamar<ConteudoTela>('GET', `${this.base}/content${this.t}`);
  // The grid's rows with its filter and order as a file; the server names it after the screen.
  exportarUrl = (formato: 'csv' | 'xlsx', parametros: Record<string, string>) =>
    `${this.base}/export${consulta({ ...parametros, formato, tag: this.tag })}`;
}

export type Respostas = Record<string, number | string>;

// Runs a screen call; when the server asks a question (409 with "question"), asks the user and sends the
// same call again with every answer so far. Null when the user closes the question without answering or
// the answer cancels the operation; a cancelled call may still send the user to another screen.
export async function comPerguntas<T>(
  chamada: (respostas?: Respostas) => Promise<T>,
  perguntar: (p: PerguntaTela) => Promise<number | string | null>,
): Promise<T | null> {
  const respostas: Respostas = {};
  for (;;) {
    try {
      return await chamada(Object.keys(respostas).length ? respostas : undefined);
    } catch (e) {
      if (e instanceof ApiError && e.cancelled) {
        pedirAberturas(e.abrir);
        return null;
      }
      if (!(e instanceof ApiError) || e.status !== 409 || !e.question) throw e;
      const botao = await perguntar(e.question);
      if (botao === null) return null;
      respostas[e.question.id] = botao;
    }
  }
}

// A row's value by field name, ignoring case (definitions and rows may spell names differently).
export function valorDe(linha: Linha, nome: string): Valor {
  if (nome in linha) return linha[nome];
  const chave = Object.keys(linha).find((k) => k.toLowerCase() === nome.toLowerCase());
  return chave === undefined ? null : linha[chave];
}

// ---- What a call asks the client to open (a screen from an action, an entry from a result row) ----

export interface AcaoResultado {
  nome: string;
  caption: string;
  hint: string;
  atalho: string;
  habilitado: boolean;
  // Only on the rows of this result; absent: on every result.
  resultado?: string;
  // A panel action that first lets the user choose this item's value in its lookup.
  consulta?: string;
}
// The actions of a result's rows.
export function acoesDoResultado(acoes: AcaoResultado[], resultado: string): AcaoResultado[] {
  return acoes.filter((a) => !a.resultado || a.resultado.toLowerCase() === resultado.toLowerCase());
}
// A request of "abrir": opened by its id alone.
export interface PedidoAbertura {
  id: string;
  tipo: 'tela' | 'processo';
  caption: string;
}
export interface TelaAberta extends DefinicaoTela {
  id: string;
  tipo: 'tela';
  tag: string;
  // The screen's last step waits for its rows to be read: call mostrada then.
  avisarMostrada: boolean;
}
export interface ProcessoAberto extends Painel {
  id: string;
  tipo: 'processo';
  acoesResultado: AcaoResultado[];
  resultados: { nome: string; campos: CampoResultado[]; pagina: PaginaResultado }[];
  // Opened for the user to fill and run, as from the menu; otherwise shown as computed.
  executavel?: boolean;
}
export interface RespostaAcaoResultado {
  executada: boolean;
  abrir?: PedidoAbertura[];
  processo?: ProcessoAberto;
}

// Where a process panel's own calls go: the session's process of the class (opened from the menu), or a
// process opened for the user from another screen, kept under its opening's id until the tab closes.
export interface RotasPainel {
  executar(valores: Record<string, string>): Promise<{ job: string }>;
  parametros(valores: Record<string, string>): Promise<Painel>;
  acaoPainel(acao: string, params: Record<string, string>, respostas?: Respostas, linha?: number | null): Promise<RespostaAcaoPainel>;
  consultaItem(alias: string, texto: string): Promise<PaginaConsulta>;
  salvarGradePainel(linhas: LinhaEditada[], respostas?: Respostas): Promise<RespostaSalvarResultado>;
  fechar(): Promise<unknown>;
}

export function rotasDaClasse(classe: string): RotasPainel {
  return {
    executar: (valores) => api.executar(classe, valores),
    parametros: (valores) => api.parametros(classe, valores),
    acaoPainel: (acao, params, respostas, linha) => api.acaoPainel(classe, acao, params, respostas, linha),
    consultaItem: (alias, texto) => api.consultaItem(classe, alias, texto),
    salvarGradePainel: (linhas, respostas) => api.salvarGradePainel(classe, linhas, respostas),
    fechar: async () => undefined,
  };
}

export function rotasDaAbertura(id: string): RotasPainel {
  const base = `/api/openings/${q(id)}`;
  return {
    executar: (params) => chamar<{ job: string }>('POST', `${base}/job`, { params }),
    parametros: (valores) => chamar<Painel>('PUT', `${base}/params`, valores),
    acaoPainel: (acao, params, respostas, linha) =>
      chamar<RespostaAcaoPainel>('POST', `${base}/panel/actions/${q(acao)}`, {
        params,
        ...(respostas ? { respostas } : {}),
        ...(linha !== undefined && linha !== null ? { linha } : {}),
      }),
    consultaItem: (alias, texto) => chamar<PaginaConsulta>('GET', `${base}/lookup/${q(alias)}${consulta({ texto })}`),
    salvarGradePainel: (linhas, respostas) => chamar<RespostaSalvarResultado>('POST', `${base}/grid/save`, { linhas, respostas }),
    fechar: () => apiAberturas.fechar(id),
  };
}

export const apiAberturas = {
  abrir: (id: string) => chamar<TelaAberta | ProcessoAberto>('GET', `/api/openings/${q(id)}`),
  mostrada: (id: string, respostas?: Respostas) => chamar<DefinicaoTela>('POST', `/api/openings/${q(id)}/shown`, { respostas }),
  executar: (id: string) => chamar<ProcessoAberto>('POST', `/api/openings/${q(id)}/run`, {}),
  // The statement documents the opened process published for the result.
  documentoUrl: (id: string, componente: string, formato: 'xlsx' | 'pdf', titulo: string) =>
    `/api/openings/${q(id)}/results/${q(componente)}/export${consulta({ formato, titulo })}`,
  acao: (id: string, acao: string, resultado: string, linha: number, respostas?: Respostas) =>
    chamar<RespostaAcaoResultado>('POST', `/api/openings/${q(id)}/actions/${q(acao)}`, { resultado, linha, respostas }),
  salvarResultado: (id: string, componente: string, linhas: LinhaEditada[], respostas?: Respostas, acao?: string, selecao?: CelulaSelecionada, arquivo?: string) =>
    chamar<RespostaSalvarResultado>('POST', `/api/openings/${q(id)}/results/${q(componente)}/save`, { linhas, respostas, acao, linhaAtual: selecao?.linha ?? undefined, campoAtual: selecao?.campo ?? undefined, linhasFiltradas: selecao?.filtradas, arquivo }),
  consultaCelula: (id: string, componente: string, campo: string, linha: number, texto: string) =>
    chamar<PaginaConsulta>('GET', `/api/openings/${q(id)}/results/${q(componente)}/lookup/${q(campo)}${consulta({ linha, texto })}`),
  acaoJob: (job: string, acao: string, resultado: string, linha: number, respostas?: Respostas) =>
    chamar<RespostaAcaoResultado>('POST', `/api/jobs/${q(job)}/actions/${q(acao)}`, { resultado, linha, respostas }),
  fechar: (id: string) => chamar<unknown>('DELETE', `/api/openings/${q(id)}`),
};

// A wizard's active step: a screen under its own tag, or a process reached through its opening's id.
export type PassoAssistente = (DefinicaoTela & { tipo: 'tela'; tag: string }) | (Painel & { tipo: 'processo'; id: string });
export interface Assistente {
  classe: string;
  caption: string;
  // Shown above the steps when not empty.
  titulo: string;
  passos: { caption: string; tipo: 'tela' | 'processo' }[];
  ativo: number;
  passo: PassoAssistente;
  // The last step was left: nothing further to show.
  concluido?: boolean;
}

export const apiAssistentes = {
  abrirPorAcao: (acao: string) => chamar<Assistente>('GET', `/api/wizards${consulta({ acao })}`),
  passoAtivo: (classe: string) => chamar<Assistente>('GET', `/api/wizards/${q(classe)}/step`),
  avancar: (classe: string, respostas?: Respostas) => chamar<Assistente>('POST', `/api/wizards/${q(classe)}/next`, { respostas }),
  voltar: (classe: string) => chamar<Assistente>('POST', `/api/wizards/${q(classe)}/back`, {}),
  // The wizard's close question answered with `respostas`; "fechado" false when the user chose to stay.
  fechar: (classe: string, respostas?: Respostas) =>
    chamar<{ fechado?: boolean }>('DELETE', `/api/wizards/${q(classe)}`, { respostas }),
};
