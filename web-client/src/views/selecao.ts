// The dialog that chooses the company, establishment and working period of the session.

import { api, ApiError, type EstadoSessao } from '../api';
import { abrirDialogo, mensagemDeErro } from '../components/dialogo';
import { brParaIso, isoParaBr } from '../components/editorCampo';
import { h } from '../dom';

export async function dialogoSelecao(sessao: EstadoSessao): Promise<EstadoSessao | null> {
  const s = sessao.selecao;
  const empresa = h(
    'select',
    { id: 'sel-empresa' },
    h('option', { value: '' }, sessao.empresas.length ? '' : 'Nenhuma empresa disponível'),
    sessao.empresas.map((e) => h('option', { value: String(e.codigo), selected: e.codigo === s.empresa }, `${e.codigo} - ${e.nome}`)),
  );
  const estab = h('input', { id: 'sel-estab', type: 'number', min: '1', value: s.estab ?? '' });
  const data = (id: string, iso: string | null) =>
    h('input', { id, type: 'text', inputmode: 'numeric', placeholder: 'dd/mm/aaaa', maxlength: '10', value: iso ? isoParaBr(iso) : '' });
  const inicio = data('sel-inicio', s.inicio);
  const fim = data('sel-fim', s.fim);
  const erro = h('p', { class: 'erro-campo', role: 'alert' });
  let resultado: EstadoSessao | null = null;
  const conteudo = h(
    'div',
    { class: 'grade-form' },
    h('label', { for: 'sel-empresa' }, 'Empresa'),
    empresa,
    h('label', { for: 'sel-estab' }, 'Estabelecimento'),
    estab,
    h('label', { for: 'sel-inicio' }, 'Período: início'),
    inicio,
    h('label', { for: 'sel-fim' }, 'Período: fim'),
    fim,
    erro,
  );
  const botao = await abrirDialogo({
    titulo: 'Seleção de empresa e período',
    conteudo,
    botoes: [
      { texto: 'OK', valor: 0, principal: true },
      { texto: 'Cancelar', valor: 1 },
    ],
    aoConfirmar: async (valor) => {
      if (valor !== 0) return true;
      const pedido: Record<string, unknown> = {};
      if (inicio.value.trim()) pedido.inicio = brParaIso(inicio.value.trim());
      if (fim.value.trim()) pedido.fim = brParaIso(fim.value.trim());
      if (empresa.value) pedido.empresa = Number(empresa.value);
      if (estab.value && empresa.value) pedido.estab = Number(estab.value);
      try {
        resultado = await api.selecao(pedido);
        return true;
      } catch (e) {
        erro.textContent = mensagemDeErro(e);
        if (e instanceof ApiError && e.status === 422) (estab.value ? estab : inicio).focus();
        return false;
      }
    },
  });
  return botao === 0 ? resultado : null;
}
