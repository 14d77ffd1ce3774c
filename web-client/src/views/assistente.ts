// A wizard: its steps listed with the active one marked, the active step's own screen or process below, and
// "Voltar" / "Avançar" ("Concluir" on the last step). The step's view is closed before the wizard moves, so
// that its pending edits are decided as when its tab closes; a move the step refuses shows why and the same
// step again. A process step the wizard ran as it showed it (its rows loaded, its import done) shows those rows
// as an opened process does, their actions and saves going to the wizard's own step.

import { ApiTela, apiAberturas, apiAssistentes, comPerguntas, rotasDaAbertura, rotasDaClasse, type Assistente } from '../api';
import { mensagemDeErro, mostrarErro, perguntar } from '../components/dialogo';
import { h } from '../dom';
import { VistaProcessoAberto } from './abertura';
import type { Vista } from './janelaPrincipal';
import { VistaProcesso } from './processo';
import { VistaTela } from './tela';
import { EVENTO_FECHAR_VISTA } from './vistasSobDemanda';

export class VistaAssistente implements Vista {
  readonly el: HTMLElement;
  readonly titulo: string;
  private passo: Vista | null = null;
  private ocupado = false;
  private readonly tituloEl = h('h2', { class: 'titulo-vista' });
  private readonly passosEl = h('ol', { class: 'passos-assistente', 'aria-label': 'Passos do assistente' });
  private readonly passoEl = h('div', { class: 'passo-assistente' });
  private readonly voltarBtn = h('button', { type: 'button', onclick: () => void this.mover('voltar') }, 'Voltar');
  private readonly avancarBtn = h('button', { type: 'button', class: 'principal', onclick: () => void this.mover('avancar') }, 'Avançar');
  private readonly concluirBtn = h('button', { type: 'button', class: 'principal', onclick: () => void this.mover('avancar') }, 'Concluir');

  constructor(
    private estado: Assistente,
    titulo: string,
  ) {
    this.titulo = titulo || estado.caption;
    this.el = h(
      'section',
      { class: 'vista-assistente', 'aria-label': this.titulo },
      this.tituloEl,
      h('div', { class: 'corpo-assistente' }, this.passosEl, this.passoEl),
      h('div', { class: 'botoes-assistente', role: 'toolbar', 'aria-label': 'Navegação do assistente' }, this.voltarBtn, this.avancarBtn, this.concluirBtn),
    );
    // Not moved until its first step shows.
    this.ocupado = true;
    void this.mostrar(estado)
      .catch(async (e) => mostrarErro(mensagemDeErro(e)))
      .finally(() => (this.ocupado = false));
  }

  // The step is marked active once its view is there: a move asked while it loads would be dropped.
  private async mostrar(estado: Assistente): Promise<void> {
    this.passoEl.replaceChildren();
    const passo = await this.vistaDoPasso(estado);
    this.estado = estado;
    this.tituloEl.textContent = estado.titulo;
    this.tituloEl.hidden = !estado.titulo;
    this.passosEl.replaceChildren(
      ...estado.passos.map((p, i) =>
        h('li', { class: i === estado.ativo ? 'ativo' : i < estado.ativo ? 'feito' : '', 'aria-current': i === estado.ativo ? 'step' : undefined }, p.caption),
      ),
    );
    const ultimo = estado.ativo >= estado.passos.length - 1;
    this.voltarBtn.disabled = estado.ativo === 0;
    this.avancarBtn.hidden = ultimo;
    this.concluirBtn.hidden = !ultimo;
    this.passo = passo;
    this.passoEl.replaceChildren(passo.el);
  }

  private async vistaDoPasso(estado: Assistente): Promise<Vista> {
    const caption = estado.passos[estado.ativo]?.caption ?? '';
    const p = estado.passo;
    if (p.tipo === 'tela') return new VistaTela(ApiTela.deClasse(p.classe, p.tag), p, caption);
    const aberto = await apiAberturas.abrir(p.id);
    if (aberto.tipo === 'processo' && aberto.resultados.some((r) => r.pagina.linhas.length > 0)) return new VistaProcessoAberto(aberto);
    // A step's panel is the wizard's; a run of it is the class's, as from the menu.
    return new VistaProcesso(p, caption, { ...rotasDaAbertura(p.id), executar: rotasDaClasse(p.classe).executar });
  }

  private async mover(direcao: 'voltar' | 'avancar'): Promise<void> {
    if (this.ocupado) return;
    this.ocupado = true;
    try {
      if (this.passo && !(await this.passo.fechar())) return;
      this.passo = null;
      const classe = this.estado.classe;
      let novo: Assistente | null = null;
      try {
        novo =
          direcao === 'voltar'
            ? await apiAssistentes.voltar(classe)
            : await comPerguntas((r) => apiAssistentes.avancar(classe, r), (q) => perguntar(q.texto, q.botoes, q.padrao, q.tipo));
      } catch (e) {
        await mostrarErro(mensagemDeErro(e));
      }
      if (novo?.concluido) {
        this.el.dispatchEvent(new CustomEvent(EVENTO_FECHAR_VISTA, { bubbles: true }));
        return;
      }
      // Refused or cancelled: the same step is handed out again.
      await this.mostrar(novo ?? (await apiAssistentes.passoAtivo(classe)));
    } catch (e) {
      await mostrarErro(mensagemDeErro(e));
    } finally {
      this.ocupado = false;
    }
  }

  async fechar(): Promise<boolean> {
    if (this.passo && !(await this.passo.fechar())) return false;
    this.passo = null;
    const classe = this.estado.classe;
    const fechado = await comPerguntas(
      (r) => apiAssistentes.fechar(classe, r),
      (q) => perguntar(q.texto, q.botoes, q.padrao, q.tipo),
    ).catch(() => ({ fechado: true }));
    if (fechado && fechado.fechado !== false) return true;
    // The user chose to stay: the step is handed out again.
    await this.mostrar(await apiAssistentes.passoAtivo(classe));
    return false;
  }
}

export async function abrirAssistente(acao: string, caption: string): Promise<Vista> {
  return new VistaAssistente(await apiAssistentes.abrirPorAcao(acao), caption);
}
