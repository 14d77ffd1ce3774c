// A small element builder: h('button', {class: 'x', onclick: f}, 'texto').

type Filho = Node | string | null | undefined | false;
type Atributos = Record<string, unknown>;

export function h<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  atributos: Atributos = {},
  ...filhos: (Filho | Filho[])[]
): HTMLElementTagNameMap[K] {
  const el = document.createElement(tag);
  for (const [nome, valor] of Object.entries(atributos)) {
    if (valor === undefined || valor === null || valor === false) continue;
    if (nome.startsWith('on') && typeof valor === 'function') {
      el.addEventListener(nome.slice(2), valor as EventListener);
    } else if (nome === 'class') {
      el.className = String(valor);
    } else if (nome in el && typeof valor !== 'string') {
      (el as unknown as Record<string, unknown>)[nome] = valor;
    } else {
      el.setAttribute(nome, valor === true ? '' : String(valor));
    }
  }
  for (const filho of filhos.flat()) {
    if (filho === null || filho === undefined || filho === false) continue;
    el.append(typeof filho === 'string' ? document.createTextNode(filho) : filho);
  }
  return el;
}

let sequencia = 0;
export function novoId(prefixo: string): string {
  sequencia += 1;
  return `${prefixo}-${sequencia}`;
}

// "&Cadastros" -> {texto: "Cadastros", tecla: "c", indice: 0}; "&&" is a literal ampersand.
export function lerAcelerador(caption: string): { texto: string; tecla?: string; indice: number } {
  let texto = '';
  let tecla: string | undefined;
  let indice = -1;
  for (let i = 0; i < caption.length; i++) {
    const c = caption[i];
    if (c === '&' && i + 1 < caption.length) {
      i++;
      if (caption[i] !== '&' && tecla === undefined) {
        tecla = caption[i].toLowerCase();
        indice = texto.length;
      }
      texto += caption[i];
    } else {
      texto += c;
    }
  }
  return { texto, tecla, indice };
}

// The caption with its accelerator letter underlined.
export function captionComAcelerador(caption: string): HTMLElement {
  const { texto, indice } = lerAcelerador(caption);
  if (indice < 0) return h('span', {}, texto);
  return h('span', {}, texto.slice(0, indice), h('u', {}, texto[indice]), texto.slice(indice + 1));
}
