// A field's display format applied in the browser as the server's FormatFloat applies it, on the exact
// decimal text (never through a binary float): "positive;negative;zero" sections, '0' and '#' digits, '.'
// the decimal point (shown ','), ',' asks for thousands grouping (shown '.'), quoted text literal, other
// characters copied. The negative section shows the absolute value; without one, the positive section
// gets a leading '-'. A credit-nature row swaps the first two sections ("#,##0.00D;#,##0.00C" reads "C"
// for a positive balance), which lets one natured format serve accounts of both natures.

function secoes(formato: string): string[] {
  const partes = [''];
  let aspas = '';
  for (const c of formato) {
    if (aspas) {
      if (c === aspas) aspas = '';
    } else if (c === "'" || c === '"') aspas = c;
    else if (c === ';') {
      partes.push('');
      continue;
    }
    partes[partes.length - 1] += c;
  }
  return partes;
}

// The digits of an exact decimal rounded half away from zero to `casas` places: [negative, integer, fraction].
function arredondar(texto: string, casas: number): [boolean, string, string] | null {
  const m = /^([-+]?)(\d*)(?:\.(\d*))?$/.exec(texto.trim());
  if (!m || (!m[2] && !m[3])) return null;
  const frac = m[3] ?? '';
  let unidades = BigInt((m[2] || '0') + frac.slice(0, casas).padEnd(casas, '0'));
  if (frac.length > casas && frac[casas] >= '5') unidades += 1n;
  const digitos = unidades.toString().padStart(casas + 1, '0');
  return [m[1] === '-' && unidades !== 0n, digitos.slice(0, digitos.length - casas), digitos.slice(digitos.length - casas)];
}

function aplicarSecao(secao: string, inteiro: string, fracao: string): string {
  const primeiro = secao.search(/[0#]/);
  if (primeiro < 0) return secao.replace(/['"]/g, '');
  let ultimo = primeiro;
  for (let i = primeiro; i < secao.length; i++) if ('0#.,'.includes(secao[i])) ultimo = i;
  const mascara = secao.slice(primeiro, ultimo + 1);
  const [mInt, mFrac = ''] = mascara.split('.');
  const minimoInteiro = (mInt.match(/0/g) ?? []).length;
  const minimoFracao = (mFrac.match(/0/g) ?? []).length;
  let f = fracao;
  while (f.length > minimoFracao && f.endsWith('0')) f = f.slice(0, -1);
  let i = inteiro.replace(/^0+/, '');
  if (i.length < minimoInteiro) i = i.padStart(minimoInteiro, '0');
  if (mInt.includes(',')) i = i.replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  const literal = (t: string) => t.replace(/['"]/g, '');
  return `${literal(secao.slice(0, primeiro))}${i}${f ? `,${f}` : ''}${literal(secao.slice(ultimo + 1))}`;
}

export function formatarComFormato(valor: string | number, formato: string, credito = false): string {
  const partes = secoes(formato);
  if (credito && partes.length >= 2) [partes[0], partes[1]] = [partes[1], partes[0]];
  const texto = typeof valor === 'number' ? String(valor) : valor;
  const casasDe = (s: string) => (s.split('.')[1] ?? '').replace(/[^0#].*$/, '').length;
  const r = arredondar(texto, casasDe(partes[0]));
  if (!r) return texto;
  const [negativo, inteiro, fracao] = r;
  if (!negativo && /^0*$/.test(inteiro + fracao) && partes.length >= 3 && partes[2]) {
    const z = arredondar('0', casasDe(partes[2]))!;
    return aplicarSecao(partes[2], z[1], z[2]);
  }
  if (negativo && partes.length >= 2 && partes[1]) {
    const n = arredondar(texto.replace('-', ''), casasDe(partes[1]))!;
    return aplicarSecao(partes[1], n[1], n[2]);
  }
  return `${negativo ? '-' : ''}${aplicarSecao(partes[0], inteiro, fracao)}`;
}

// The row's nature from its nature field: -1 or "C" is credit.
export function ehNaturezaCredito(valor: unknown): boolean {
  const t = String(valor ?? '').trim().toUpperCase();
  return t === 'C' || t === '-1';
}

// An amount without a display format, as the grids show it: pt-BR, two places at least.
export function formatarNumeroBr(valor: number): string {
  return valor.toLocaleString('pt-BR', { minimumFractionDigits: 2, maximumFractionDigits: 6 });
}
