// The views of screens, processes, wizards and openings load on first use, with the grid library they
// draw with: the login page and the main window paint without them.

import type { abrirPedidos as AbrirPedidos } from './abertura';
import type { Vista } from './janelaPrincipal';

// Asked of the main window by a view that ended its work: its tab closes.
export const EVENTO_FECHAR_VISTA = 'fechar-vista';
// Told by a screen whose filter changed: the status bar reads it again.
export const EVENTO_FILTRO_TELA = 'filtro-tela';

export async function abrirTela(acao: string, caption: string): Promise<Vista> {
  return (await import('./tela')).abrirTela(acao, caption);
}

export async function abrirProcesso(acao: string, caption: string): Promise<Vista> {
  return (await import('./processo')).abrirProcesso(acao, caption);
}

export async function abrirAssistente(acao: string, caption: string): Promise<Vista> {
  return (await import('./assistente')).abrirAssistente(acao, caption);
}

export async function abrirAreaTrabalho(acao: string, caption: string, abrir: (acao: string) => void): Promise<Vista> {
  return (await import('./areaTrabalho')).abrirAreaTrabalho(acao, caption, abrir);
}

export async function abrirPedidos(...args: Parameters<typeof AbrirPedidos>): ReturnType<typeof AbrirPedidos> {
  return (await import('./abertura')).abrirPedidos(...args);
}
