// Turns the server's menu tree and main form into the menu bar's model and the action shortcuts.

import type { AcaoMenu, FormularioMenu, NoMenu } from './api';
import type { ItemMenu, MenuTopo } from './components/barraMenu';
import { lerAcelerador } from './dom';

const mesmoNome = (a: string, b: string) => a.localeCompare(b, 'pt-BR', { sensitivity: 'base' }) === 0;

// "Shift+Ctrl+R" -> "ctrl+shift+r": modifiers in one order, lower case.
function normalizarAtalho(atalho: string): string {
  const partes = atalho.split('+').map((p) => p.trim().toLowerCase());
  const tecla = partes.pop() ?? '';
  return [...['ctrl', 'shift', 'alt'].filter((m) => partes.includes(m)), tecla].join('+');
}

// Print, reload, close, new tab or window, private window, reopening a closed tab, the address bar, full
// screen: these keys stay the browser's.
const ATALHOS_DO_NAVEGADOR = new Set(
  ['Ctrl+P', 'Ctrl+R', 'Ctrl+Shift+R', 'F5', 'Ctrl+F5', 'F6', 'Ctrl+W', 'Ctrl+Shift+W', 'Ctrl+T', 'Ctrl+N', 'Ctrl+L', 'Ctrl+Shift+T', 'Ctrl+Shift+N', 'Ctrl+Shift+P', 'Ctrl+Shift+Q', 'Ctrl+Tab', 'F11', 'F12'].map(normalizarAtalho),
);

export const atalhoDoNavegador = (atalho: string) => ATALHOS_DO_NAVEGADOR.has(normalizarAtalho(atalho));

// The key an action answers in the browser: its own, or for a key the browser keeps the same letter with
// Alt+Shift instead ("Ctrl+Shift+T" -> "Alt+Shift+T"), which no browser takes. A reserved function key has none.
export function atalhoNoNavegador(atalho: string): string {
  if (!atalho || !atalhoDoNavegador(atalho)) return atalho;
  const tecla = normalizarAtalho(atalho).split('+').pop() ?? '';
  return /^[a-z0-9]$/.test(tecla) ? `Alt+Shift+${tecla.toUpperCase()}` : '';
}

function itemDaAcao(acao: AcaoMenu): ItemMenu {
  return {
    caption: acao.caption,
    acao: acao.nome,
    atalho: atalhoNoNavegador(acao.atalho) || undefined,
    separadorAntes: acao.separador,
    filhos: acao.acoes.length ? acao.acoes.map(itemDaAcao) : undefined,
  };
}

// Categories and actions together, by their order numbers (categories first on a tie, then by name).
function itensDoNo(no: NoMenu): ItemMenu[] {
  const entradas: { ordem: number; grupo: number; nome: string; item: ItemMenu }[] = [];
  for (const filho of no.filhos)
    entradas.push({ ordem: filho.ordem, grupo: 0, nome: filho.nome, item: { caption: filho.nome, filhos: itensDoNo(filho) } });
  no.acoes.forEach((a, i) => entradas.push({ ordem: a.ordem, grupo: 1, nome: String(i).padStart(6, '0'), item: itemDaAcao(a) }));
  entradas.sort((a, b) => a.ordem - b.ordem || a.grupo - b.grupo || a.nome.localeCompare(b.nome, 'pt-BR'));
  return entradas.map((e) => e.item);
}

export function montarMenus(menu: NoMenu, formulario: FormularioMenu | null): MenuTopo[] {
  const topos = formulario?.menusTopo ?? menu.filhos.map((f) => ({ caption: f.nome, visivel: true }));
  const desabilitados = formulario?.menusDesabilitados ?? [];
  // Categories of the tree that no top menu of the main form names get menus of their own after them.
  const extras = menu.filhos
    .filter((f) => !topos.some((t) => mesmoNome(lerAcelerador(t.caption).texto, f.nome)))
    .map((f) => ({ caption: f.nome, visivel: true }));
  return [...topos, ...extras]
    .filter((t) => t.visivel)
    .map((t) => {
      const nome = lerAcelerador(t.caption).texto;
      // "01 Cadastros" and "10 Cadastros" are two categories of the tree and one menu of the main form.
      const itens = menu.filhos.filter((f) => mesmoNome(f.nome, nome)).flatMap(itensDoNo);
      for (const d of desabilitados.filter((d) => mesmoNome(d.pai, nome))) {
        // Every entry of that name: two categories of the tree may share it ("01 X" and "10 X").
        const existentes = itens.filter((i) => mesmoNome(lerAcelerador(i.caption).texto, d.caption));
        for (const e of existentes) e.desabilitado = true;
        if (!existentes.length) itens.push({ caption: d.caption, desabilitado: true });
      }
      return { caption: t.caption, itens };
    });
}

// Every action of the tree with its caption (for titles) and shortcut.
export function acoesDoMenu(menu: NoMenu): Map<string, AcaoMenu> {
  const mapa = new Map<string, AcaoMenu>();
  const visitar = (acoes: AcaoMenu[]) => {
    for (const a of acoes) {
      mapa.set(a.nome.toLowerCase(), a);
      visitar(a.acoes);
    }
  };
  const descer = (no: NoMenu) => {
    visitar(no.acoes);
    no.filhos.forEach(descer);
  };
  descer(menu);
  return mapa;
}

// "Ctrl+Shift+F5" against a key event; a key the browser keeps is answered by its replacement.
export function atalhoConfere(atalhoProprio: string, ev: KeyboardEvent): boolean {
  const atalho = atalhoNoNavegador(atalhoProprio);
  const partes = atalho.split('+').map((p) => p.trim().toLowerCase());
  const tecla = partes.pop();
  if (!tecla) return false;
  const ctrl = partes.includes('ctrl');
  const shift = partes.includes('shift');
  const alt = partes.includes('alt');
  if (ev.ctrlKey !== ctrl || ev.shiftKey !== shift || ev.altKey !== alt) return false;
  const nomes: Record<string, string> = { ins: 'insert', del: 'delete', esc: 'escape', enter: 'enter' };
  return ev.key.toLowerCase() === (nomes[tecla] ?? tecla);
}
