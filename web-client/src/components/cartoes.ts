// A row of cards under a screen's field list: each card opens the screen's detail page of its name below
// the row. The screen declares the cards and the shares of the height the field list and the cards take.

import type { CartoesFiltro, CartoesTela } from '../api';
import { h } from '../dom';
import type { GridApi } from './grade';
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

// Cards over a result's grid that pick its rows: a click on one shows only the rows whose value is the
// card's, and the card stays pressed until another is clicked. `dados` are the grid's rows in the page's
// order, as `filtro.valores` gives their values.
export function cartoesFiltroGrade<T>(grade: GridApi<T>, dados: T[], filtro: CartoesFiltro): HTMLElement {
  const linhaDe = new Map(dados.map((d, i) => [d, i]));
  let escolhido: string | null = null;
  grade.updateGridOptions({
    isExternalFilterPresent: () => escolhido !== null,
    doesExternalFilterPass: (no) => no.data !== undefined && filtro.valores[linhaDe.get(no.data) ?? -1] === escolhido,
  });
  const botoes = filtro.cartoes.map((c) => {
    const b = h('button', { type: 'button', class: 'cartao-tela cartao-filtro', 'data-cartao': c.nome, 'aria-pressed': 'false' }, c.titulo);
    b.addEventListener('click', () => {
      for (const x of botoes) x.setAttribute('aria-pressed', String(x === b));
      escolhido = c.valor;
      grade.onFilterChanged();
    });
    return b;
  });
  return h(
    'div',
    { class: 'cartoes-filtro', role: 'group', 'aria-label': filtro.titulo || 'Cartões' },
    filtro.titulo ? h('span', { class: 'titulo-cartoes-filtro' }, filtro.titulo) : null,
    h('div', { class: 'linha-cartoes' }, ...botoes),
  );
}
