// One field of a maintenance form, by its type: text, number, date, combo of the value list, checkbox,
// memo, or a lookup with a search button. It shows the caption, hint, required mark and the field's error.

import { api, type DefinicaoCampo, type EstadoCampo, type Valor } from '../api';
import { h, novoId } from '../dom';
import { lerData, lerDataHora } from './datas';

const NUMERICOS = new Set(['Smallint', 'Integer', 'Largeint', 'Float', 'Currency', 'BCD', 'FMTBcd']);
const INTEIROS = new Set(['Smallint', 'Integer', 'Largeint']);

export const ehNumerico = (tipo: string) => NUMERICOS.has(tipo);
export const ehData = (tipo: string) => tipo === 'Date' || tipo === 'DateTime';

// A decimal as the user reads it: "1234.5" -> "1.234,50" at the field's scale.
export function formatarNumero(valor: Valor, escala: number): string {
  if (valor === null || valor === '') return '';
  const n = Number(valor);
  if (Number.isNaN(n)) return String(valor);
  const casas = escala > 0 ? escala : undefined;
  return n.toLocaleString('pt-BR', { minimumFractionDigits: casas ?? 0, maximumFractionDigits: casas ?? 10, useGrouping: true });
}

// What the user typed in a number field as the server reads it, or why it is refused. A plain decimal
// ("1500.50") or a pt-BR one ("1.500,50", "1500,50") all read "1500.50"; a dot before exactly three digits
// groups thousands ("1.500" is 1500); more decimals than the field holds are refused, never rounded.
// `numero` is null for an empty field.
export function lerNumero(texto: string, escala: number): { numero: string | null; erro?: string } {
  const t = texto.trim().replace(/\s/g, '');
  if (!t) return { numero: null };
  const invalido = { numero: null, erro: `"${texto.trim()}" não é um número válido` };
  const m = /^([-+]?)([\d.,]+)$/.exec(t);
  if (!m) return invalido;
  const corpo = m[2];
  let inteiro: string;
  let decimais = '';
  let r: RegExpExecArray | null;
  if ((r = /^(\d{1,3}(?:\.\d{3})+|\d+),(\d+)$/.exec(corpo))) [inteiro, decimais] = [r[1].replace(/\./g, ''), r[2]];
  else if (/^\d{1,3}(?:\.\d{3})+$/.test(corpo)) inteiro = corpo.replace(/\./g, '');
  else if ((r = /^(\d+)(?:\.(\d+))?$/.exec(corpo))) [inteiro, decimais] = [r[1], r[2] ?? ''];
  else return invalido;
  if (decimais.length > escala)
    return {
      numero: null,
      erro: escala > 0 ? `Informe no máximo ${escala} casa(s) decimal(is)` : 'Informe um número inteiro, sem casas decimais',
    };
  return { numero: `${m[1] === '-' ? '-' : ''}${inteiro}${decimais ? `.${decimais}` : ''}` };
}

// "2026-03-01" or "2026-03-01T10:30:00" -> "01/03/2026" / "01/03/2026 10:30"; and back.
export function isoParaBr(iso: string): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}:\d{2}))?/.exec(iso);
  if (!m) return iso;
  return `${m[3]}/${m[2]}/${m[1]}${m[4] && m[4] !== '00:00' ? ` ${m[4]}` : ''}`;
}
export function brParaIso(br: string): string {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})(?:\s+(\d{2}:\d{2}))?$/.exec(br);
  if (!m) return br;
  return `${m[3]}-${m[2]}-${m[1]}${m[4] ? ` ${m[4]}` : ''}`;
}

export class EditorCampo {
  readonly el: HTMLElement;
  readonly entrada: HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;
  private readonly erro: HTMLElement;
  private readonly informacao: HTMLElement;
  private readonly botaoConsulta: HTMLButtonElement | null = null;
  private valorAtual: Valor = null;
  private estado: EstadoCampo;

  constructor(
    readonly def: DefinicaoCampo,
    aoAlterar: (editor: EditorCampo) => void,
    aoConsultar: (editor: EditorCampo) => void,
  ) {
    const id = novoId(`campo-${def.nome}`);
    const idErro = `${id}-erro`;
    const idHint = `${id}-hint`;
    this.estado = def.estado ?? { habilitado: !def.somenteLeitura, visivel: def.visivel, requerido: def.requerido };
    this.entrada = this.criarEntrada(id);
    this.entrada.setAttribute('aria-describedby', `${idHint} ${idErro}`);
    this.entrada.dataset.campo = def.nome;
    this.entrada.addEventListener('change', () => aoAlterar(this));
    if (def.hint) this.entrada.title = def.hint;
    const linhaEntrada = h('div', { class: 'linha-entrada' }, this.entrada);
    // A lookup the field declares, or one its screen set for the web form (an account's).
    if (def.consulta || def.layout?.consulta) {
      this.botaoConsulta = h(
        'button',
        { type: 'button', class: 'botao-consulta', 'aria-label': `Pesquisar ${def.caption}`, title: 'Pesquisar (F4)', onclick: () => aoConsultar(this) },
        '…',
      );
      linhaEntrada.append(this.botaoConsulta);
      this.entrada.addEventListener('keydown', (ev) => {
        if ((ev as KeyboardEvent).key === 'F4') {
          ev.preventDefault();
          aoConsultar(this);
        }
      });
    }
    // A file field holds the id the server gave the uploaded file, never a path.
    if (def.controle === 'arquivoAbrir') {
      const arquivo = h('input', { type: 'file', 'aria-label': `Enviar ${def.caption}`, class: 'enviar-arquivo' });
      arquivo.addEventListener('change', async () => {
        const f = arquivo.files?.[0];
        if (!f) return;
        this.entrada.value = (await api.enviarArquivo(f)).id;
        aoAlterar(this);
      });
      (this.entrada as HTMLInputElement).readOnly = true;
      linhaEntrada.append(arquivo);
    }
    this.erro = h('span', { class: 'erro-campo', id: idErro, role: 'alert' });
    this.informacao = h('span', { class: 'informacao-campo', role: 'note', hidden: true });
    const ehCheck = this.entrada instanceof HTMLInputElement && this.entrada.type === 'checkbox';
    const rotulo = h('label', { for: id }, def.caption || def.nome, h('span', { class: 'marca-requerido', 'aria-hidden': 'true' }, ''));
    this.el = h(
      'div',
      { class: `campo tipo-${def.tipo.toLowerCase()}${ehCheck ? ' campo-check' : ''}${def.tipo === 'Memo' ? ' campo-memo' : ''}`, 'data-campo': def.nome },
      ehCheck ? [linhaEntrada, rotulo] : [rotulo, linhaEntrada],
      h('span', { class: 'hint-campo', id: idHint }, def.hint),
      this.informacao,
      this.erro,
    );
    if (def.largura > 0 && !ehCheck) this.el.style.setProperty('--largura', String(Math.min(Math.max(def.largura, 8), 60)));
    this.aplicarEstado(this.estado, false);
  }

  private criarEntrada(id: string): HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement {
    const d = this.def;
    if (d.tipo === 'Boolean' || d.controle === 'checkbox') return h('input', { id, type: 'checkbox' });
    if (d.opcoes.length) {
      return h(
        'select',
        { id },
        h('option', { value: '' }, ''),
        d.opcoes.map((o) => h('option', { value: String(o.valor) }, o.caption)),
      );
    }
    if (d.tipo === 'Memo') return h('textarea', { id, rows: 4 });
    if (d.tipo === 'Date') return h('input', { id, type: 'text', class: 'data', inputmode: 'numeric', placeholder: 'dd/mm/aaaa', maxlength: '10' });
    if (d.tipo === 'DateTime') return h('input', { id, type: 'text', class: 'data-hora', placeholder: 'dd/mm/aaaa hh:mm', maxlength: '16' });
    if (ehNumerico(d.tipo)) return h('input', { id, type: 'text', inputmode: INTEIROS.has(d.tipo) ? 'numeric' : 'decimal', class: 'numero' });
    const entrada = h('input', { id, type: 'text', maxlength: d.tamanho > 0 ? String(d.tamanho) : undefined });
    if (d.maiusculas) {
      entrada.style.textTransform = 'uppercase';
    }
    return entrada;
  }

  // A check box over a value list ("Sim=1;Não=0") stands for its "Sim" value (else the first) when ticked and
  // for the other one when not.
  private opcaoCheck(marcado: boolean): { caption: string; valor: Valor } | undefined {
    const opcoes = this.def.opcoes;
    if (opcoes.length < 2) return undefined;
    const sim = opcoes.find((o) => o.caption === 'Sim') ?? opcoes[0];
    return marcado ? sim : opcoes.find((o) => o !== sim);
  }

  get nome(): string {
    return this.def.nome;
  }

  definir(valor: Valor): void {
    this.valorAtual = valor;
    const e = this.entrada;
    if (e instanceof HTMLInputElement && e.type === 'checkbox') {
      const sim = this.opcaoCheck(true);
      e.checked = sim ? valor !== null && String(valor) === String(sim.valor) : valor === true || valor === 1 || valor === 'S' || valor === 'T';
    } else if (e.classList.contains('data') || e.classList.contains('data-hora')) {
      e.value = typeof valor === 'string' ? isoParaBr(valor) : '';
    } else if (e.classList.contains('numero')) {
      e.value = INTEIROS.has(this.def.tipo) ? (valor === null ? '' : String(valor)) : formatarNumero(valor, this.def.escala);
    } else {
      e.value = valor === null || valor === undefined ? '' : String(valor);
    }
  }

  // The value to send: what the user typed, read as the field's type.
  valor(): Valor {
    const e = this.entrada;
    if (e instanceof HTMLInputElement && e.type === 'checkbox') {
      const opcao = this.opcaoCheck(e.checked);
      if (opcao) return opcao.valor;
      return typeof this.valorAtual === 'string' ? (e.checked ? 'S' : 'N') : e.checked;
    }
    if (e instanceof HTMLSelectElement) {
      const opcao = this.def.opcoes.find((o) => String(o.valor) === e.value);
      return opcao ? opcao.valor : null;
    }
    if (e.classList.contains('numero')) {
      // A field typed through its lookup (an account by nickname or CNPJ) goes as typed for the server to read.
      if (this.def.layout?.consulta && lerNumero(e.value, this.escala()).erro) return e.value.trim();
      return lerNumero(e.value, this.escala()).numero;
    }
    if (this.ehCampoData()) return this.lerDataDigitada().iso;
    if (this.def.maiusculas) return e.value.toUpperCase();
    return e.value === '' ? null : e.value;
  }

  private escala(): number {
    return INTEIROS.has(this.def.tipo) ? 0 : this.def.escala > 0 ? this.def.escala : 18;
  }

  private ehCampoData(): boolean {
    return this.entrada.classList.contains('data') || this.entrada.classList.contains('data-hora');
  }

  private lerDataDigitada() {
    return this.entrada.classList.contains('data') ? lerData(this.entrada.value) : lerDataHora(this.entrada.value);
  }

  // Why what the user typed cannot be sent; '' when it can.
  recusa(): string {
    if (this.ehCampoData()) return this.lerDataDigitada().erro ?? '';
    if (!this.entrada.classList.contains('numero') || this.def.layout?.consulta) return '';
    return lerNumero(this.entrada.value, this.escala()).erro ?? '';
  }

  // A number shows as pt-BR readers write it ("1500.50" -> "1.500,50"), a date as "31/12/2026", once accepted.
  normalizar(): void {
    if (this.recusa()) return;
    if (this.ehCampoData()) this.entrada.value = this.lerDataDigitada().texto;
    else if (this.entrada.classList.contains('numero')) this.definir(this.valor());
  }

  // `chaveFixa`: a key field of a row being edited, which never changes.
  aplicarEstado(estado: EstadoCampo, editando: boolean, chaveFixa = false): void {
    this.estado = estado;
    this.el.hidden = !estado.visivel;
    const habilitado = editando && estado.habilitado && !chaveFixa && !this.def.calculado;
    this.entrada.disabled = !habilitado;
    if (this.botaoConsulta) this.botaoConsulta.disabled = !habilitado;
    this.entrada.required = estado.requerido;
    this.entrada.setAttribute('aria-required', String(estado.requerido));
    this.el.classList.toggle('requerido', estado.requerido);
    this.mostrarInformacao(estado.informacao);
  }

  // The badge the field's rules give for the row shown; none when empty.
  mostrarInformacao(texto?: string): void {
    this.informacao.textContent = texto ?? '';
    this.informacao.hidden = !texto;
  }

  mostrarErro(mensagem: string): void {
    this.erro.textContent = mensagem;
    this.el.classList.toggle('com-erro', !!mensagem);
    this.entrada.setAttribute('aria-invalid', mensagem ? 'true' : 'false');
  }

  focar(): void {
    this.el.closest<HTMLElement>('[role="tabpanel"].pagina-form')?.dispatchEvent(new CustomEvent('mostrar-pagina', { bubbles: true }));
    this.entrada.focus();
  }
}
