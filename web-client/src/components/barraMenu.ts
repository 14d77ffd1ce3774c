// The main menu bar: top menus with "&" accelerators (Alt+letter), nested submenus, disabled entries,
// keyboard navigation as in a desktop menu (arrows, Enter, Escape).

import { captionComAcelerador, h, lerAcelerador } from '../dom';

export interface ItemMenu {
  caption: string;
  acao?: string;
  atalho?: string;
  desabilitado?: boolean;
  separadorAntes?: boolean;
  filhos?: ItemMenu[];
}

export interface MenuTopo {
  caption: string;
  itens: ItemMenu[];
}

export class BarraMenu {
  readonly el: HTMLElement;
  private botoes: HTMLButtonElement[] = [];
  private aberto: { indice: number; lista: HTMLElement } | null = null;
  private readonly menus: MenuTopo[];

  constructor(
    menus: MenuTopo[],
    private readonly aoEscolher: (acao: string) => void,
  ) {
    this.el = h('nav', { class: 'barra-menu', role: 'menubar', 'aria-label': 'Menu principal' });
    // A top menu with nothing the user may open is left out: opened, it held only "Nenhuma opção disponível".
    this.menus = menus.filter((m) => m.itens.length > 0);
    this.menus.forEach((m, i) => {
      const botao = h(
        'button',
        {
          type: 'button',
          role: 'menuitem',
          'aria-haspopup': 'true',
          'aria-expanded': 'false',
          tabindex: i === 0 ? '0' : '-1',
          onclick: () => (this.aberto?.indice === i ? this.fechar() : this.abrir(i, false)),
          onmouseenter: () => this.aberto && this.aberto.indice !== i && this.abrir(i, false),
          onkeydown: (ev: KeyboardEvent) => this.teclaNoTopo(ev, i),
        },
        captionComAcelerador(m.caption),
      );
      this.botoes.push(botao);
      this.el.append(botao);
    });
    document.addEventListener('mousedown', this.cliqueFora);
  }

  // A click outside closes the open menu.
  private readonly cliqueFora = (ev: MouseEvent) => {
    if (this.aberto && !this.el.contains(ev.target as Node)) this.fechar();
  };

  // The bar is replaced each time the menu is read again: the old one lets go of the document.
  descartar(): void {
    this.fechar();
    document.removeEventListener('mousedown', this.cliqueFora);
  }

  // Alt+letter: the top menu whose accelerator is that letter.
  tratarAlt(ev: KeyboardEvent): boolean {
    // Alt+Shift+letter is an action's key (one moved off a key the browser keeps), not a menu's.
    if (!ev.altKey || ev.ctrlKey || ev.metaKey || ev.shiftKey || ev.key.length !== 1) return false;
    const letra = ev.key.toLowerCase();
    const i = this.menus.findIndex((m) => lerAcelerador(m.caption).tecla === letra);
    if (i < 0) return false;
    ev.preventDefault();
    this.abrir(i, true);
    return true;
  }

  private abrir(indice: number, focarPrimeiro: boolean): void {
    this.fechar(false);
    const botao = this.botoes[indice];
    const lista = this.montarLista(this.menus[indice].itens, 0);
    lista.classList.add('suspenso');
    lista.style.left = `${botao.offsetLeft}px`;
    this.el.append(lista);
    botao.setAttribute('aria-expanded', 'true');
    botao.classList.add('ativo');
    this.aberto = { indice, lista };
    this.focarTopo(indice);
    if (focarPrimeiro) this.itensDe(lista)[0]?.focus();
  }

  fechar(voltarFoco = false): void {
    if (!this.aberto) return;
    const { indice, lista } = this.aberto;
    lista.remove();
    this.botoes[indice].setAttribute('aria-expanded', 'false');
    this.botoes[indice].classList.remove('ativo');
    this.aberto = null;
    if (voltarFoco) this.botoes[indice].focus();
  }

  private focarTopo(indice: number): void {
    this.botoes.forEach((b, i) => (b.tabIndex = i === indice ? 0 : -1));
    this.botoes[indice].focus();
  }

  private teclaNoTopo(ev: KeyboardEvent, i: number): void {
    const n = this.botoes.length;
    if (ev.key === 'ArrowRight' || ev.key === 'ArrowLeft') {
      ev.preventDefault();
      const j = (i + (ev.key === 'ArrowRight' ? 1 : n - 1)) % n;
      if (this.aberto) this.abrir(j, true);
      else this.focarTopo(j);
    } else if (ev.key === 'ArrowDown' || ev.key === 'Enter' || ev.key === ' ') {
      ev.preventDefault();
      this.abrir(i, true);
    } else if (ev.key === 'Escape') {
      this.fechar(true);
    }
  }

  private itensDe(lista: HTMLElement): HTMLElement[] {
    return [...lista.children]
      .map((li) => li.querySelector<HTMLElement>(':scope > [role="menuitem"]'))
      .filter((e): e is HTMLElement => !!e);
  }

  private montarLista(itens: ItemMenu[], nivel: number): HTMLElement {
    const lista = h('ul', { role: 'menu', class: `lista-menu nivel-${nivel}` });
    if (!itens.length) {
      lista.append(h('li', { role: 'none' }, h('span', { role: 'menuitem', 'aria-disabled': 'true', tabindex: '-1', class: 'desabilitado' }, 'Nenhuma opção disponível')));
    }
    for (const item of itens) {
      if (item.separadorAntes && lista.children.length) lista.append(h('li', { role: 'separator', class: 'separador' }));
      const temFilhos = !!item.filhos?.length;
      const entrada = h(
        'span',
        {
          role: 'menuitem',
          tabindex: '-1',
          class: `item-menu${item.desabilitado ? ' desabilitado' : ''}`,
          'aria-disabled': item.desabilitado ? 'true' : undefined,
          'aria-haspopup': temFilhos ? 'true' : undefined,
          'aria-expanded': temFilhos ? 'false' : undefined,
          'data-acao': item.acao,
        },
        h('span', { class: 'caption-item' }, captionComAcelerador(item.caption)),
        h('span', { class: 'atalho-item' }, item.atalho ?? ''),
        h('span', { class: 'seta-item', 'aria-hidden': 'true' }, temFilhos ? '▸' : ''),
      );
      const li = h('li', { role: 'none' }, entrada);
      const abrirSub = (focar: boolean) => {
        if (!temFilhos || item.desabilitado) return;
        this.fecharIrmaos(lista, li);
        let sub = li.querySelector<HTMLElement>(':scope > ul');
        if (!sub) {
          sub = this.montarLista(item.filhos!, nivel + 1);
          sub.classList.add('submenu');
          li.append(sub);
        }
        entrada.setAttribute('aria-expanded', 'true');
        if (focar) this.itensDe(sub)[0]?.focus();
      };
      // An action with actions hung under it runs on a click; its children open on hover or arrow.
      const ativar = () => {
        if (item.desabilitado) return;
        if (item.acao) {
          this.fechar(false);
          this.aoEscolher(item.acao);
        } else if (temFilhos) abrirSub(true);
      };
      entrada.addEventListener('click', (ev) => {
        ev.stopPropagation();
        ativar();
      });
      entrada.addEventListener('mouseenter', () => {
        this.fecharIrmaos(lista, li);
        entrada.focus();
        abrirSub(false);
      });
      entrada.addEventListener('keydown', (ev) => {
        const irmaos = this.itensDe(lista);
        const k = irmaos.indexOf(entrada);
        if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp') {
          ev.preventDefault();
          ev.stopPropagation();
          const d = ev.key === 'ArrowDown' ? 1 : irmaos.length - 1;
          irmaos[(k + d) % irmaos.length]?.focus();
        } else if (ev.key === 'ArrowRight') {
          ev.preventDefault();
          ev.stopPropagation();
          if (temFilhos) abrirSub(true);
          else if (this.aberto) this.abrir((this.aberto.indice + 1) % this.botoes.length, true);
        } else if (ev.key === 'ArrowLeft') {
          ev.preventDefault();
          ev.stopPropagation();
          if (nivel > 0) {
            const pai = lista.parentElement?.querySelector<HTMLElement>(':scope > [role="menuitem"]');
            lista.remove();
            pai?.setAttribute('aria-expanded', 'false');
            pai?.focus();
          } else if (this.aberto) {
            this.abrir((this.aberto.indice + this.botoes.length - 1) % this.botoes.length, true);
          }
        } else if (ev.key === 'Enter' || ev.key === ' ') {
          ev.preventDefault();
          ev.stopPropagation();
          ativar();
        } else if (ev.key === 'Escape') {
          ev.preventDefault();
          ev.stopPropagation();
          this.fechar(true);
        } else if (ev.key.length === 1 && !ev.ctrlKey && !ev.altKey) {
          // A letter moves to the next entry starting with it.
          const letra = ev.key.toLowerCase();
          const ordem = [...irmaos.slice(k + 1), ...irmaos.slice(0, k + 1)];
          ordem.find((e) => (e.textContent ?? '').trim().toLowerCase().startsWith(letra))?.focus();
        }
      });
      lista.append(li);
    }
    return lista;
  }

  private fecharIrmaos(lista: HTMLElement, exceto: HTMLElement): void {
    for (const li of lista.children) {
      if (li === exceto) continue;
      li.querySelector(':scope > ul')?.remove();
      li.querySelector(':scope > [role="menuitem"]')?.setAttribute('aria-expanded', 'false');
    }
  }
}
