// The dialog that chooses the company, establishment and working period of the session.

import { api, ApiError, type EstadoSessao } from '../api';
import { lerData } from '../components/datas';
import { abrirDialogo, mensagemDeErro } from '../components/dialogo';
import { isoParaBr } from '../components/editorCampo';
import { h } from '../dom';

// A field of the dialog with its caption and its own refusal under it.
function campo(id: string, caption: string, entrada: HTMLElement): { el: HTMLElement; erro: HTMLElement } {
  const erro = h('span', { class: 'erro-campo', id: `${id}-erro`, role: 'alert' });
  entrada.setAttribute('aria-describedby', `${id}-erro`);
  return { el: h('div', { class: 'campo' }, h('label', { for: id }, caption), entrada, erro), erro };
}

// The establishments of the chosen company, by code and name, the current one chosen.
async function preencherEstabelecimentos(lista: HTMLSelectElement, empresa: string, atual: number | null): Promise<void> {
  lista.replaceChildren(h('option', { value: '' }, ''));
  if (!empresa) return;
  try {
    const { estabelecimentos } = await api.estabelecimentos(Number(empresa));
    lista.append(...estabelecimentos.map((e) => h('option', { value: String(e.codigo), selected: e.codigo === atual }, `${e.codigo} - ${e.nome}`)));
  } catch {
    // Without the list the company's first establishment is taken, as when none is chosen.
  }
}

export async function dialogoSelecao(sessao: EstadoSessao): Promise<EstadoSessao | null> {
  const s = sessao.selecao;
  const empresa = h(
    'select',
    { id: 'sel-empresa' },
    h('option', { value: '' }, sessao.empresas.length ? '' : 'Nenhuma empresa disponível'),
    sessao.empresas.map((e) => h('option', { value: String(e.codigo), selected: e.codigo === s.empresa }, `${e.codigo} - ${e.nome}`)),
  );
  const estab = h('select', { id: 'sel-estab' });
  // Another company has other establishments: its first one is taken unless the user picks one.
  empresa.addEventListener('change', () => void preencherEstabelecimentos(estab, empresa.value, null));
  const data = (id: string, iso: string | null) =>
    h('input', { id, type: 'text', inputmode: 'numeric', placeholder: 'dd/mm/aaaa', maxlength: '10', value: iso ? isoParaBr(iso) : '' });
  const inicio = data('sel-inicio', s.inicio);
  const fim = data('sel-fim', s.fim);
  const campoEstab = campo('sel-estab', 'Estabelecimento', estab);
  const campoInicio = campo('sel-inicio', 'Período: início', inicio);
  const campoFim = campo('sel-fim', 'Período: fim', fim);
  // "31122026" and "31/12/26" show as 31/12/2026 once left; a date that does not exist is told under it.
  for (const [entrada, c] of [
    [inicio, campoInicio],
    [fim, campoFim],
  ] as const) {
    entrada.addEventListener('change', () => {
      const lida = lerData(entrada.value);
      if (!lida.erro) entrada.value = lida.texto;
      c.erro.textContent = lida.erro ?? '';
    });
  }
  const erro = h('p', { class: 'erro-campo', role: 'alert' });
  let resultado: EstadoSessao | null = null;
  const conteudo = h(
    'div',
    { class: 'form-selecao' },
    h('div', { class: 'campo' }, h('label', { for: 'sel-empresa' }, 'Empresa'), empresa),
    campoEstab.el,
    campoInicio.el,
    campoFim.el,
    erro,
  );
  await preencherEstabelecimentos(estab, empresa.value, s.estab);
  const botao = await abrirDialogo({
    titulo: 'Seleção de empresa e período',
    conteudo,
    botoes: [
      { texto: 'OK', valor: 0, principal: true },
      { texto: 'Cancelar', valor: 1 },
    ],
    aoConfirmar: async (valor) => {
      if (valor !== 0) return true;
      erro.textContent = '';
      const pedido: Record<string, unknown> = {};
      for (const [nome, entrada, c] of [
        ['inicio', inicio, campoInicio],
        ['fim', fim, campoFim],
      ] as const) {
        const lida = lerData(entrada.value);
        c.erro.textContent = lida.erro ?? '';
        if (lida.erro) {
          entrada.focus();
          return false;
        }
        if (lida.iso) pedido[nome] = lida.iso;
      }
      if (empresa.value) pedido.empresa = Number(empresa.value);
      if (estab.value && empresa.value) pedido.estab = Number(estab.value);
      try {
        resultado = await api.selecao(pedido);
        return true;
      } catch (e) {
        const alvo = e instanceof ApiError && e.status === 422 && /stabelecimento/.test(e.message) ? campoEstab : null;
        (alvo?.erro ?? erro).textContent = mensagemDeErro(e);
        (alvo ? estab : inicio).focus();
        return false;
      }
    },
  });
  return botao === 0 ? resultado : null;
}
