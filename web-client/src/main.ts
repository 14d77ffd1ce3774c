// Start: the session if there is one, else the login page; a lost session goes back to the login.

import './estilos.css';
import { api, ApiError, definirCsrf, quandoSessaoPerdida, type EstadoSessao } from './api';
import { mostrarErro, mensagemDeErro } from './components/dialogo';
import { JanelaPrincipal } from './views/janelaPrincipal';
import { telaLogin } from './views/login';

const raiz = document.getElementById('app')!;
// The window on screen; a lost session or a new login lets go of the old one's listeners.
let janela: JanelaPrincipal | null = null;

function descartarJanela(): void {
  janela?.descartar();
  janela = null;
}

function mostrarLogin(): void {
  definirCsrf('');
  document.title = 'Vorn';
  telaLogin(raiz, (s) => void entrar(s));
}

async function entrar(sessao: EstadoSessao): Promise<void> {
  definirCsrf(sessao.csrf);
  descartarJanela();
  try {
    janela = new JanelaPrincipal(raiz, sessao, mostrarLogin);
    await janela.iniciar();
  } catch (e) {
    await mostrarErro(mensagemDeErro(e));
  }
}

quandoSessaoPerdida(() => {
  document.getElementById('dialogos')?.replaceChildren();
  descartarJanela();
  mostrarLogin();
});

api
  .sessao()
  .then((s) => entrar(s))
  .catch((e) => {
    if (!(e instanceof ApiError) || e.status !== 401) console.error(e);
    mostrarLogin();
  });
