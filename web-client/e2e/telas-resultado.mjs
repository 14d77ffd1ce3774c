// End-to-end tests of what the result screens declare beside the rows: the income statement of two demo
// companies in one block each, in code order, whose account line opens that company's ledger on a double
// click; the DMPL without its line printed only above zero while its total is zero; the indices as cards
// and exported. Each puts back the session's selection. The analytic entry form takes a transaction row by
// row until its difference is zero, each new row starting with the difference, and then takes no more; the
// transaction is deleted at the end.

import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { ferramentasDemonstracoes } from './demonstracoes.mjs';
import { abrirPeloCaminhoDoMenu } from './seguranca.mjs';

export function registrarTestesTelasResultado({ teste, verificar, url, senha, fotos, downloads }) {
  const { abrir, preencher, executar, baixar, naEmpresa } = ferramentasDemonstracoes({ verificar, url, senha, downloads });

  teste('result screens: the income statement of two companies in code order, a double click opens the ledger', (page) => naEmpresa(page, async (ano) => {
    const vista = await abrir(page, 'Demonstração do Resultado do Exercício');
    await preencher(vista, 'pCodigoEmpresa', '4;1');
    await preencher(vista, 'pDataInicial', `01/01/${ano}`);
    await preencher(vista, 'pDataFinal', `31/12/${ano}`);
    await executar(page, vista);
    const blocos = vista.locator('.bloco-resultado[data-publicado]');
    await blocos.nth(1).locator('.ag-row[row-index="0"]').waitFor({ timeout: 60000 });
    const titulos = await blocos.locator('h3').allTextContents();
    verificar(titulos.length === 2 && titulos[0].startsWith('Empresa 1 - ') && titulos[1].startsWith('Empresa 4 - '), `blocks in code order: ${titulos}`);
    const bloco = blocos.first();
    const linha = bloco.locator('.ag-row', { has: page.locator('.ag-cell[col-id="TIPOCLASSIFDREAS"]', { hasText: /^A$/ }) }).first();
    await linha.waitFor({ timeout: 60000 });
    const conta = (await linha.locator('.ag-cell[col-id="CONTADRE"]').textContent()).trim();
    await linha.locator('.ag-cell[col-id="CONTADRE"]').dblclick();
    const razao = page.locator('section.vista-processo[data-classe="TVornDPConsultaContaCtb"]').last();
    await razao.waitFor({ timeout: 60000 });
    const painel = async (param) => ((await razao.locator(`dd[data-param="${param}"]`).textContent()) ?? '').trim();
    verificar((await painel('pContaCtb')) === conta, `the ledger of account ${conta}: ${await painel('pContaCtb')}`);
    verificar((await painel('pCodigoEmpresa')) === '1', `on the block's company: ${await painel('pCodigoEmpresa')}`);
    await razao.locator('.bloco-resultado .ag-row').first().waitFor({ timeout: 60000 });
    // The ledger's rows without account read as totals.
    await razao.locator('.ag-row.estilo-grade-total').first().waitFor({ timeout: 60000 });
    await page.screenshot({ path: path.join(fotos, 'dre-duplo-clique-razao.png') });
    await page.locator('.abas .aba-container').last().locator('.fechar-aba').click();
    await razao.waitFor({ state: 'detached' });
  }));

  teste('result screens: the DMPL hides a line printed above zero while its total is zero', (page) => naEmpresa(page, async (ano) => {
    const vista = await abrir(page, 'Demonstração das Mutações do Patrimônio Líquido (DMPL)', 'TVornDPConsultaDMPL');
    await preencher(vista, 'pDataInicial', `01/01/${ano}`);
    await preencher(vista, 'pDataFinal', `31/12/${ano}`);
    const bloco = await executar(page, vista);
    await bloco.locator('.ag-row[row-index="0"]').waitFor();
    const colunas = (await bloco.locator('.ag-header-cell:not(.ag-hidden) .ag-header-cell-text').allTextContents()).map((t) => t.trim());
    verificar(colunas.includes('Reserva Legal'), `the lines with figures show: ${colunas}`);
    verificar(!colunas.includes('Reserva para Contingência'), `the zero line printed above zero is hidden: ${colunas}`);
  }));

  teste('result screens: the indices as cards three periods to a row, exported as CSV', (page) => naEmpresa(page, async (ano) => {
    const vista = await abrir(page, 'Demonstração dos Índices', 'TVornDPDemonstrativoIndices');
    await vista.locator('[data-param="pAgruparPeriodo"]').selectOption('2');
    await preencher(vista, 'pDataInicial', `01/01/${ano}`);
    await preencher(vista, 'pDataFinal', `31/07/${ano}`);
    const bloco = await executar(page, vista);
    const cartao = bloco.locator('.cartoes-indices .cartao-indice', { hasText: 'Liquidez Corrente' }).first();
    await cartao.waitFor({ timeout: 60000 });
    const porLinha = await cartao.locator('.linha-cartao-indice').evaluateAll((linhas) => linhas.map((l) => l.querySelectorAll('.periodo-cartao-indice').length));
    verificar(JSON.stringify(porLinha) === '[3,3,1]', `seven periods in rows of 3, 3 and 1: ${porLinha}`);
    const titulos = (await cartao.locator('.periodo-cartao-indice .estilo-grade-rotulo').allTextContents()).map((t) => t.trim());
    verificar(titulos[0] === `Janeiro ${ano}` && titulos[6] === `Julho ${ano}`, `periods by their titles: ${titulos}`);
    await page.screenshot({ path: path.join(fotos, 'indices-cartoes.png') });
    const csv = await readFile(await baixar(page, bloco, 'csv'), 'utf8');
    verificar(csv.includes('Liquidez Corrente'), 'the CSV lists the ratio');
  }));
  // On the office (company 1), whichever company an earlier test left selected.
  teste('result screens: the analytic entry form takes rows until the difference is zero, each starting with it', (page) => naEmpresa(page, async () => {
    const contas = await page.evaluate(async () => {
      const r = await fetch('/api/screens/TVornDCPlanoEspec/rows?TIPOCONTA=2&limit=2', { headers: { Accept: 'application/json' } });
      const j = await r.json();
      const i = j.campos ? j.campos.findIndex((c) => (c.nome ?? c) === 'CONTACTB') : -1;
      return (j.linhas ?? []).map((l) => (Array.isArray(l) ? l[i] : l.CONTACTB));
    });
    verificar(contas.length === 2, `two analytic accounts: ${JSON.stringify(contas)}`);
    await abrirPeloCaminhoDoMenu(page, 'Movimentos', [], 'actTVornDPLctoCtbAnalitico');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPLctoCtbAnalitico"]').last();
    await vista.waitFor();
    const grade = vista.locator('[data-grade-painel] .resultado-editavel');
    await grade.waitFor();
    const painel = (alias) => vista.locator(`[data-param="${alias}"]`);
    const celula = (linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`);
    const digitar = async (linha, campo, texto) => {
      await celula(linha, campo).dblclick();
      const editor = grade.locator('.ag-cell-inline-editing input');
      await editor.fill(texto);
      await editor.press('Enter');
    };
    const cartao = async (nome) => (await grade.locator(`[data-cartao="${nome}"] .valor-cartao`).textContent()).trim();
    const novaLinha = grade.locator('button[data-acao="novaLinha"]');
    const acrescentar = async (linha) => {
      await novaLinha.click();
      await grade.locator(`.ag-row[row-index="${linha}"]`).first().waitFor();
      await page.keyboard.press('Escape');
    };
    // A save of an unbalanced transaction keeps its rows and tells the difference; a balanced one writes it.
    const salvar = async (diferenca) => {
      const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/grid\/save$/.test(r.url()));
      await grade.locator('button[data-acao="ActSalvarLcto"]').click();
      verificar((await resposta).status() === 200, 'the save answered');
      if (diferenca) {
        const aviso = page.getByRole('dialog').filter({ hasText: 'é preciso zerar a diferença' });
        await aviso.getByRole('button', { name: 'OK' }).click();
        await aviso.waitFor({ state: 'detached' });
      }
      await page.waitForFunction(
        (d) => document.querySelector('section.vista-processo[data-classe="TVornDPLctoCtbAnalitico"] [data-cartao="Diferenca"] .valor-cartao')?.textContent.trim() === d,
        diferenca ?? '0,00',
        { timeout: 30000 },
      );
    };

    await vista.locator('.botoes-painel button[data-acao="ActNovoLcto"]').click();
    await page.waitForFunction(() => document.querySelector('section.vista-processo[data-classe="TVornDPLctoCtbAnalitico"] [data-param="pTransCtb"]')?.value === 'Nova...');
    const hoje = new Date();
    const data = `${String(hoje.getDate()).padStart(2, '0')}/${String(hoje.getMonth() + 1).padStart(2, '0')}/${hoje.getFullYear()}`;
    const cabecalho = page.waitForResponse((r) => r.request().method() === 'PUT' && /\/params$/.test(r.url()));
    await painel('pDataLctoCtb').fill(data);
    await painel('pDataLctoCtb').press('Tab');
    verificar((await cabecalho).status() === 200, 'the header date accepted');
    await vista.locator('form.painel-parametros:not([aria-busy])').waitFor();

    // The debit side alone: the difference is the whole amount.
    await acrescentar(0);
    await digitar(0, 'CONTACTBDEB', String(contas[0]));
    await digitar(0, 'CODIGOHISTCTB', '1');
    await digitar(0, 'VALORLCTOCTB', '500,00');
    await salvar('500,00');
    verificar((await cartao('Debito')) === '500,00' && (await cartao('Credito')) === '0,00', 'the debit card alone');
    verificar(await novaLinha.isEnabled(), 'an unbalanced transaction takes another row');

    // A new row starts with the difference; part of it credited leaves the rest.
    await acrescentar(1);
    verificar((await celula(1, 'VALORLCTOCTB').textContent()).trim() === '500,00', `the new row starts with the difference: ${await celula(1, 'VALORLCTOCTB').textContent()}`);
    await digitar(1, 'CONTACTBCRED', String(contas[1]));
    await digitar(1, 'CODIGOHISTCTB', '1');
    await digitar(1, 'VALORLCTOCTB', '300,00');
    await salvar('200,00');

    // The last row takes the rest as it comes: the transaction balances, is numbered and takes no more rows.
    await acrescentar(2);
    verificar((await celula(2, 'VALORLCTOCTB').textContent()).trim() === '200,00', `the next row starts with the rest: ${await celula(2, 'VALORLCTOCTB').textContent()}`);
    await digitar(2, 'CONTACTBCRED', String(contas[1]));
    await digitar(2, 'CODIGOHISTCTB', '1');
    await salvar();
    await page.waitForFunction(() => /^\d+$/.test(document.querySelector('section.vista-processo[data-classe="TVornDPLctoCtbAnalitico"] [data-param="pTransCtb"]')?.value ?? ''));
    verificar((await cartao('Debito')) === '500,00' && (await cartao('Credito')) === '500,00', 'debit and credit agree');
    await novaLinha.and(page.locator(':disabled')).waitFor();
    await page.screenshot({ path: path.join(fotos, 'analitico-diferenca-zerada.png') });

    // The demo's books as they were: the whole transaction goes after its question.
    await vista.locator('.botoes-painel button[data-acao="ActExcluirLcto"]').click();
    await page.getByRole('dialog').getByRole('button', { name: 'Sim', exact: true }).click();
    await grade.locator('.ag-row').first().waitFor({ state: 'detached' });
    verificar((await cartao('Debito')) === '0,00', 'nothing left of the transaction');
    await page.locator('.abas .aba-container').last().locator('.fechar-aba').click();
    await vista.waitFor({ state: 'detached' });
  }, 1));
}
