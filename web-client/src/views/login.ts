// The login page.

import { api, type EstadoSessao } from '../api';
import { mensagemDeErro } from '../components/dialogo';
import { h } from '../dom';

export function telaLogin(raiz: HTMLElement, aoEntrar: (s: EstadoSessao) => void): void {
  const login = h('input', { id: 'login', name: 'login', autocomplete: 'username', required: true });
  const senha = h('input', { id: 'senha', name: 'senha', type: 'password', autocomplete: 'current-password', required: true });
  const erro = h('p', { class: 'erro-campo', role: 'alert', id: 'erro-login' });
  const botao = h('button', { type: 'submit', class: 'principal' }, 'Entrar');
  const form = h(
    'form',
    { class: 'form-login', 'aria-labelledby': 'titulo-login' },
    h('h1', { id: 'titulo-login' }, 'Vorn'),
    h('label', { for: 'login' }, 'Usuário'),
    login,
    h('label', { for: 'senha' }, 'Senha'),
    senha,
    erro,
    botao,
  );
  // An empty field stops the submit before it is sent: the line under the form says which one is missing,
  // instead of keeping the answer to an earlier try.
  for (const [campo, falta] of [
    [login, 'Informe o usuário.'],
    [senha, 'Informe a senha.'],
  ] as const)
    campo.addEventListener('invalid', () => {
      if (!login.validity.valueMissing || campo === login) erro.textContent = falta;
    });
  form.addEventListener('submit', async (ev) => {
    ev.preventDefault();
    erro.textContent = '';
    botao.disabled = true;
    try {
      aoEntrar(await api.login(login.value, senha.value));
    } catch (e) {
      erro.textContent = mensagemDeErro(e);
      senha.select();
      senha.focus();
    } finally {
      botao.disabled = false;
    }
  });
  raiz.replaceChildren(h('main', { class: 'pagina-login' }, form));
  login.focus();
}
