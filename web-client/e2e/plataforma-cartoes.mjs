// The fake card-receivables platform on 127.0.0.1, on the port scripts/test-client.sh configured the program
// with (VORN_E2E_PORTA_CARTOES): one server per test process, started by the first test that needs it and
// shared by every test of the platform. Each test sets the answers of its own paths; the token and the
// webhooks are always answered. Every request is recorded.

import http from 'node:http';

const plataforma = { servidor: null, pedidos: [], rotas: new Map() };

function responder(pedido, resposta, corpo) {
  const endereco = new URL(pedido.url, 'http://127.0.0.1');
  const registro = { metodo: pedido.method, caminho: endereco.pathname, parametros: endereco.searchParams, corpo, cabecalhos: pedido.headers, autorizacao: pedido.headers.authorization };
  plataforma.pedidos.push(registro);
  let status = 200;
  let dados = { success: true };
  const rota = plataforma.rotas.get(`${pedido.method} ${endereco.pathname}`);
  if (rota) {
    const r = rota(registro);
    status = r.status ?? 200;
    dados = r.dados;
  } else if (endereco.pathname === '/api/token') dados = { access_token: 'e2e-token-cartoes' };
  else if (!endereco.pathname.startsWith('/webhook/')) status = 404;
  resposta.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8' });
  resposta.end(JSON.stringify(dados));
}

// The platform, started on first use; `rotas` ({"GET /path": (pedido) => ({status, dados})}) replace the
// answers of their paths. The requests recorded so far are forgotten.
export async function plataformaCartoes(rotas = {}) {
  for (const [chave, rota] of Object.entries(rotas)) plataforma.rotas.set(chave, rota);
  plataforma.pedidos = [];
  if (!plataforma.servidor) {
    const servidor = http.createServer((pedido, resposta) => {
      let corpo = '';
      pedido.setEncoding('utf8');
      pedido.on('data', (parte) => (corpo += parte));
      pedido.on('end', () => responder(pedido, resposta, corpo));
    });
    await new Promise((pronto) => servidor.listen(Number(process.env.VORN_E2E_PORTA_CARTOES), '127.0.0.1', pronto));
    plataforma.servidor = servidor;
  }
  return plataforma;
}

export async function fecharPlataformaCartoes() {
  if (plataforma.servidor) await new Promise((r) => plataforma.servidor.close(r));
  plataforma.servidor = null;
}
