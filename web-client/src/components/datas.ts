// Dates as a person types them: "31/12/2026", "31/12/26", "31122026" or "311226" (and the ISO form the
// server sends) all read 31/12/2026. A two-digit year below 50 is of this century, as the desktop reads it.

const doisDigitos = (n: number) => String(n).padStart(2, '0');

// The day, month and year a text names, valid or not; null when it does not look like a date at all.
function partesDaData(texto: string): [number, number, number] | null {
  let m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(texto);
  if (m) return [Number(m[3]), Number(m[2]), Number(m[1])];
  m = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})$/.exec(texto) ?? /^(\d{2})(\d{2})(\d{4}|\d{2})$/.exec(texto);
  if (!m) return null;
  const ano = m[3].length === 2 ? Number(m[3]) + (Number(m[3]) < 50 ? 2000 : 1900) : Number(m[3]);
  return [Number(m[1]), Number(m[2]), ano];
}

function existe(dia: number, mes: number, ano: number): boolean {
  const d = new Date(Date.UTC(ano, mes - 1, dia));
  return ano >= 1 && d.getUTCFullYear() === ano && d.getUTCMonth() === mes - 1 && d.getUTCDate() === dia;
}

// What a user typed in a date field as the server reads it ("2026-12-31"), with the text to show
// ("31/12/2026"), or why it is refused ("Data inválida: 32/13/2026"). `iso` is null for an empty field.
export function lerData(texto: string): { iso: string | null; texto: string; erro?: string } {
  const t = texto.trim();
  if (!t) return { iso: null, texto: '' };
  const partes = partesDaData(t);
  if (!partes) return { iso: null, texto: t, erro: `Data inválida: ${t}` };
  const [dia, mes, ano] = partes;
  const br = `${doisDigitos(dia)}/${doisDigitos(mes)}/${String(ano).padStart(4, '0')}`;
  if (!existe(dia, mes, ano)) return { iso: null, texto: br, erro: `Data inválida: ${br}` };
  return { iso: `${String(ano).padStart(4, '0')}-${doisDigitos(mes)}-${doisDigitos(dia)}`, texto: br };
}

// A date and time ("31/12/26 10:30"): the date read as above, the time kept as typed.
export function lerDataHora(texto: string): { iso: string | null; texto: string; erro?: string } {
  if (!texto.trim()) return { iso: null, texto: '' };
  const m = /^(\S+)(?:\s+(\d{1,2}:\d{2}(?::\d{2})?))?$/.exec(texto.trim());
  if (!m) return { iso: null, texto: texto.trim(), erro: `Data inválida: ${texto.trim()}` };
  const data = lerData(m[1]);
  if (data.erro || !data.iso || !m[2]) return data;
  const hora = m[2].padStart(5, '0');
  return { iso: `${data.iso} ${hora}`, texto: `${data.texto} ${hora}` };
}
