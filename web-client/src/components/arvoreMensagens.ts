// The message tree of a finished run: errors, warnings, information, success and headings, as a tree the
// keyboard can walk (arrows open and close the branches).

import type { NoMensagem } from '../api';
import { h } from '../dom';

const TIPOS: Record<number, { classe: string; rotulo: string; icone: string }> = {
  0: { classe: 'erro', rotulo: 'Erro', icone: '✖' },
  1: { classe: 'aviso', rotulo: 'Aviso', icone: '⚠' },
  2: { classe: 'aviso', rotulo: 'Inconsistência', icone: '⚠' },
  3: { classe: 'info', rotulo: 'Informação', icone: 'ℹ' },
  4: { classe: 'info', rotulo: 'Informação', icone: 'ℹ' },
  5: { classe: 'sucesso', rotulo: 'Sucesso', icone: '✔' },
  6: { classe: 'obs', rotulo: 'Observação', icone: '•' },
  77: { classe: 'titulo', rotulo: 'Título', icone: '▪' },
};

export function arvoreMensagens(nos: NoMensagem[]): HTMLElement {
  const arvore = h('ul', { role: 'tree', class: 'arvore-mensagens', 'aria-label': 'Mensagens do processo' });
  const montar = (no: NoMensagem, nivel: number): HTMLElement => {
    const t = TIPOS[no.tipo] ?? TIPOS[3];
    const falhou = no.falhou ? ' falhou' : '';
    const item = h(
      'li',
      { role: 'treeitem', tabindex: '-1', 'aria-level': String(nivel), class: `msg msg-${t.classe}${falhou}` },
      h('span', { class: 'linha-msg' }, h('span', { class: 'icone-msg', 'aria-hidden': 'true' }, t.icone), h('span', { class: 'sr' }, `${t.rotulo}: `), no.texto),
    );
    if (no.filhos.length) {
      item.setAttribute('aria-expanded', 'true');
      item.append(h('ul', { role: 'group' }, no.filhos.map((f) => montar(f, nivel + 1))));
    }
    return item;
  };
  arvore.append(...nos.map((n) => montar(n, 1)));
  const visiveis = () =>
    [...arvore.querySelectorAll<HTMLElement>('[role="treeitem"]')].filter((e) => !e.parentElement?.closest('[aria-expanded="false"]'));
  const primeiro = arvore.querySelector<HTMLElement>('[role="treeitem"]');
  if (primeiro) primeiro.tabIndex = 0;
  arvore.addEventListener('keydown', (ev) => {
    const atual = (ev.target as HTMLElement).closest<HTMLElement>('[role="treeitem"]');
    if (!atual) return;
    const lista = visiveis();
    const i = lista.indexOf(atual);
    let alvo: HTMLElement | undefined;
    if (ev.key === 'ArrowDown') alvo = lista[i + 1];
    else if (ev.key === 'ArrowUp') alvo = lista[i - 1];
    else if (ev.key === 'ArrowRight' && atual.getAttribute('aria-expanded') === 'false') atual.setAttribute('aria-expanded', 'true');
    else if (ev.key === 'ArrowLeft' && atual.getAttribute('aria-expanded') === 'true') atual.setAttribute('aria-expanded', 'false');
    else if (ev.key === 'ArrowLeft') alvo = atual.parentElement?.closest<HTMLElement>('[role="treeitem"]') ?? undefined;
    else return;
    ev.preventDefault();
    if (alvo) {
      atual.tabIndex = -1;
      alvo.tabIndex = 0;
      alvo.focus();
    }
  });
  return arvore;
}
