// The grids a screen laid out for typing serves beside its rows (the user's last entries, the differences
// of the period and of each transaction), shown under its form and read again after each save; the entry being
// typed is added to the differences as it changes.

import type { ApiTela, ColunaConteudo, ConteudoTela, Linha, Valor } from '../api';
import { h } from '../dom';
import { formatarNumero } from './editorCampo';
import { formatarComFormato } from './formatoNumero';

// A cell as a pt-BR reader writes it: "7354408.41" -> "7.354.408,41", "2026-03-01" -> "01/03/2026".
function texto(valor: Valor | undefined, coluna: ColunaConteudo): string {
  if (valor === null || valor === undefined) return '';
  const numero = (typeof valor === 'number' || typeof valor === 'string') && valor !== '' && !Number.isNaN(Number(valor));
  if (coluna.escala !== undefined && numero) {
    if (coluna.formato) return formatarComFormato(valor as string | number, coluna.formato);
    return formatarNumero(valor, coluna.escala > 0 ? coluna.escala : 0);
  }
  if (typeof valor === 'string' && /^\d{4}-\d{2}-\d{2}/.test(valor)) return valor.slice(0, 10).split('-').reverse().join('/');
  return String(valor);
}

// What an entry adds to the debits and credits of its day and transaction: its value on each side it has.
interface LadosLancamento {
  data: string;
  estab: string;
  transacao: string;
  debito: bigint;
  credito: bigint;
}

function centavos(valor: Valor | undefined): bigint {
  if (valor === null || valor === undefined || valor === '') return 0n;
  const m = /^(-?)(\d+)(?:\.(\d{1,2}))?\d*$/.exec(String(valor).trim());
  if (!m) return 0n;
  const c = BigInt(m[2] + (m[3] ?? '').padEnd(2, '0'));
  return m[1] === '-' ? -c : c;
}

function deCentavos(c: bigint): string {
  const negativo = c < 0n;
  const d = (negativo ? -c : c).toString().padStart(3, '0');
  return `${negativo ? '-' : ''}${d.slice(0, -2)}.${d.slice(-2)}`;
}

function ladosLancamento(l: Linha | null): LadosLancamento | null {
  if (!l || !l.DATALCTOCTB) return null;
  const valor = centavos(l.VALORLCTOCTB);
  const tem = (v: Valor | undefined) => v !== null && v !== undefined && v !== '';
  return {
    data: String(l.DATALCTOCTB).slice(0, 10),
    estab: String(l.CODIGOESTAB ?? ''),
    transacao: String(l.TRANSCTB ?? ''),
    debito: tem(l.CONTACTBDEB) ? valor : 0n,
    credito: tem(l.CONTACTBCRED) ? valor : 0n,
  };
}

export class GradesConteudo {
  // The grids as the server last read them: the entry being typed is added to a copy of them.
  private lidas: NonNullable<ConteudoTela['grids']> = [];
  private digitado: { antes: LadosLancamento | null; agora: LadosLancamento | null } = { antes: null, agora: null };

  // Which document of another module the selected entry came from.
  private readonly origem = h('p', { class: 'origem-lancamento', hidden: true });
  private readonly grades = h('div', { class: 'grades-conteudo' });
  private vezOrigem = 0;
  readonly el = h('div', { class: 'conteudo-tela', 'aria-live': 'polite' }, this.origem, this.grades);

  constructor(private readonly api: ApiTela) {}

  async mostrarOrigem(linha: Linha): Promise<void> {
    const empresa = linha.CODIGOEMPRESA;
    const chave = linha.CHAVELCTOCTB;
    const vez = ++this.vezOrigem;
    this.origem.hidden = true;
    if (empresa === undefined || chave === undefined || !linha.CHAVEORIGEM) return;
    try {
      const { resultado } = await this.api.metodo('TextoChaveOrigemAjax', { PCODIGOEMPRESA: empresa, PCHAVELCTOCTB: chave });
      // The answer for an earlier row must not label this one.
      if (vez !== this.vezOrigem || typeof resultado !== 'string' || !resultado) return;
      this.origem.textContent = `Origem: ${resultado}`;
      this.origem.hidden = false;
    } catch {
      // the line is an aid: the row shows without it
    }
  }

  async atualizar(): Promise<void> {
    let conteudo: ConteudoTela;
    try {
      conteudo = await this.api.conteudo();
    } catch {
      return; // the grids are an aid: the screen works without them
    }
    this.lidas = conteudo.grids ?? [];
    this.digitado = { antes: null, agora: null };
    this.desenhar();
  }

  // The entry being typed (`agora`) in place of what it was when the edit began (`antes`, null for a new
  // one): the differences of its day and transaction show what a save would leave.
  mostrarDigitado(antes: Linha | null, agora: Linha | null): void {
    this.digitado = { antes: ladosLancamento(antes), agora: ladosLancamento(agora) };
    this.desenhar();
  }

  private comDigitado(g: NonNullable<ConteudoTela['grids']>[number]): Linha[] {
    const porDia = g.Caption === 'Diferenças no Período';
    const porTransacao = g.Caption === 'Diferenças por Transação';
    if (!porDia && !porTransacao) return g.linhas;
    const linhas = g.linhas.map((l) => ({ ...l }));
    const comEstab = g.campos.includes('CODIGOESTAB');
    const aplicar = (lados: LadosLancamento | null, sinal: bigint) => {
      if (!lados || (porTransacao && !lados.transacao)) return;
      const mesma = (l: Linha) =>
        porDia ? String(l.DATASALDO ?? '').slice(0, 10) === lados.data && (!comEstab || String(l.CODIGOESTAB ?? '') === lados.estab) : String(l.TRANSCTB ?? '') === lados.transacao;
      let linha = linhas.find(mesma);
      if (!linha) {
        linha = porDia ? { DATASALDO: lados.data, ...(comEstab ? { CODIGOESTAB: Number(lados.estab) } : {}) } : { TRANSCTB: Number(lados.transacao), DATASALDO: lados.data };
        linhas.push(linha);
      }
      const debito = centavos(linha.VALORDEB as Valor) + sinal * lados.debito;
      const credito = centavos(linha.VALORCRED as Valor) + sinal * lados.credito;
      Object.assign(linha, { VALORDEB: deCentavos(debito), VALORCRED: deCentavos(credito), DIFERENCA: deCentavos(debito - credito) });
    };
    aplicar(this.digitado.antes, -1n);
    aplicar(this.digitado.agora, 1n);
    // A day or transaction the typed entry alone brought in shows only while it leaves a difference.
    return linhas.filter((l, i) => i < g.linhas.length || centavos(l.DIFERENCA as Valor) !== 0n);
  }

  private desenhar(): void {
    const grades = this.lidas.map((g) => {
      const colunas = (g.colunas ?? g.campos.map((nome): ColunaConteudo => ({ nome, caption: nome, visivel: true }))).filter((c) => c.visivel);
      return h(
        'section',
        { class: 'grade-conteudo', 'data-grade': g.Caption, 'aria-label': g.Caption },
        h('h3', {}, g.Caption),
        h(
          'table',
          {},
          h('thead', {}, h('tr', {}, colunas.map((c) => h('th', { scope: 'col' }, c.caption)))),
          h('tbody', {}, this.comDigitado(g).map((l) => h('tr', {}, colunas.map((c) => h('td', { 'data-coluna': c.nome, class: c.escala !== undefined ? 'numero' : undefined }, texto(l[c.nome] as Valor, c)))))),
        ),
      );
    });
    this.grades.replaceChildren(...grades);
  }
}
