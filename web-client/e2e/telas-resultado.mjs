// End-to-end tests of what the result screens declare beside the rows: the income statement of two demo
// companies in one block each, in code order, whose account line opens that company's ledger on a double
// click; the DMPL without its line printed only above zero while its total is zero; the indices as cards
// and exported. Each puts back the session's selection.

import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { ferramentasDemonstracoes } from './demonstracoes.mjs';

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
}
