// The grids a screen laid out for typing serves beside its rows (the user's last entries, the differences
// of the period and of each transaction), shown under its form and read again after each save.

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

export class GradesConteudo {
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
    const grades = (conteudo.grids ?? []).map((g) => {
      const colunas = (g.colunas ?? g.campos.map((nome): ColunaConteudo => ({ nome, caption: nome, visivel: true }))).filter((c) => c.visivel);
      return h(
        'section',
        { class: 'grade-conteudo', 'data-grade': g.Caption, 'aria-label': g.Caption },
        h('h3', {}, g.Caption),
        h(
          'table',
          {},
          h('thead', {}, h('tr', {}, colunas.map((c) => h('th', { scope: 'col' }, c.caption)))),
          h('tbody', {}, g.linhas.map((l) => h('tr', {}, colunas.map((c) => h('td', { 'data-coluna': c.nome, class: c.escala !== undefined ? 'numero' : undefined }, texto(l[c.nome] as Valor, c)))))),
        ),
      );
    });
    this.grades.replaceChildren(...grades);
  }
}
