// End-to-end tests of the IBGE surveys: the demo's food maker (company 2) answers the simplified industry
// survey; its parameters are typed, the values computed and shown, and the result step's file downloaded. A
// trading company without a survey (9) is configured for the simplified trade survey in the register, one
// column given a formula over its sales account; the wizard computes it, naming the columns without a
// formula, and the file carries the value. The configuration is removed at the end. The demo's credit
// cooperative (13) writes its monthly COSIF balance document (4010) over its COSIF chart (2).

import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { digitarNaCelula } from './grades.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu } from './seguranca.mjs';

// The trading company of the chart swap, which answers no survey in the demo, and the code of its sales
// account (3.1.1.01.001 "Venda de Mercadorias") in its own chart: 3.800,00 credited in 2025.
const EMPRESA_CONFIGURADA = 9;
const CONTA_VENDAS = 500174;
const PAC_SIMPLIFICADO = '2';
// Every variable of the simplified trade questionnaire has a formula row, computed by the wizard (those
// without a formula as 0); those that take a formula, in their order.
const VARIAVEIS_PAC_SIMPLIFICADO = 67;
const COLUNAS_COM_FORMULA = '017,017A,018,019,021,023,024,025,026,027,028,029,030,031,031A,033,034,035,036,037,038,038B,038C,038D,039,040A,040B,040C'.split(',');

// The wizard of the survey open on its first step; gives its view, a parameter by alias, and a wait for a step.
async function abrirAssistente(page) {
  await abrirPeloCaminhoDoMenu(page, 'Utilitários', [], 'actTVornDPWizardGerarDadosPesquisaIBGE');
  const assistente = page.locator('section.vista-assistente').last();
  await assistente.waitFor();
  const passo = assistente.locator('.passo-assistente > section');
  const param = (alias) => passo.locator(`[data-param="${alias}"]`);
  const ativo = (caption) => assistente.locator('.passos-assistente li.ativo', { hasText: caption }).waitFor({ timeout: 60000 });
  return { assistente, passo, param, ativo };
}

// The wizard on company 2 (PIA simplified, 2025) brought to its "Valores" step; with `cnpj`, a structural
// change (a merger) with that linked CNPJ.
async function assistentePIAEmValores(page, { cnpj } = {}) {
  const etapas = await abrirAssistente(page);
  const { assistente, param, ativo } = etapas;
  await ativo('Parâmetros');
  await param('pCodigoEmpresa').fill('2');
  await param('pCodigoEmpresa').press('Tab');
  await param('pDataInicial').fill('01/01/2025');
  await param('pDataFinal').fill('31/12/2025');
  // The situation's caption names no placeholder year, and its list shows only what the item holds.
  const legenda = await param('pSituacaoCadastral3112').evaluate((e) => e.closest('.campo')?.querySelector('label')?.textContent.trim() ?? '');
  if (legenda.includes('XXXX')) throw new Error(`the situation's caption: ${legenda}`);
  await param('pSituacaoCadastral3112').selectOption('01');
  await param('pMudancasEstruturais').selectOption(cnpj ? '01' : '00');
  if (cnpj) {
    await param('pCNPJPrimeiro').fill(cnpj);
    await param('pCNPJPrimeiro').press('Tab');
  }
  await param('pFormaTributEmpresa').selectOption('3');
  await param('pPOS307').selectOption(cnpj ? '03' : '00');
  await assistente.getByRole('button', { name: 'Avançar' }).click();
  await ativo('Valores');
  return etapas;
}

// The result step run from its panel writes the file as the run's download: saved under its name after
// `prefixo`, it gives that name and the text.
async function baixarArquivoPIA(page, { assistente, passo }, downloads, prefixo = '') {
  await passo.getByRole('button', { name: 'Executar' }).click();
  const link = assistente.locator('ul.arquivos-job a', { hasText: 'PIA-Simplificado' }).first();
  await link.waitFor({ timeout: 60000 });
  await mkdir(downloads, { recursive: true });
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  const nome = download.suggestedFilename();
  const arquivo = path.join(downloads, `${prefixo}${nome}`);
  await download.saveAs(arquivo);
  return { nome, texto: (await readFile(arquivo)).toString('utf8') };
}

// The register's grid row of the configured company.
function linhaDaEmpresa(page, tela) {
  return tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]', {
    has: page.locator('.ag-cell[col-id="CODIGOEMPRESA"]', { hasText: new RegExp(`^${EMPRESA_CONFIGURADA}\\b`) }),
  });
}

// The company answers no survey again: its configuration, if any, removed in a register opened afresh.
async function excluirConfiguracao(page, tela) {
  await abrirPeloCaminhoDoMenu(page, 'Cadastros', [], 'actTVornDMCONFIGIBGE');
  await tela.waitFor();
  const linhaEmpresa = linhaDaEmpresa(page, tela);
  if (await linhaEmpresa.count()) {
    await linhaEmpresa.first().click();
    // The master's own button: the detail's comes after it.
    await tela.getByRole('button', { name: 'Excluir', exact: true }).first().click();
    const dialogo = page.getByRole('dialog');
    await dialogo.getByRole('button', { name: 'Sim' }).click();
    await dialogo.waitFor({ state: 'detached' });
    await linhaEmpresa.first().waitFor({ state: 'detached' });
  }
}

export function registrarTestesPesquisaIBGE({ teste, verificar, url, senha, fotos, downloads }) {
  teste('IBGE survey: the PIA simplified file of a demo company generated through the wizard and downloaded', async (page) => {
    await abrirJanelaPrincipal(page, url, senha);
    const etapas = await assistentePIAEmValores(page);
    await etapas.assistente.getByRole('button', { name: 'Avançar' }).click();
    await etapas.ativo('Resultado');
    const { nome, texto } = await baixarArquivoPIA(page, etapas, downloads);
    verificar(nome === 'PIA-Simplificado-Empresa-2-Ano-2025.CSV', `file name ${nome}`);
    verificar(texto.endsWith('\r\n') && texto.indexOf('\n') === texto.length - 1, 'one line ended by CR LF');
    const campos = texto.slice(0, -2).split(';');
    verificar(campos.length === 124, `124 fields, not ${campos.length}`);
    verificar(campos.slice(0, 4).join(';') === '57587199;0001;13;Vale Verde Alimentos Ltda', `identification: ${campos.slice(0, 4)}`);
    verificar(campos[62] === '8750000' && campos[107] === '0', `survey values: ${campos.slice(52, 108)}`);
  });

  teste('IBGE survey: the wizard\'s other answers (a linked CNPJ, other links) in the file the browser writes', async (page) => {
    await abrirJanelaPrincipal(page, url, senha);
    const etapas = await assistentePIAEmValores(page, { cnpj: '11.222.333/0001-81' });
    await etapas.assistente.getByRole('button', { name: 'Avançar' }).click();
    await etapas.ativo('Resultado');
    const { texto } = await baixarArquivoPIA(page, etapas, downloads, 'respostas-');
    const campos = texto.slice(0, -2).split(';');
    verificar(campos.length === 124, `124 fields, not ${campos.length}`);
    verificar(texto.includes(';01;11222333;0001;81;'), `the change and its CNPJ: ${texto.slice(0, 200)}`);
    verificar(campos[122] === '03', `the other links: ${campos.slice(118)}`);
  });

  teste('IBGE survey: a value adjusted in the wizard\'s values grid goes into the file', async (page) => {
    await abrirJanelaPrincipal(page, url, senha);
    const etapas = await assistentePIAEmValores(page);
    const { assistente, passo, ativo } = etapas;

    // The values of the company, one row per survey column (the demo's are typed, not computed): the one of
    // 8.750.000 is adjusted and saved.
    const grade = passo.locator('.resultado-editavel').first();
    await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    // AG Grid draws a row's cells in frames after the row: the value's cell is waited for, not read at once.
    const celula = grade.locator('.ag-row[row-index] .ag-cell[col-id="VALORAJUSTADO"]', { hasText: /^\s*8\.750\.000,00\s*$/ }).first();
    const listado = await celula.waitFor().then(
      () => true,
      () => false,
    );
    verificar(listado, 'the value 8.750.000,00 is listed');
    const indice = Number(await celula.evaluate((c) => c.closest('.ag-row').getAttribute('row-index')));
    await digitarNaCelula(grade, indice, 'VALORAJUSTADO', '8760000');
    await grade.locator('button[data-acao="ActSalvarProcesso"]').click();
    await grade.getByText('Alterações salvas.').waitFor();
    await assistente.getByRole('button', { name: 'Avançar' }).click();
    await ativo('Resultado');

    const { texto } = await baixarArquivoPIA(page, etapas, downloads, 'ajustado-');
    const campos = texto.slice(0, -2).split(';');
    verificar(campos[62] === '8760000', `the adjusted value in the file: ${campos[62]}`);
  });

  teste('IBGE survey: a company configured in the register, its formula computed and the file downloaded', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloCaminhoDoMenu(page, 'Cadastros', [], 'actTVornDMCONFIGIBGE');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMCONFIGIBGE"]');
    await tela.waitFor();
    const gravar = async (t) => {
      await t.getByRole('button', { name: 'Gravar', exact: true }).click();
      await t.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    };
    try {
      await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
      await page.waitForFunction(() => !document.querySelector('[data-campo="CODIGOEMPRESA"] input')?.disabled);
      await tela.locator('[data-campo="CODIGOEMPRESA"] input').fill(String(EMPRESA_CONFIGURADA));
      await tela.locator('[data-campo="CODIGOEMPRESA"] input').press('Tab');
      await tela.locator('[data-campo="TIPOPESQUISA"] select').selectOption(PAC_SIMPLIFICADO);
      await gravar(tela);

      // Saving made one formula row per column of the survey's questionnaire; those that take a formula
      // are listed (the number of employees, 001, is typed in the values grid), and one of them takes a
      // formula. The grid draws the rows in view: they are the list's first.
      await tela.locator('.abas-detalhes').getByRole('tab', { name: 'Configuração IBGE Detalhe', exact: true }).click();
      const detalhe = page.locator('section.vista-tela[data-classe="TVornDMCONFIGIBGEDET"]');
      await detalhe.waitFor();
      await detalhe.locator(':scope > .linha-aviso > .contagem-tela', { hasText: new RegExp(`^${COLUNAS_COM_FORMULA.length} registro`) }).waitFor();
      await detalhe.locator('.grade-tela .ag-row[row-index="0"] .ag-cell[col-id="CODIGOCOLUNAIBGE"]', { hasText: /\S/ }).first().waitFor();
      const colunas = await detalhe.locator('.grade-tela .ag-row[row-index]').evaluateAll((ls) => {
        const porIndice = new Map();
        for (const l of ls) {
          const texto = l.querySelector('.ag-cell[col-id="CODIGOCOLUNAIBGE"]')?.textContent.trim();
          if (texto) porIndice.set(Number(l.getAttribute('row-index')), texto);
        }
        return [...porIndice.entries()].sort((x, y) => x[0] - y[0]).map((e) => e[1]);
      });
      verificar(
        colunas.length >= 6 && colunas.every((c, i) => c === COLUNAS_COM_FORMULA[i]),
        `a formula row per column: ${colunas}`,
      );
      await detalhe.locator('.grade-tela .ag-row[row-index]', { hasText: '023' }).first().click();
      await detalhe.getByRole('button', { name: 'Alterar', exact: true }).click();
      const formula = detalhe.locator('[data-campo="FORMULA"]').locator('input, textarea').first();
      await page.waitForFunction(() => {
        const campo = document.querySelector('[data-campo="FORMULA"] input, [data-campo="FORMULA"] textarea');
        return campo && !campo.disabled;
      });
      await formula.fill(`SALDOATUAL(${CONTA_VENDAS})`);
      await formula.press('Tab');
      await gravar(detalhe);

      // The wizard computes the formula.
      const { assistente, passo, param, ativo } = await abrirAssistente(page);
      await ativo('Parâmetros');
      await param('pCodigoEmpresa').fill(String(EMPRESA_CONFIGURADA));
      await param('pCodigoEmpresa').press('Tab');
      await param('pDataInicial').fill('01/01/2025');
      await param('pDataFinal').fill('31/12/2025');
      await param('pSituacaoCadastral3112').selectOption('01');
      await param('pMudancasEstruturais').selectOption('00');
      await page.waitForFunction(() => !document.querySelector('.passo-assistente [data-param="pClasseComercio"]')?.disabled);
      await param('pClasseComercio').selectOption('2');
      await param('pFormaTributEmpresa').selectOption('2');
      await param('pPOS307').selectOption('00');
      // The parameters' run computes the values of the survey's columns.
      await passo.getByRole('button', { name: 'Executar' }).click();
      await passo.locator('[role="treeitem"]', { hasText: `${VARIAVEIS_PAC_SIMPLIFICADO} variável(is) IBGE calculada(s).` }).waitFor({ timeout: 120000 });
      // A column without a formula is named in a warning, not silently zero.
      await passo.locator('[role="treeitem"]', { hasText: 'Variável IBGE 024: fórmula não informada; valor considerado 0.' }).waitFor();
      await assistente.getByRole('button', { name: 'Avançar' }).click();
      // The values step (adjusting them is its own step above).
      await ativo('Valores');
      await assistente.getByRole('button', { name: 'Avançar' }).click();
      await ativo('Resultado');

      await passo.getByRole('button', { name: 'Executar' }).click();
      const link = assistente.locator('ul.arquivos-job a', { hasText: 'PAC-Simplificado' }).first();
      await link.waitFor({ timeout: 60000 });
      await mkdir(downloads, { recursive: true });
      const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
      const nome = download.suggestedFilename();
      verificar(nome === `PAC-Simplificado-Empresa-${EMPRESA_CONFIGURADA}-Ano-2025.CSV`, `file name ${nome}`);
      const arquivo = path.join(downloads, nome);
      await download.saveAs(arquivo);
      const texto = (await readFile(arquivo)).toString('utf8');
      verificar(texto.endsWith('\r\n') && texto.indexOf('\n') === texto.length - 1, 'one line ended by CR LF');
      const campos = texto.slice(0, -2).split(';');
      verificar(campos.includes('3800'), `the formula's value in the file: ${campos}`);
    } catch (e) {
      // The screen as the failure left it, before the configuration is removed.
      await page.screenshot({ path: path.join(fotos, 'falha-pesquisa-ibge-configurada.png') });
      throw e;
    } finally {
      await excluirConfiguracao(page, tela);
    }
  });

  teste('IBGE configuration: the register\'s rows landing while Incluir\'s answer is on its way leave the insert as it is', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const tela = page.locator('section.vista-tela[data-classe="TVornDMCONFIGIBGE"]');
    // The grid's rows, read before Incluir, reach the page only once the server began the insert; Incluir's
    // answer comes after them and after what the page asks once they land (as a slow network may deliver
    // them). Its detail open, a row the grid selects reads the detail's rows under it.
    let armado = false;
    let soltarLinhas = null;
    let linhasLidas = null;
    const linhasRetidas = new Promise((r) => (soltarLinhas = r));
    const linhasNoServidor = new Promise((r) => (linhasLidas = r));
    const reterLinhas = async (route) => {
      if (!armado || !linhasLidas) return route.continue();
      const lidas = linhasLidas;
      linhasLidas = null;
      const resposta = await route.fetch();
      lidas();
      await linhasRetidas;
      // A page left meanwhile (a failed step's clean-up) has dropped the request.
      await route.fulfill({ response: resposta }).catch(() => {});
    };
    let inclusaoTomada = false;
    const reterInclusao = async (route) => {
      if (!armado || inclusaoTomada) return route.continue();
      inclusaoTomada = true;
      const resposta = await route.fetch();
      soltarLinhas();
      await tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index="0"] .ag-cell[col-id="CODIGOEMPRESA"]', { hasText: /\S/ }).waitFor();
      // The deliberate hold: a detail's read that the landed rows start goes first.
      await page.waitForResponse((r) => /\/api\/screens\/TVornDMCONFIGIBGE\/details\//.test(r.url()), { timeout: 1500 }).catch(() => {});
      await route.fulfill({ response: resposta }).catch(() => {});
    };
    const recusadas = [];
    const anotarRecusa = async (r) => {
      if (r.url().includes('/api/screens/TVornDMCONFIGIBGE') && r.status() >= 400) recusadas.push(`${r.request().method()} ${new URL(r.url()).pathname} ${r.status()}`);
    };
    const linhas = /\/api\/screens\/TVornDMCONFIGIBGE\/rows(\?|$)/;
    const inclusao = /\/api\/screens\/TVornDMCONFIGIBGE\/insert/;
    await page.route(linhas, reterLinhas);
    await page.route(inclusao, reterInclusao);
    page.on('response', anotarRecusa);
    try {
      await abrirPeloCaminhoDoMenu(page, 'Cadastros', [], 'actTVornDMCONFIGIBGE');
      await tela.waitFor();
      await tela.locator(':scope > .linha-aviso > .contagem-tela', { hasText: /registro/ }).waitFor();
      await tela.locator('.abas-detalhes').getByRole('tab', { name: 'Configuração IBGE Detalhe', exact: true }).click();
      const detalhe = page.locator('section.vista-tela[data-classe="TVornDMCONFIGIBGEDET"]');
      await detalhe.locator(':scope > .linha-aviso > .contagem-tela', { hasText: /registro/ }).waitFor();
      armado = true;
      await tela.getByRole('button', { name: 'Atualizar', exact: true }).first().click();
      await linhasNoServidor;
      await tela.getByRole('button', { name: 'Incluir', exact: true }).first().click();
      await tela.locator(':scope > .linha-aviso > .aviso-tela', { hasText: 'Incluindo um registro' }).waitFor();
      const empresa = tela.locator(':scope > .corpo-tela [data-campo="CODIGOEMPRESA"] input');
      verificar(!(await empresa.isDisabled()) && (await empresa.inputValue()) === '', `a new row's company: "${await empresa.inputValue()}"`);
      verificar(!recusadas.length && !(await page.getByRole('dialog').count()), `nothing refused: ${recusadas}`);
      await empresa.fill(String(EMPRESA_CONFIGURADA));
      await empresa.press('Tab');
      await tela.locator(':scope > .corpo-tela [data-campo="TIPOPESQUISA"] select').selectOption(PAC_SIMPLIFICADO);
      await tela.getByRole('button', { name: 'Gravar', exact: true }).first().click();
      await tela.locator(':scope > .linha-aviso > .aviso-tela', { hasText: 'Registro gravado' }).waitFor();
      await linhaDaEmpresa(page, tela).first().waitFor();
    } catch (e) {
      await page.screenshot({ path: path.join(fotos, 'falha-configuracao-ibge-inclusao-retida.png') });
      throw e;
    } finally {
      page.off('response', anotarRecusa);
      await page.unroute(linhas, reterLinhas);
      await page.unroute(inclusao, reterInclusao);
      soltarLinhas();
      await excluirConfiguracao(page, tela);
    }
  });

  teste('COSIF: the credit cooperative\'s 4010 document of March written, validated and downloaded', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloCaminhoDoMenu(page, 'Arquivos', [], 'actTVornDPGerarArqXmlCOSIF');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPGerarArqXmlCOSIF"]').last();
    await vista.waitFor();
    const campo = (alias) => vista.locator(`[data-param="${alias}"]`);
    for (const [alias, valor] of [
      ['pCodigoEmpresa', '13'],
      ['pCodigoPlanoReferencial', '2'],
    ]) {
      await campo(alias).fill(valor);
      await campo(alias).press('Tab');
    }
    await campo('pTipoArquivo').selectOption('1');
    await page.waitForFunction(() => !document.querySelector('section.vista-processo [data-param="pCompetencia"]')?.disabled);
    await campo('pCompetencia').fill('03/2026');
    await campo('pCompetencia').press('Tab');
    await campo('pTipoRemessa').selectOption('1');
    if (await campo('pPastaDestino').isVisible()) {
      await campo('pPastaDestino').fill('cosif');
      await campo('pPastaDestino').press('Tab');
    }
    await vista.getByRole('button', { name: 'Executar' }).click();
    const link = vista.locator('ul.arquivos-job a', { hasText: 'BACEN-4010-03-2026.xml' });
    await link.waitFor({ timeout: 120000 });
    const mensagens = (await vista.locator('[role="treeitem"]').allTextContents()).map((m) => m.trim());
    verificar(mensagens.some((m) => m.includes('Arquivo gerado: BACEN-4010-03-2026.xml')), `messages: ${mensagens}`);
    verificar(!mensagens.some((m) => /schema|XSD|inválid/i.test(m)), `valid against the schema: ${mensagens}`);
    await mkdir(downloads, { recursive: true });
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    const arquivo = path.join(downloads, download.suggestedFilename());
    await download.saveAs(arquivo);
    const xml = (await readFile(arquivo)).toString('utf8');
    verificar(xml.startsWith('<?xml version="1.0" encoding="UTF-8"?>'), `UTF-8 declaration: ${xml.slice(0, 60)}`);
    verificar(/<documento codigoDocumento="4010" cnpj="26418753" dataBase="2026-03" tipoRemessa="I">/.test(xml), `the document: ${xml.slice(0, 200)}`);
    const contas = [...xml.matchAll(/<conta codigoConta="(\d+)" saldo="(-?\d+\.\d\d)"\/>/g)].map((m) => ({ codigo: m[1], saldo: m[2] }));
    verificar(contas.length > 0, `accounts: ${xml.slice(0, 400)}`);
    // The COSIF codes of the chart, in order, none with a zero balance.
    const codigos = contas.map((c) => c.codigo);
    verificar(codigos.every((c) => /^\d{8}$/.test(c)) && JSON.stringify(codigos) === JSON.stringify([...codigos].sort()), `codes in order: ${codigos}`);
    verificar(contas.every((c) => Number(c.saldo) !== 0), `no zero balance: ${contas.map((c) => c.saldo)}`);
  });
}
