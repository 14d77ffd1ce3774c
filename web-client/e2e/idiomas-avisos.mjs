// End-to-end tests of the company chart's language screen and of the notices viewer of the document-sync
// service, against fake services the tests start on 127.0.0.1 (the ports scripts/test-client.sh configured
// the program with): a text typed, marked, saved and read again; the selected account translated and the
// translation cancelled; a whole-chart pass run as a job, cancelled after its first batch and finished by a
// second pass; the notices listed, a refused invalidation keeping the rows and a confirmed one removing its
// row. Each test starts from the main window with no screen open and puts back the texts it typed.

import http from 'node:http';
import path from 'node:path';
import { celulaGrade, digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu as abrirPeloMenu } from './seguranca.mjs';

const EMPRESA_IDIOMAS = 1;

// A fake HTTP service on 127.0.0.1:porta; `rotas` answers each request (method, path, parsed body).
function iniciarServicoFalso(porta, rotas) {
  const servidor = http.createServer((pedido, resposta) => {
    let corpo = '';
    pedido.setEncoding('utf8');
    pedido.on('data', (parte) => (corpo += parte));
    pedido.on('end', async () => {
      const caminho = new URL(pedido.url, 'http://127.0.0.1').pathname;
      const json = corpo ? JSON.parse(corpo) : null;
      const { status, corpo: saida } = await rotas(pedido.method, caminho, json, pedido.headers);
      resposta.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8' });
      resposta.end(JSON.stringify(saida));
    });
  });
  return new Promise((pronto) => servidor.listen(porta, '127.0.0.1', () => pronto(servidor)));
}

export function registrarTestesIdiomasAvisos({ teste, verificar, url, senha, fotos }) {
  const portaTradutor = Number(process.env.VORN_E2E_PORTA_TRADUTOR);
  const portaKaf = Number(process.env.VORN_E2E_PORTA_KAF);

  // The translator: each line comes back as "<destino>: <line> ñ"; while `reter` is set, the next request
  // waits until the test releases it.
  const tradutor = { pedidos: [], reter: null };
  let servidorTradutor = null;
  async function garantirTradutor() {
    if (servidorTradutor) return;
    servidorTradutor = await iniciarServicoFalso(portaTradutor, async (metodo, caminho, corpo, cabecalhos) => {
      if (metodo !== 'POST' || caminho !== '/traduzir') return { status: 404, corpo: {} };
      if (cabecalhos.authorization !== 'Bearer e2e-tradutor-token') return { status: 401, corpo: {} };
      tradutor.pedidos.push(corpo);
      if (tradutor.reter) {
        const reter = tradutor.reter;
        tradutor.reter = null;
        reter.chegou();
        await reter.liberado;
      }
      return { status: 200, corpo: { linhas: corpo.linhas.map((l) => `${corpo.destino}: ${l} ñ`) } };
    });
  }

  // The document-sync service: two notices of data group 100; an invalidation naming 15 is refused.
  const kaf = { documentos: [], invalidacoes: [] };
  let servidorKaf = null;
  async function garantirKaf() {
    if (servidorKaf) return;
    servidorKaf = await iniciarServicoFalso(portaKaf, async (metodo, caminho, corpo, cabecalhos) => {
      if (cabecalhos.authorization !== 'Bearer e2e-kaf-token') return { status: 401, corpo: {} };
      if (metodo === 'GET' && caminho === '/api/v2/dados/avisos')
        return { status: 200, corpo: [{ grupoDados: 100, data: [{ data: { results: kaf.documentos } }] }] };
      if (metodo === 'POST' && caminho === '/api/v2/dados/invalidarregistro') {
        kaf.invalidacoes.push(corpo);
        if (corpo.dadosId.includes(15)) return { status: 200, corpo: { sucesso: false, mensagem: 'Documento em uso' } };
        kaf.documentos = kaf.documentos.filter((d) => !corpo.dadosId.includes(d.id));
        return { status: 200, corpo: { sucesso: true } };
      }
      return { status: 404, corpo: {} };
    });
  }

  async function abrirIdiomas(page) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloMenu(page, 'Cadastros', ['Idiomas'], 'actTVornDPConfigurarIdiomaPlanoEspec');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPConfigurarIdiomaPlanoEspec"]');
    await vista.waitFor();
    await vista.locator('[data-param="pCodigoChave"]').fill(String(EMPRESA_IDIOMAS));
    await vista.locator('[data-param="pCodigoChave"]').press('Tab');
    return vista;
  }

  async function executarGrade(vista) {
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = vista.locator('.resultado-editavel');
    await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    return grade;
  }

  const celula = celulaGrade;
  const texto = textoCelula;
  const digitar = digitarNaCelula;
  // The status of the call the grid's button sends.
  const acionar = async (page, grade, acao) => {
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSet\/save$/.test(r.url()));
    await grade.locator(`button[data-acao="${acao}"]`).click();
    return (await resposta).status();
  };
  const linhas = async (grade, classe = '') =>
    grade.evaluate((g, c) => new Set([...g.querySelectorAll(`.ag-row${c}[row-index]`)].map((r) => r.getAttribute('row-index'))).size, classe);

  // Headers are captions: no column names reach the page.
  async function verificarCabecalhos(grade, esperados, proibidos) {
    const cabecalhos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(esperados.every((e) => cabecalhos.includes(e)), `column captions: ${cabecalhos}`);
    verificar(!cabecalhos.some((c) => proibidos.test(c)), `no field names: ${cabecalhos}`);
  }

  teste('chart languages: a text typed is marked, saved and read again; a translation of the selected account is cancelled', async (page) => {
    await garantirTradutor();
    const vista = await abrirIdiomas(page);
    let grade = await executarGrade(vista);
    await verificarCabecalhos(grade, ['Conta', 'Inglês', 'Espanhol'], /^(IDIOMA\d+|ALTERADO|DESCRCONTA|CLASSIFCONTA)/);
    const digitado = "Activo corriente d'E2E ñ";
    verificar((await texto(grade, 1, 'IDIOMA3')) === '', `row 2 starts without Spanish: ${await texto(grade, 1, 'IDIOMA3')}`);
    await digitar(grade, 1, 'IDIOMA3', digitado);
    await grade.locator('.ag-row.linha-alterada').first().waitFor();
    verificar((await acionar(page, grade, 'actGravar')) === 200, 'saved');
    await grade.locator('.texto-progresso', { hasText: 'Alterações salvas.' }).waitFor();
    verificar((await linhas(grade, '.linha-alterada')) === 0, 'no row marked after the save');
    // Read again from the database by a new run.
    grade = await executarGrade(vista);
    await page.waitForFunction(
      (t) => document.querySelector('.resultado-editavel .ag-row[row-index="1"] .ag-cell[col-id="IDIOMA3"]')?.textContent?.trim() === t,
      digitado,
    );
    await page.screenshot({ path: path.join(fotos, 'idiomas-plano.png') });

    // The selected cell of another account, translated through the provider: the row is marked, nothing saved.
    const antes = tradutor.pedidos.length;
    await celula(grade, 2, 'IDIOMA3').click();
    verificar((await acionar(page, grade, 'nActTraduzirConta')) === 200, 'translated');
    await grade.locator('.ag-row.linha-alterada').first().waitFor();
    const traduzido = await texto(grade, 2, 'IDIOMA3');
    verificar(tradutor.pedidos.length === antes + 1 && tradutor.pedidos[antes].linhas.length === 1, `one line asked: ${JSON.stringify(tradutor.pedidos.slice(antes))}`);
    verificar(traduzido === `en: ${tradutor.pedidos[antes].linhas[0]} ñ`, `the translation in the cell: ${traduzido}`);
    // Cancelar puts the loaded texts back.
    verificar((await acionar(page, grade, 'actCancelar')) === 200, 'cancelled');
    await page.waitForFunction(() => document.querySelector('.resultado-editavel .ag-row[row-index="2"] .ag-cell[col-id="IDIOMA3"]')?.textContent?.trim() === '');
    verificar((await linhas(grade, '.linha-alterada')) === 0, 'no row marked after the cancel');

    // The typed text goes again: the demo's chart is left as it was.
    await digitar(grade, 1, 'IDIOMA3', '');
    verificar((await acionar(page, grade, 'actGravar')) === 200, 'cleared');
    await grade.locator('.texto-progresso', { hasText: 'Alterações salvas.' }).waitFor();
    verificar((await texto(grade, 1, 'IDIOMA3')) === '', 'the cell is empty again');
  });

  teste('chart languages: a whole-chart pass as a job, cancelled after one batch, then finished by a second pass', async (page) => {
    await garantirTradutor();
    const vista = await abrirIdiomas(page);
    await vista.locator('[data-param="pTraduzirPlano"]').check();
    await page.waitForFunction(() => !document.querySelector('[data-param="pIdiomaDestino"]')?.disabled);
    await vista.locator('[data-param="pIdiomaDestino"]').selectOption('es');
    // Portuguese (1) is the chart's own language: the pass fills the Spanish column (3).
    await vista.locator('[data-param="pCodigoIdioma"]').fill('3');
    await vista.locator('[data-param="pCodigoIdioma"]').press('Tab');

    // The first batch is held until the run has been cancelled: the pass stops after it.
    let chegou;
    let liberar;
    const primeiroPedido = new Promise((r) => (chegou = r));
    tradutor.reter = { chegou, liberado: new Promise((r) => (liberar = r)) };
    const inicio = tradutor.pedidos.length;
    await vista.getByRole('button', { name: 'Executar' }).click();
    await primeiroPedido;
    const cancelamento = page.waitForResponse((r) => /\/api\/jobs\/[^/]+\/cancel$/.test(r.url()));
    await vista.getByRole('button', { name: 'Cancelar execução' }).click();
    await cancelamento;
    liberar();
    const arvore = vista.getByRole('tree', { name: 'Mensagens do processo' });
    await arvore.getByText('Tradução interrompida a pedido', { exact: false }).waitFor({ timeout: 60000 });
    const primeiraPassada = tradutor.pedidos.slice(inicio);
    verificar(primeiraPassada.length === 1 && primeiraPassada[0].linhas.length === 100 && primeiraPassada[0].destino === 'es', `one batch of 100: ${primeiraPassada.map((p) => p.linhas.length)}`);
    await page.screenshot({ path: path.join(fotos, 'idiomas-passada-cancelada.png') });

    // The second pass asks only for the cells still empty, and finishes.
    const meio = tradutor.pedidos.length;
    await vista.getByRole('button', { name: 'Executar' }).click();
    await arvore.getByText('Tradução do plano concluída', { exact: false }).waitFor({ timeout: 60000 });
    const segunda = tradutor.pedidos.slice(meio).flatMap((p) => p.linhas);
    const jaTraduzidas = new Set(primeiraPassada[0].linhas);
    verificar(segunda.length > 0 && !segunda.some((l) => jaTraduzidas.has(l)) && tradutor.pedidos.slice(meio).every((p) => p.linhas.length <= 100), `second pass: ${segunda.length} lines`);
    const grade = vista.locator('.resultado-editavel');
    await grade.locator('.ag-row[row-index="0"]').first().waitFor();
    verificar((await texto(grade, 0, 'IDIOMA3')).startsWith('es: '), `the Spanish column is filled: ${await texto(grade, 0, 'IDIOMA3')}`);
    await page.screenshot({ path: path.join(fotos, 'idiomas-passada-concluida.png') });
  });

  teste('the notices viewer lists the service\'s documents; a refused invalidation keeps them, a confirmed one removes its row', async (page) => {
    await garantirKaf();
    kaf.documentos = [
      { id: 12, versao: '1', dataDocumento: '2024-03-05', tipoDocumento: 1, modeloDocFiscal: 55, status: 1, dataPostagem: '2024-03-06T10:00:00' },
      { id: 15, versao: '2', dataDocumento: '2024-03-07', tipoDocumento: 1, modeloDocFiscal: 55, status: 1 },
    ];
    kaf.invalidacoes = [];
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloMenu(page, 'Arquivos', ['Morvane', 'Kaf'], 'actTnKafDPVisualizaAvisos');
    const vista = page.locator('section.vista-processo[data-classe="TnKafDPVisualizaAvisos"]');
    await vista.waitFor();
    await vista.locator('[data-param="pCodigoEmpresa"]').fill(String(EMPRESA_IDIOMAS));
    await vista.locator('[data-param="pDataInicial"]').fill('01/03/2024');
    await vista.locator('[data-param="pDataFinal"]').fill('31/03/2024');
    await vista.locator('[data-param="pDataFinal"]').press('Tab');
    const grade = await executarGrade(vista);
    verificar((await linhas(grade)) === 2, `two notices: ${await linhas(grade)}`);
    await verificarCabecalhos(grade, ['Selecionado', 'Código KAF', 'Status'], /^(selecionado|id|grupoDados|dataDocumento)$/);
    verificar((await texto(grade, 0, 'id')) === '12' && (await texto(grade, 1, 'id')) === '15', 'in id order');

    // The service refuses: the error shows and both rows stay.
    await digitar(grade, 1, 'selecionado', '1');
    verificar((await acionar(page, grade, 'actInvalidarGrid')) !== 200, 'the refusal is an error');
    await grade.locator('.erro-grade', { hasText: 'recusou' }).waitFor();
    verificar((await linhas(grade)) === 2, 'both rows stay');
    verificar(JSON.stringify(kaf.invalidacoes) === JSON.stringify([{ dadosId: [15] }]), `sent: ${JSON.stringify(kaf.invalidacoes)}`);
    await page.screenshot({ path: path.join(fotos, 'avisos-kaf-recusa.png') });

    // Confirmed: the row leaves the grid.
    await digitar(grade, 1, 'selecionado', '0');
    await digitar(grade, 0, 'selecionado', '1');
    verificar((await acionar(page, grade, 'actInvalidarGrid')) === 200, 'invalidated');
    await page.waitForFunction(() => new Set([...document.querySelectorAll('.resultado-editavel .ag-row[row-index]')].map((r) => r.getAttribute('row-index'))).size === 1);
    verificar((await texto(grade, 0, 'id')) === '15', 'the refused notice stays');
    verificar(JSON.stringify(kaf.invalidacoes[1]) === JSON.stringify({ dadosId: [12] }), `sent: ${JSON.stringify(kaf.invalidacoes)}`);
    await page.screenshot({ path: path.join(fotos, 'avisos-kaf.png') });
  });

  return async () => {
    for (const s of [servidorTradutor, servidorKaf]) if (s) await new Promise((r) => s.close(r));
  };
}
