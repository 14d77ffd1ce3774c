// What the entry screen works out while an entry is typed, through its own methods on the server: the
// balance of each account at the entry's date (as the server formats it) and the history's complement.

import type { ApiTela, DefinicaoCampo, Valor } from '../api';
import type { EditorCampo } from './editorCampo';
import { isoParaBr } from './editorCampo';

type Editor = (nome: string) => EditorCampo | null;

// A balance changes with the establishment, the date and the account of its side.
const MUDAM_SALDO = new Set(['CODIGOEMPRESA', 'CODIGOESTAB', 'DATALCTOCTB', 'CONTACTBDEB', 'CONTACTBCRED']);
const MUDAM_COMPLEMENTO = new Set(['CODIGOHISTCTB', 'COMPLHIST']);

export class DigitacaoLancamento {
  // Only the latest balance answer is shown: an earlier one may arrive after it.
  private vezSaldo = 0;

  private constructor(private readonly api: ApiTela) {}

  // The screen's balance fields and history complement, when it has them.
  static para(api: ApiTela, campos: DefinicaoCampo[]): DigitacaoLancamento | null {
    const nomes = new Set(campos.map((c) => c.nome.toUpperCase()));
    const tem = ['VALORDEBITO', 'VALORCREDITO', 'CODIGOHISTCTB', 'COMPLHIST'].every((n) => nomes.has(n));
    return tem ? new DigitacaoLancamento(api) : null;
  }

  // After the server took a field's value: shows the balances again when they may have changed, and
  // answers the complement to write when the history's differs from the one on the form (else null).
  async aposAlterar(campo: string, editor: Editor): Promise<string | null> {
    const nome = campo.toUpperCase();
    if (MUDAM_SALDO.has(nome)) await this.mostrarSaldos(editor);
    if (MUDAM_COMPLEMENTO.has(nome)) return this.complemento(editor);
    return null;
  }

  private parametros(editor: Editor): Record<string, Valor> {
    const valor = (nome: string) => editor(nome)?.valor() ?? null;
    const data = valor('DATALCTOCTB');
    return {
      PCODIGOEMPRESA: valor('CODIGOEMPRESA'),
      PCODIGOESTAB: valor('CODIGOESTAB'),
      PCONTACTBDEB: valor('CONTACTBDEB'),
      PCONTACTBCRED: valor('CONTACTBCRED'),
      PDATALCTOCTB: typeof data === 'string' ? isoParaBr(data) : null,
      PCODIGOHIST: valor('CODIGOHISTCTB'),
      PCHAVELCTOCTB: valor('CHAVELCTOCTB'),
      PCOMPLHIST: valor('COMPLHIST') ?? '',
    };
  }

  private async mostrarSaldos(editor: Editor): Promise<void> {
    const vez = ++this.vezSaldo;
    const params = this.parametros(editor);
    if (params.PCODIGOEMPRESA === null) return;
    let resultado: unknown;
    try {
      ({ resultado } = await this.api.metodo('AtualizarEstadoFormularioAjax', params));
    } catch {
      return; // the balances are an aid: the entry is typed without them
    }
    if (vez !== this.vezSaldo || typeof resultado !== 'object' || resultado === null) return;
    const r = resultado as Record<string, unknown>;
    for (const nome of ['VALORDEBITO', 'VALORCREDITO'])
      if (typeof r[nome] === 'string') editor(nome)?.definir(r[nome] as string);
  }

  private async complemento(editor: Editor): Promise<string | null> {
    const params = this.parametros(editor);
    if (params.PCODIGOHIST === null) return null;
    let resultado: unknown;
    try {
      ({ resultado } = await this.api.metodo('FormatarComplementoHistoricoAjax', params));
    } catch {
      return null; // the complement stays as typed
    }
    const atual = editor('COMPLHIST')?.valor() ?? '';
    // Typed since the call: the user's text stands, and leaving the field asks again.
    if (atual !== params.PCOMPLHIST) return null;
    return typeof resultado === 'string' && resultado !== atual ? resultado : null;
  }
}
