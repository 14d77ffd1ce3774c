// The date a grid's filter asks for, typed as a pt-BR reader writes it ("31/12/2026", "311226"): the
// browser's own date box shows its locale's order (mm/dd/yyyy in an English browser) whatever the page says.

import type { IDateComp, IDateParams } from 'ag-grid-community';
import { h } from '../dom';
import { lerData } from './datas';

export class EntradaDataFiltro implements IDateComp {
  private readonly entrada = h('input', {
    type: 'text',
    class: 'ag-input-field-input ag-text-field-input',
    placeholder: 'dd/mm/aaaa',
    inputmode: 'numeric',
    maxlength: '10',
    autocomplete: 'off',
  }) as HTMLInputElement;
  private readonly el = h('div', { class: 'ag-input-field ag-text-field entrada-data-filtro' }, this.entrada);
  private params!: IDateParams;

  init(params: IDateParams): void {
    this.params = params;
    // A date half typed filters nothing yet; once it reads, the grid asks getDate again.
    this.entrada.addEventListener('input', () => this.params.onDateChanged());
  }

  getGui(): HTMLElement {
    return this.el;
  }

  getDate(): Date | null {
    const { iso, erro } = lerData(this.entrada.value);
    if (!iso || erro) return null;
    const [ano, mes, dia] = iso.split('-').map(Number);
    return new Date(ano, mes - 1, dia);
  }

  setDate(data: Date | null): void {
    if (!data) {
      this.entrada.value = '';
      return;
    }
    const iso = `${String(data.getFullYear()).padStart(4, '0')}-${String(data.getMonth() + 1).padStart(2, '0')}-${String(data.getDate()).padStart(2, '0')}`;
    this.entrada.value = lerData(iso).texto;
  }

  setInputAriaLabel(rotulo: string): void {
    this.entrada.setAttribute('aria-label', rotulo);
  }

  setDisabled(desativado: boolean): void {
    this.entrada.disabled = desativado;
  }

  afterGuiAttached(params?: { suppressFocus?: boolean }): void {
    if (!params?.suppressFocus) this.entrada.focus();
  }
}
