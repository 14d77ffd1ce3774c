// On a screen laid out for typing entries, a new entry starts with the date and the transaction of the
// entry saved just before, as a person types a day's entries one after the other.

import type { EstadoTela, Linha, Valor } from '../api';

const CAMPOS_MANTIDOS = ['DATALCTOCTB', 'TRANSCTB'];

// The values to carry into the new row: kept fields the new row left empty and the user may type.
export function valoresMantidos(anterior: Linha | null, novo: EstadoTela): [string, Valor][] {
  if (!anterior || novo.estado !== 'insert') return [];
  const saida: [string, Valor][] = [];
  for (const nome of CAMPOS_MANTIDOS) {
    const valor = anterior[nome] ?? null;
    const estado = novo.campos[nome];
    const atual = novo.registro?.[nome] ?? null;
    if (valor !== null && estado?.habilitado && estado.visivel && (atual === null || atual === '')) saida.push([nome, valor]);
  }
  return saida;
}
