// The keys the client answers, as a list a user reads (F1): those of every screen and the menu entries' own,
// each as the browser lets the page have it (a key the browser keeps is listed as its Alt+Shift twin).

import type { AcaoMenu } from '../api';
import { h } from '../dom';
import { atalhoNoNavegador } from '../modeloMenu';
import { abrirDialogo } from './dialogo';

const TECLAS_DAS_TELAS: [string, string][] = [
  ['Alt+letra sublinhada', 'Abre o menu da barra'],
  ['Setas, Enter e Esc', 'Percorrem, escolhem e fecham o menu aberto'],
  ['Insert', 'Inclui um registro'],
  ['Enter', 'Altera o registro selecionado'],
  ['Ctrl+S', 'Grava o registro em edição'],
  ['Esc', 'Cancela a edição'],
  ['Ctrl+F', 'Passa o filtro da tela à próxima opção'],
  ['F1', 'Mostra esta lista'],
];

// The menu entries with a key, by caption; an entry whose key the browser keeps and has no twin is left out.
export function teclasDoMenu(acoes: Iterable<AcaoMenu>): [string, string][] {
  const linhas = new Map<string, string>();
  for (const a of acoes) {
    const tecla = a.atalho ? atalhoNoNavegador(a.atalho) : '';
    if (tecla) linhas.set(tecla, a.caption.replace(/&/g, ''));
  }
  return [...linhas.entries()].sort((x, y) => x[1].localeCompare(y[1], 'pt-BR'));
}

export async function mostrarAjudaTeclas(acoes: Iterable<AcaoMenu>): Promise<void> {
  const tabela = (titulo: string, linhas: [string, string][]) =>
    h(
      'section',
      { class: 'grupo-teclas', 'aria-label': titulo },
      h('h3', {}, titulo),
      h('table', { class: 'tabela-teclas' }, h('tbody', {}, linhas.map(([tecla, texto]) => h('tr', {}, h('th', { scope: 'row' }, h('kbd', {}, tecla)), h('td', {}, texto))))),
    );
  const menu = teclasDoMenu(acoes);
  await abrirDialogo({
    titulo: 'Teclas de atalho',
    conteudo: h('div', { class: 'ajuda-teclas' }, tabela('Em todas as telas', TECLAS_DAS_TELAS), menu.length ? tabela('Opções do menu', menu) : null),
    botoes: [{ texto: 'Fechar', valor: 0, principal: true }],
    largura: '560px',
  });
}
