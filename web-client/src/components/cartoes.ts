// A row of cards under a screen's field list: each card opens the screen's detail page of its name below
// the row. The screen declares the cards and the shares of the height the field list and the cards take.

import type { CartoesTela } from '../api';
import { h } from '../dom';
import './cartoes.css';

export function linhaCartoes(cartoes: CartoesTela, abrir: (nome: string) => void): HTMLElement {
  const botoes = cartoes.itens.map((c) => {
    const b = h('button', { type: 'button', class: 'cartao-tela', 'data-cartao': c.nome, 'aria-pressed': 'false' }, c.titulo);
    b.addEventListener('click', () => {
      for (const x of botoes) x.setAttribute('aria-pressed', String(x === b));
      abrir(c.nome);
    });
    return b;
  });
  return h('div', { class: 'linha-cartoes', role: 'group', 'aria-label': 'Cartões' }, ...botoes);
}

// The screen's element takes the shares its declaration gives.
export function proporcoesCartoes(el: HTMLElement, cartoes: CartoesTela): void {
  el.classList.add('com-cartoes');
  el.style.setProperty('--altura-campos', String(cartoes.alturaCampos));
  el.style.setProperty('--altura-cartoes', String(cartoes.alturaCartoes));
  el.style.setProperty('--altura-minima-cartoes', `${cartoes.alturaMinimaCartoes}px`);
}
