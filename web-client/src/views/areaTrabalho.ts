// A work area's page: its title on the area's colour, the description, the help link when the installation
// set one, and its menu of groups and entries; an entry opens its screen as a menu action does.

import { api, type ItemAreaTrabalho } from '../api';
import { h } from '../dom';
import type { Vista } from './janelaPrincipal';

// Only links of the web: a setting holding anything else shows no link.
const linkSeguro = (url: string) => /^(https?:\/\/|\/)/i.test(url);

function itensDaArea(itens: ItemAreaTrabalho[], abrir: (acao: string) => void): HTMLElement {
  return h(
    'ul',
    { class: 'itens-area' },
    itens.map((item) => {
      const botao = item.classe
        ? h('button', { type: 'button', class: 'item-area', onclick: () => abrir(`act${item.classe}`) }, item.caption)
        : h('span', { class: 'grupo-area' }, item.caption);
      return h('li', {}, botao, item.itens.length ? itensDaArea(item.itens, abrir) : null);
    }),
  );
}

export async function abrirAreaTrabalho(acao: string, caption: string, abrir: (acao: string) => void): Promise<Vista> {
  const classe = acao.replace(/^act/i, '');
  const pagina = await api.areaTrabalho(classe);
  const ajuda =
    pagina.urlAjuda && linkSeguro(pagina.urlAjuda)
      ? h('a', { class: 'ajuda-area', href: pagina.urlAjuda, target: '_blank', rel: 'noopener noreferrer' }, 'Ajuda')
      : null;
  const el = h(
    'section',
    { class: 'area-trabalho', 'data-classe': pagina.classe },
    h('header', { class: 'cabecalho-area', style: `border-left: 8px solid ${pagina.cor}` }, h('h2', {}, pagina.titulo || caption), ajuda),
    h('p', { class: 'descricao-area' }, pagina.descricao),
    h('nav', { 'aria-label': pagina.titulo }, itensDaArea(pagina.menu.itens, abrir)),
  );
  return { el, titulo: pagina.titulo || caption, fechar: async () => true };
}
