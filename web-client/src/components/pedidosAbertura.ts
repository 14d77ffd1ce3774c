// What a call asked the client to open goes to the main window, which opens each as a tab of its own.

import type { PedidoAbertura } from '../api';

export interface EventoAbertura {
  abrir: PedidoAbertura[];
  // Called when a screen opened from these requests closes (the list it came from reads its rows again).
  aoFechar?: () => void;
}

export const EVENTO_ABERTURA = 'abrir-pedidos';

export function pedirAberturas(abrir: PedidoAbertura[] | undefined, aoFechar?: () => void): void {
  if (!abrir?.length) return;
  document.dispatchEvent(new CustomEvent<EventoAbertura>(EVENTO_ABERTURA, { detail: { abrir, aoFechar } }));
}
