// The main window: title and selection bar, the menu bar, the toolbar, the open screens as tabs and the
// status bar panels.

import { api, ApiError, type AcaoMenu, type EstadoSessao, type RespostaMenu } from '../api';
import { BarraMenu } from '../components/barraMenu';
import { mensagemDeErro, mostrarErro } from '../components/dialogo';
import { h } from '../dom';
import { acoesDoMenu, atalhoConfere, montarMenus } from '../modeloMenu';
import { EVENTO_ABERTURA, type EventoAbertura } from '../components/pedidosAbertura';
import { dialogoSelecao } from './selecao';
import { abrirAssistente, abrirPedidos, abrirProcesso, abrirTela, EVENTO_FECHAR_VISTA } from './vistasSobDemanda';

export interface Vista {
  el: HTMLElement;
  titulo: string;
  fechar(): Promise<boolean>;
}

interface Aba {
  chave: string;
  vista: Vista;
  botao: HTMLButtonElement;
}

const formatarData = (iso: string | null) => (iso ? iso.split('-').reverse().join('/') : '');

export class JanelaPrincipal {
  private readonly raiz: HTMLElement;
  private barra: BarraMenu | null = null;
  private acoes = new Map<string, AcaoMenu>();
  private readonly cabecalho = h('header', { class: 'cabecalho' });
  private readonly areaMenu = h('div', { class: 'area-menu' });
  private readonly toolbar = h('div', { class: 'toolbar', role: 'toolbar', 'aria-label': 'Barra de ferramentas' });
  private readonly abasEl = h('div', { class: 'abas', role: 'tablist', 'aria-label': 'Janelas abertas' });
  private readonly conteudo = h('main', { class: 'area-trabalho', id: 'area-trabalho' });
  private readonly status = h('footer', { class: 'barra-status', role: 'status' });
  private abas: Aba[] = [];
  private ativa: Aba | null = null;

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
    // A process that ran or whose own action ran may have changed the working period or the entry filter.
    this.conteudo.addEventListener('estado-alterado', () => void this.recarregarMenu().catch(() => {}));
    // A view that ended its work (a wizard concluded) closes its tab.
    this.conteudo.addEventListener(EVENTO_FECHAR_VISTA, (ev) => {
      const aba = this.abas.find((a) => a.vista.el === ev.target);
      if (aba) void this.fecharAba(aba);
    });
  }

  async iniciar(): Promise<void> {
    this.desenharCabecalho();
    await this.recarregarMenu();
    this.mostrarVazio();
    this.areaMenu.querySelector<HTMLElement>('[role="menuitem"]')?.focus();
  }

  private teclaGlobal = (ev: KeyboardEvent) => {
    if (!this.raiz.isConnected || document.querySelector('.fundo-dialogo')) return;
    if (this.barra?.tratarAlt(ev)) return;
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
      h('span', { class: 'usuario' }, this.sessao.usuario.nome),
      h('button', { type: 'button', id: 'botao-sair', onclick: () => this.sair() }, 'Sair'),
    );
  }

  private async recarregarMenu(): Promise<void> {
    const resposta: RespostaMenu = await api.menu();
    const form = resposta.formulario;
    if (form?.caption) document.title = form.caption;
    (this.cabecalho.querySelector('#titulo-app') as HTMLElement).textContent = document.title;
    this.acoes = acoesDoMenu(resposta.menu);
    this.barra = new BarraMenu(montarMenus(resposta.menu, form), (acao) => void this.abrirAcao(acao));
    this.areaMenu.replaceChildren(this.barra.el);
    this.desenharToolbar(form?.toolbar ?? []);
    this.status.replaceChildren(...(form?.status ?? []).map((t, i) => h('span', { class: `painel-status p${i}` }, t)));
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
  }

  private async sair(): Promise<void> {
    for (const aba of [...this.abas]) if (!(await this.fecharAba(aba))) return;
    try {
      await api.logout();
    } catch {
      // The session may be gone already.
    }
    document.removeEventListener('keydown', this.teclaGlobal);
    document.removeEventListener(EVENTO_ABERTURA, this.abrirPedidos);
    this.aoSair();
  }

  // Opens the screen or process of a menu action; a second choice of the same action shows its tab.
  async abrirAcao(nome: string): Promise<void> {
    this.barra?.fechar();
    const chave = nome.toLowerCase();
    const existente = this.abas.find((a) => a.chave === chave);
    if (existente) return this.ativar(existente);
    const acao = this.acoes.get(chave);
    const caption = acao?.caption ?? nome;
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
    // A wizard is a process without a panel of its own: the process call refuses it.
    const tentativas = processoPrimeiro ? [abrirProcesso, abrirAssistente, abrirTela] : [abrirTela, abrirProcesso, abrirAssistente];
    let ultimoErro: unknown = null;
    for (const abrir of tentativas) {
      try {
        const vista = await abrir(nome, caption);
        this.adicionarAba(chave, vista);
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

  private adicionarAba(chave: string, vista: Vista): void {
    const botao = h('button', { type: 'button', role: 'tab', class: 'aba', 'aria-selected': 'false' }, vista.titulo);
    const fechar = h('button', { type: 'button', class: 'fechar-aba', 'aria-label': `Fechar ${vista.titulo}`, title: 'Fechar' }, '×');
    const aba: Aba = { chave, vista, botao };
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
    return true;
  }

  private mostrarVazio(): void {
    this.ativa = null;
    this.conteudo.replaceChildren(
      h('div', { class: 'vazio-trabalho' }, h('p', {}, 'Escolha uma opção no menu (Alt + letra sublinhada abre o menu).')),
    );
  }
}
