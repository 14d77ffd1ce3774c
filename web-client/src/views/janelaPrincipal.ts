// The main window: title and selection bar, the menu bar, the toolbar, the open screens as tabs and the
// status bar panels.

import { api, ApiError, type AcaoMenu, type EstadoSessao, type RespostaMenu } from '../api';
import { mostrarAjudaTeclas } from '../components/ajudaTeclas';
import { BarraMenu } from '../components/barraMenu';
import { mensagemDeErro, mostrarErro } from '../components/dialogo';
import { h } from '../dom';
import { acoesDoMenu, atalhoConfere, montarMenus } from '../modeloMenu';
import { EVENTO_ABERTURA, type EventoAbertura } from '../components/pedidosAbertura';
import { abasGuardadas, escreverEndereco, guardarAbas, lerEndereco, type EnderecoVista, type FiltroGrade } from '../components/enderecoVista';
import { dialogoSelecao } from './selecao';
import {
  abrirAreaTrabalho,
  abrirAssistente,
  abrirPedidos,
  abrirProcesso,
  abrirTela,
  EVENTO_FECHAR_VISTA,
  EVENTO_FILTRO_TELA,
} from './vistasSobDemanda';

export interface Vista {
  el: HTMLElement;
  titulo: string;
  fechar(): Promise<boolean>;
  // The filter the view's rows are under, as its own line tells it; absent or '' for none.
  textoFiltro?(): string;
  // The grid filter its address keeps, and setting it again.
  filtroGrade?(): FiltroGrade;
  aplicarFiltro?(filtro: FiltroGrade): void;
}

const SEM_FILTRO = 'Não há filtros ativos';

interface Aba {
  chave: string;
  vista: Vista;
  botao: HTMLButtonElement;
  // The menu action that opened it: what its address reopens. Views an action asked for have none.
  acao?: string;
}

const formatarData = (iso: string | null) => (iso ? iso.split('-').reverse().join('/') : '');

export class JanelaPrincipal {
  private readonly raiz: HTMLElement;
  private barra: BarraMenu | null = null;
  private acoes = new Map<string, AcaoMenu>();
  private readonly cabecalho = h('header', { class: 'cabecalho' });
  private readonly areaMenu = h('div', { class: 'area-menu' });
  private leiturasMenu = 0;
  private readonly toolbar = h('div', { class: 'toolbar', role: 'toolbar', 'aria-label': 'Barra de ferramentas' });
  private readonly abasEl = h('div', { class: 'abas', role: 'tablist', 'aria-label': 'Janelas abertas' });
  private readonly conteudo = h('main', { class: 'area-trabalho', id: 'area-trabalho' });
  private readonly status = h('footer', { class: 'barra-status', role: 'status' });
  private abas: Aba[] = [];
  private ativa: Aba | null = null;
  // The status bar's texts as the server gave them: the filter panel adds the active view's filter.
  private textosStatus: string[] = [];

  constructor(
    raiz: HTMLElement,
    private sessao: EstadoSessao,
    private readonly aoSair: () => void,
  ) {
    this.raiz = raiz;
    raiz.replaceChildren(
      h('div', { class: 'janela' }, this.cabecalho, this.areaMenu, this.toolbar, this.abasEl, this.conteudo, this.status),
    );
    document.addEventListener('keydown', this.teclaGlobal);
    document.addEventListener(EVENTO_ABERTURA, this.abrirPedidos);
    this.conteudo.addEventListener('registro-gravado', () => void this.recarregarMenu().catch(() => {}));
    this.conteudo.addEventListener(EVENTO_FILTRO_TELA, () => {
      this.desenharStatus();
      this.atualizarEndereco();
    });
    window.addEventListener('hashchange', this.abrirEndereco);
    // A process that ran or whose own action ran may have changed the working period or the entry filter.
    this.conteudo.addEventListener('estado-alterado', () => void this.recarregarMenu().catch(() => {}));
    // A view that ended its work (a wizard concluded) closes its tab.
    this.conteudo.addEventListener(EVENTO_FECHAR_VISTA, (ev) => {
      const aba = this.abas.find((a) => a.vista.el === ev.target);
      if (aba) void this.fecharAba(aba);
    });
  }

  async iniciar(): Promise<void> {
    // Read before anything opens or closes, which rewrites both.
    const pedido = lerEndereco(location.hash);
    const recarga = (performance.getEntriesByType('navigation')[0] as PerformanceNavigationTiming | undefined)?.type === 'reload';
    const guardadas = recarga ? abasGuardadas() : [];
    this.desenharCabecalho();
    await this.recarregarMenu();
    this.mostrarVazio();
    this.areaMenu.querySelector<HTMLElement>('[role="menuitem"]')?.focus();
    await this.restaurarAbas(pedido, guardadas);
  }

  // After a reload the screens open before come back; an address names a screen to show, with its company,
  // period and filter. A new visit starts with no screen open.
  private async restaurarAbas(pedido: EnderecoVista | null, guardadas: EnderecoVista[]): Promise<void> {
    if (pedido) await this.selecionarDoEndereco(pedido);
    for (const aba of guardadas) if (aba.acao.toLowerCase() !== pedido?.acao.toLowerCase()) await this.abrirAcao(aba.acao, aba.filtro);
    if (pedido) await this.abrirAcao(pedido.acao, pedido.filtro);
    this.atualizarEndereco();
  }

  private abrirEndereco = () => {
    const pedido = lerEndereco(location.hash);
    if (pedido) void this.selecionarDoEndereco(pedido).then(() => this.abrirAcao(pedido.acao, pedido.filtro));
  };

  private async selecionarDoEndereco(pedido: EnderecoVista): Promise<void> {
    const s = this.sessao.selecao;
    const mudanca: Record<string, unknown> = {};
    if (pedido.empresa && pedido.empresa !== s.empresa) mudanca.empresa = pedido.empresa;
    if (pedido.inicio && pedido.inicio !== s.inicio) mudanca.inicio = pedido.inicio;
    if (pedido.fim && pedido.fim !== s.fim) mudanca.fim = pedido.fim;
    if (!Object.keys(mudanca).length) return;
    try {
      this.sessao = await api.selecao(mudanca);
    } catch (e) {
      await mostrarErro(mensagemDeErro(e));
      return;
    }
    this.desenharCabecalho();
    await this.recarregarMenu();
  }

  // The address bar names the screen shown; the open screens are kept for a reload.
  private atualizarEndereco(): void {
    guardarAbas(this.abas.flatMap((a) => (a.acao ? [{ acao: a.acao, filtro: a.vista.filtroGrade?.() }] : [])));
    const aba = this.ativa;
    const s = this.sessao.selecao;
    const endereco = aba?.acao
      ? escreverEndereco({ acao: aba.acao, empresa: s.empresa ?? undefined, inicio: s.inicio ?? undefined, fim: s.fim ?? undefined, filtro: aba.vista.filtroGrade?.() })
      : '';
    if (endereco !== location.hash) history.replaceState(null, '', endereco || `${location.pathname}${location.search}`);
  }

  private teclaGlobal = (ev: KeyboardEvent) => {
    if (!this.raiz.isConnected || document.querySelector('.fundo-dialogo')) return;
    if (this.barra?.tratarAlt(ev)) return;
    if (ev.key === 'F1' && !ev.ctrlKey && !ev.altKey && !ev.shiftKey) {
      ev.preventDefault();
      void mostrarAjudaTeclas(this.acoes.values());
      return;
    }
    if (!ev.ctrlKey && !ev.altKey && !/^F\d+$/.test(ev.key)) return;
    for (const acao of this.acoes.values()) {
      if (acao.atalho && atalhoConfere(acao.atalho, ev)) {
        ev.preventDefault();
        void this.abrirAcao(acao.nome);
        return;
      }
    }
  };

  private desenharCabecalho(): void {
    const s = this.sessao.selecao;
    const empresa = this.sessao.empresas.find((e) => e.codigo === s.empresa);
    const resumo = [
      empresa ? `Empresa: ${empresa.codigo} - ${empresa.nome}` : 'Nenhuma empresa selecionada',
      s.estab ? `Estab.: ${s.estab}` : '',
      `Período: ${formatarData(s.inicio)} a ${formatarData(s.fim)}`,
    ]
      .filter(Boolean)
      .join(' · ');
    this.cabecalho.replaceChildren(
      h('span', { class: 'titulo-app', id: 'titulo-app' }, document.title),
      h('span', { class: 'resumo-selecao', id: 'resumo-selecao' }, resumo),
      h('button', { type: 'button', id: 'botao-selecao', onclick: () => this.trocarSelecao() }, 'Alterar seleção…'),
      h('button', { type: 'button', id: 'botao-teclas', title: 'Teclas de atalho (F1)', onclick: () => void mostrarAjudaTeclas(this.acoes.values()) }, 'Teclas'),
      h('span', { class: 'usuario' }, this.sessao.usuario.nome),
      h('button', { type: 'button', id: 'botao-sair', onclick: () => this.sair() }, 'Sair'),
    );
  }

  // While the menu is read again the menu area says it is busy: the new bar replaces the old one, closing a
  // menu open on it.
  private async recarregarMenu(): Promise<void> {
    this.leiturasMenu += 1;
    this.areaMenu.setAttribute('aria-busy', 'true');
    try {
      await this.lerMenu();
    } finally {
      this.leiturasMenu -= 1;
      if (!this.leiturasMenu) this.areaMenu.removeAttribute('aria-busy');
    }
  }

  private async lerMenu(): Promise<void> {
    const resposta: RespostaMenu = await api.menu();
    const form = resposta.formulario;
    if (form?.caption) document.title = form.caption;
    (this.cabecalho.querySelector('#titulo-app') as HTMLElement).textContent = document.title;
    this.acoes = acoesDoMenu(resposta.menu);
    this.barra?.descartar();
    this.barra = new BarraMenu(montarMenus(resposta.menu, form), (acao) => void this.abrirAcao(acao));
    this.areaMenu.replaceChildren(this.barra.el);
    this.desenharToolbar(form?.toolbar ?? []);
    this.textosStatus = form?.status ?? [];
    this.desenharStatus();
  }

  // The entry filter's panel (the server's "Filtro: ..." or "Não há filtros ativos") also tells the filter of
  // the screen shown, in the words of the screen's own line: the two never disagree.
  private desenharStatus(): void {
    const daVista = this.ativa?.vista.textoFiltro?.() ?? '';
    const textos = this.textosStatus.map((t) => {
      if (!daVista || (t !== SEM_FILTRO && !t.startsWith('Filtro:'))) return t;
      return t === SEM_FILTRO ? daVista : `${t} · ${daVista}`;
    });
    this.status.replaceChildren(...textos.map((t, i) => h('span', { class: `painel-status p${i}`, title: t }, t)));
  }

  private desenharToolbar(botoes: NonNullable<RespostaMenu['formulario']>['toolbar']): void {
    this.toolbar.replaceChildren();
    for (const b of botoes) {
      if (b.visivel === false) continue;
      if (b.estilo === 'grupo' && this.toolbar.children.length) this.toolbar.append(h('span', { class: 'separador-toolbar', role: 'separator' }));
      // A button that is off says why in its hint.
      const desligado = b.habilitado === false;
      const dica = [b.hint || b.caption, desligado ? (b.motivo ?? 'Indisponível no momento') : ''].filter(Boolean).join(': ');
      this.toolbar.append(
        h(
          'button',
          {
            type: 'button',
            title: dica,
            'aria-label': dica,
            disabled: desligado,
            onclick: () => b.acao && void this.abrirAcao(b.acao),
          },
          b.caption,
        ),
      );
    }
  }

  private async trocarSelecao(): Promise<void> {
    const nova = await dialogoSelecao(this.sessao);
    if (!nova) return;
    this.sessao = nova;
    this.desenharCabecalho();
    await this.recarregarMenu();
    this.atualizarEndereco();
  }

  private async sair(): Promise<void> {
    for (const aba of [...this.abas]) if (!(await this.fecharAba(aba))) return;
    try {
      await api.logout();
    } catch {
      // The session may be gone already.
    }
    this.descartar();
    this.atualizarEndereco();
    this.aoSair();
  }

  // Lets go of what the window holds outside its own elements, so that a window replaced (logout, a lost
  // session) no longer answers keys, opening requests or address changes.
  descartar(): void {
    this.barra?.descartar();
    document.removeEventListener('keydown', this.teclaGlobal);
    document.removeEventListener(EVENTO_ABERTURA, this.abrirPedidos);
    window.removeEventListener('hashchange', this.abrirEndereco);
  }

  // Opens the screen or process of a menu action; a second choice of the same action shows its tab.
  async abrirAcao(nome: string, filtro?: FiltroGrade): Promise<void> {
    this.barra?.fechar();
    const chave = nome.toLowerCase();
    const existente = this.abas.find((a) => a.chave === chave);
    if (existente) {
      this.ativar(existente);
      if (filtro) existente.vista.aplicarFiltro?.(filtro);
      return;
    }
    const acao = this.acoes.get(chave);
    // An action the menu does not hold (opened by its address) takes the caption its view declares.
    const caption = acao?.caption ?? '';
    // An action that needs a selected company asks for the selection first.
    if (acao?.verificaSelecao && /codigoempresa/i.test(acao.verificaSelecao) && this.sessao.selecao.empresa === null) {
      await this.trocarSelecao();
      if (this.sessao.selecao.empresa === null) return;
    }
    // The main form's own action (a user process file) opens what it asks for, in this action's tab.
    if (acao?.doFormulario) {
      try {
        const resposta = await api.acaoMenu(acao.nome);
        await abrirPedidos(resposta.abrir ?? [], undefined, (_, vista) => this.adicionarAba(chave, vista));
      } catch (e) {
        await mostrarErro(mensagemDeErro(e));
      }
      return;
    }
    const processoPrimeiro = /^actT[A-Za-z]*DP/.test(nome);
    // A work area is a page of its own, whose entries open as menu actions do.
    const area = (a: string, c: string) => abrirAreaTrabalho(a, c, (item) => void this.abrirAcao(item));
    // A wizard is a process without a panel of its own: the process call refuses it.
    const tentativas = /^actT[A-Za-z]*DPAreaTrabalho/.test(nome)
      ? [area]
      : processoPrimeiro
        ? [abrirProcesso, abrirAssistente, abrirTela]
        : [abrirTela, abrirProcesso, abrirAssistente];
    let ultimoErro: unknown = null;
    for (const abrir of tentativas) {
      try {
        const vista = await abrir(nome, caption);
        if (filtro) vista.aplicarFiltro?.(filtro);
        this.adicionarAba(chave, vista, acao?.nome ?? nome);
        return;
      } catch (e) {
        ultimoErro = e;
        // Another kind of class: try the other call; any other error is the answer.
        if (!(e instanceof ApiError) || (e.status !== 404 && e.status !== 422) || e.field || e.param) break;
      }
    }
    await mostrarErro(mensagemDeErro(ultimoErro));
  }

  // What an action asked to open comes as tabs of their own.
  private abrirPedidos = (ev: Event) => {
    const { abrir, aoFechar } = (ev as CustomEvent<EventoAbertura>).detail;
    void abrirPedidos(abrir, aoFechar, (chave, vista) => this.adicionarAba(chave, vista));
  };

  private adicionarAba(chave: string, vista: Vista, acao?: string): void {
    const botao = h('button', { type: 'button', role: 'tab', class: 'aba', 'aria-selected': 'false' }, vista.titulo);
    const fechar = h('button', { type: 'button', class: 'fechar-aba', 'aria-label': `Fechar ${vista.titulo}`, title: 'Fechar' }, '×');
    const aba: Aba = { chave, vista, botao, acao };
    botao.addEventListener('click', () => this.ativar(aba));
    botao.addEventListener('keydown', (ev) => {
      if (ev.key !== 'ArrowLeft' && ev.key !== 'ArrowRight') return;
      ev.preventDefault();
      const i = this.abas.indexOf(aba);
      const proxima = this.abas[(i + (ev.key === 'ArrowRight' ? 1 : this.abas.length - 1)) % this.abas.length];
      this.ativar(proxima);
      proxima.botao.focus();
    });
    fechar.addEventListener('click', () => void this.fecharAba(aba));
    this.abasEl.append(h('span', { class: 'aba-container' }, botao, fechar));
    vista.el.setAttribute('role', 'tabpanel');
    this.abas.push(aba);
    this.ativar(aba);
  }

  private ativar(aba: Aba): void {
    this.ativa = aba;
    for (const a of this.abas) {
      a.botao.setAttribute('aria-selected', String(a === aba));
      a.botao.tabIndex = a === aba ? 0 : -1;
    }
    this.conteudo.replaceChildren(aba.vista.el);
    aba.vista.el.querySelector<HTMLElement>('[data-foco-inicial]')?.focus();
    this.desenharStatus();
    this.atualizarEndereco();
  }

  private async fecharAba(aba: Aba): Promise<boolean> {
    if (!(await aba.vista.fechar())) return false;
    this.abas = this.abas.filter((a) => a !== aba);
    aba.botao.parentElement?.remove();
    if (this.ativa === aba) {
      const proxima = this.abas[this.abas.length - 1];
      if (proxima) this.ativar(proxima);
      else this.mostrarVazio();
    }
    this.atualizarEndereco();
    return true;
  }

  private mostrarVazio(): void {
    this.ativa = null;
    this.desenharStatus();
    this.atualizarEndereco();
    this.conteudo.replaceChildren(
      h('div', { class: 'vazio-trabalho' }, h('p', {}, 'Escolha uma opção no menu (Alt + letra sublinhada abre o menu).')),
    );
  }
}
