// The web layout a screen gives its fields: the fields of one row group stand side by side in one row at
// the place of the group's first field, under the caption each has inside the group, each spanning its
// grid columns. Fields the screen did not lay out keep the form's own flow.

import type { EditorCampo } from './editorCampo';
import { h } from '../dom';

export function dispor(editores: EditorCampo[]): HTMLElement[] {
  const saida: HTMLElement[] = [];
  const grupos = new Map<string, HTMLElement>();
  for (const e of editores) {
    const layout = e.def.layout;
    if (layout?.colunas) e.el.style.setProperty('--colunas', String(layout.colunas));
    if (layout?.grupoNome) {
      const rotulo = e.el.querySelector('label');
      if (rotulo?.firstChild) rotulo.firstChild.textContent = layout.grupoNome;
    }
    const grupo = layout?.grupoLinha;
    if (!grupo) {
      saida.push(e.el);
      continue;
    }
    let linha = grupos.get(grupo);
    if (!linha) {
      linha = h('div', { class: 'linha-grupo', 'data-grupo-linha': grupo });
      grupos.set(grupo, linha);
      saida.push(linha);
    }
    linha.append(e.el);
  }
  return saida;
}
