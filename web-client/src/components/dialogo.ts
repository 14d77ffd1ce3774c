// Modal dialogs: focus stays inside while open, Escape closes, and focus goes back where it was.

import { h, novoId } from '../dom';

export interface BotaoDialogo {
  texto: string;
  valor: number;
  principal?: boolean;
}

export interface OpcoesDialogo {
  titulo: string;
  conteudo: Node | string;
  botoes: BotaoDialogo[];
  padrao?: number;
  tipo?: string;
  largura?: string;
  // Called before closing with a button; false keeps the dialog open.
  aoConfirmar?: (valor: number) => boolean | Promise<boolean>;
}

const FOCAVEIS = 'button, [href], input, select, textarea, [tabindex]:not([tabindex="-1"])';

export function abrirDialogo(opcoes: OpcoesDialogo): Promise<number | null> {
  return new Promise((resolver) => {
    const anterior = document.activeElement as HTMLElement | null;
    const idTitulo = novoId('dlg-titulo');
    const idTexto = novoId('dlg-texto');
    const fechar = (valor: number | null) => {
      fundo.remove();
      anterior?.focus?.();
      resolver(valor);
    };
    const escolher = async (valor: number) => {
      if (opcoes.aoConfirmar && !(await opcoes.aoConfirmar(valor))) return;
      fechar(valor);
    };
    const botoes = opcoes.botoes.map((b) =>
      h('button', { type: 'button', class: b.principal ? 'principal' : '', onclick: () => escolher(b.valor) }, b.texto),
    );
    const conteudo = typeof opcoes.conteudo === 'string' ? h('p', { class: 'texto-dialogo' }, opcoes.conteudo) : opcoes.conteudo;
    const caixa = h(
      'div',
      {
        class: `dialogo ${opcoes.tipo ?? ''}`,
        role: opcoes.tipo === 'erro' || opcoes.tipo === 'aviso' ? 'alertdialog' : 'dialog',
        'aria-modal': 'true',
        'aria-labelledby': idTitulo,
        'aria-describedby': idTexto,
        style: opcoes.largura ? `width:${opcoes.largura}` : undefined,
      },
      h('h2', { id: idTitulo }, opcoes.titulo),
      h('div', { id: idTexto, class: 'corpo-dialogo' }, conteudo),
      h('div', { class: 'botoes-dialogo' }, botoes),
    );
    const fundo = h('div', { class: 'fundo-dialogo' }, caixa);
    fundo.addEventListener('keydown', (ev) => {
      if (ev.key === 'Escape') {
        ev.preventDefault();
        ev.stopPropagation();
        fechar(null);
      } else if (ev.key === 'Tab') {
        const lista = [...caixa.querySelectorAll<HTMLElement>(FOCAVEIS)].filter((e) => !e.hasAttribute('disabled'));
        if (!lista.length) return;
        const primeiro = lista[0];
        const ultimo = lista[lista.length - 1];
        if (ev.shiftKey && document.activeElement === primeiro) {
          ev.preventDefault();
          ultimo.focus();
        } else if (!ev.shiftKey && document.activeElement === ultimo) {
          ev.preventDefault();
          primeiro.focus();
        }
      }
    });
    (document.getElementById('dialogos') ?? document.body).append(fundo);
    const campo = caixa.querySelector<HTMLElement>('.corpo-dialogo input, .corpo-dialogo select, .corpo-dialogo textarea');
    const inicial = campo ?? botoes[opcoes.padrao ?? 0] ?? botoes[0];
    inicial?.focus();
  });
}

const TITULOS: Record<string, string> = {
  confirmacao: 'Confirmação',
  aviso: 'Aviso',
  erro: 'Erro',
  informacao: 'Informação',
};

// A question with the server's buttons; the index of the chosen one, null when closed. The kind is the
// server's dialog kind ("confirmacao", "aviso", "erro", "informacao").
export function perguntar(texto: string, botoes: string[], padrao = 0, tipo = 'confirmacao'): Promise<number | null> {
  const chave = tipo.toLowerCase();
  return abrirDialogo({
    titulo: TITULOS[chave] ?? TITULOS.confirmacao,
    conteudo: texto,
    botoes: botoes.map((b, i) => ({ texto: b, valor: i, principal: i === padrao })),
    padrao,
    tipo: chave,
  });
}

// A text to type gets an input; OK answers its text, anything else gives up.
export async function perguntarTexto(p: { titulo?: string; texto: string; valor?: string }): Promise<string | null> {
  const entrada = h('input', { type: 'text', id: 'resposta-texto-tela', value: p.valor ?? '' });
  const botao = await abrirDialogo({
    titulo: p.titulo || 'Informe',
    conteudo: h('div', { class: 'grade-form' }, h('label', { for: 'resposta-texto-tela' }, p.texto), entrada),
    botoes: [
      { texto: 'OK', valor: 0, principal: true },
      { texto: 'Cancelar', valor: 1 },
    ],
  });
  return botao === 0 ? entrada.value : null;
}

export async function confirmar(texto: string): Promise<boolean> {
  return (await perguntar(texto, ['Sim', 'Não'], 1)) === 0;
}

export async function mostrarErro(texto: string): Promise<void> {
  await abrirDialogo({ titulo: 'Erro', conteudo: texto, botoes: [{ texto: 'OK', valor: 0, principal: true }], tipo: 'erro' });
}

export function mensagemDeErro(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export async function mostrarMensagem(texto: string): Promise<void> {
  await abrirDialogo({ titulo: 'Informação', conteudo: texto, botoes: [{ texto: 'OK', valor: 0, principal: true }] });
}
