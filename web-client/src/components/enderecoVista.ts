// The address of an open screen: "#abrir=actTVornDMLoteCtb&empresa=1&inicio=2026-01-01&fim=2026-12-31&filtro=..."
// reopens it with its company, period and grid filter. The open screens of a browser tab are kept in its
// session storage, so that a reload brings them back.

export type FiltroGrade = Record<string, unknown>;

export interface EnderecoVista {
  acao: string;
  empresa?: number;
  inicio?: string;
  fim?: string;
  filtro?: FiltroGrade;
}

const CHAVE_ABAS = 'vorn.abas';
const DATA_ISO = /^\d{4}-\d{2}-\d{2}$/;

function lerFiltro(texto: string | null): FiltroGrade | undefined {
  if (!texto) return undefined;
  try {
    const filtro: unknown = JSON.parse(texto);
    return filtro && typeof filtro === 'object' && !Array.isArray(filtro) ? (filtro as FiltroGrade) : undefined;
  } catch {
    return undefined;
  }
}

export function lerEndereco(hash: string): EnderecoVista | null {
  const p = new URLSearchParams(hash.replace(/^#/, ''));
  const acao = p.get('abrir');
  if (!acao || !/^[A-Za-z0-9_]+$/.test(acao)) return null;
  const empresa = Number(p.get('empresa'));
  const data = (nome: string) => (DATA_ISO.test(p.get(nome) ?? '') ? p.get(nome)! : undefined);
  return { acao, empresa: Number.isInteger(empresa) && empresa > 0 ? empresa : undefined, inicio: data('inicio'), fim: data('fim'), filtro: lerFiltro(p.get('filtro')) };
}

export function escreverEndereco(e: EnderecoVista): string {
  const p = new URLSearchParams({ abrir: e.acao });
  if (e.empresa) p.set('empresa', String(e.empresa));
  if (e.inicio) p.set('inicio', e.inicio);
  if (e.fim) p.set('fim', e.fim);
  if (e.filtro && Object.keys(e.filtro).length) p.set('filtro', JSON.stringify(e.filtro));
  return `#${p.toString()}`;
}

export function abasGuardadas(): EnderecoVista[] {
  try {
    const lista: unknown = JSON.parse(sessionStorage.getItem(CHAVE_ABAS) ?? '[]');
    return Array.isArray(lista) ? lista.flatMap((a) => (typeof a?.acao === 'string' ? [{ acao: a.acao, filtro: lerFiltro(JSON.stringify(a.filtro ?? null)) }] : [])) : [];
  } catch {
    return [];
  }
}

export function guardarAbas(abas: EnderecoVista[]): void {
  sessionStorage.setItem(CHAVE_ABAS, JSON.stringify(abas.map((a) => ({ acao: a.acao, filtro: a.filtro }))));
}
