// End-to-end tests of the statements as documents: the income statement of a demo company with a comparative
// period (its heading bands, a figure, the PDF and the laid-out XLSX) and the two-column balance sheet. They
// start from a known state: the page loaded afresh, the company selected; the session's selection is put back
// after each (the other tests read it).

import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { comSelecaoDevolvida } from './analitico.mjs';
import { abrirJanelaPrincipal } from './seguranca.mjs';

const executarDemonstracoes = promisify(execFile);
const EMPRESA_DEMONSTRACOES = 4;

export function registrarTestesDemonstracoes({ teste, verificar, url, senha, fotos, downloads }) {
  async function entrar(page) {
    await page.getByRole('button', { name: 'Alterar seleção…' }).click();
    const dialogo = page.getByRole('dialog');
    await dialogo.getByLabel('Empresa').selectOption(String(EMPRESA_DEMONSTRACOES));
    await page.evaluate(() => document.querySelector('[role="menubar"]').setAttribute('data-antigo', ''));
    await dialogo.getByRole('button', { name: 'OK' }).click();
    await page.locator('[role="menubar"]:not([data-antigo])').waitFor();
    const resumo = page.locator('#resumo-selecao', { hasText: `Empresa: ${EMPRESA_DEMONSTRACOES} - ` });
    await resumo.waitFor();
    return Number(/Período: \d\d\/\d\d\/(\d{4})/.exec(await resumo.textContent())?.[1]);
  }

  async function abrir(page, caption) {
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Consultas', exact: true }).click();
    await page.locator('.lista-menu.nivel-0 .item-menu', { hasText: caption }).first().click();
    const vista = page.locator(`section.vista-processo[aria-label="${caption}"]`);
    await vista.waitFor();
    return vista;
  }

  async function preencher(vista, param, valor) {
    const campo = vista.locator(`[data-param="${param}"]`);
    await campo.fill(valor);
    await campo.press('Tab');
  }

  async function executar(page, vista) {
    await vista.getByRole('button', { name: 'Executar' }).click();
    const bloco = vista.locator('.bloco-resultado', { has: page.getByRole('heading', { name: /^Resultado \(/ }) });
    // The two-column balance sheet has no rows in the one-column result: its document and bands are what show.
    await bloco.locator('.banda-documento').first().waitFor({ timeout: 60000 });
    return bloco;
  }

  async function baixar(page, bloco, formato) {
    await mkdir(downloads, { recursive: true });
    const [download] = await Promise.all([page.waitForEvent('download'), bloco.locator(`[data-exportar="${formato}"]`).click()]);
    const arquivo = path.join(downloads, download.suggestedFilename());
    await download.saveAs(arquivo);
    verificar(download.suggestedFilename().endsWith(`.${formato}`), `${formato} file name ${download.suggestedFilename()}`);
    return arquivo;
  }

  // The body with the company selected, the session's selection put back after it.
  async function naEmpresa(page, corpo) {
    await page.setViewportSize({ width: 1920, height: 1000 });
    await abrirJanelaPrincipal(page, url, senha);
    await comSelecaoDevolvida(page, async () => corpo(await entrar(page)));
  }

  teste('the income statement with a comparative period shows its bands and downloads as PDF and XLSX', (page) => naEmpresa(page, async (ano) => {
    const vista = await abrir(page, 'Demonstração do Resultado do Exercício');
    await preencher(vista, 'pDataInicial', `01/01/${ano}`);
    await preencher(vista, 'pDataFinal', `31/12/${ano}`);
    await vista.locator('[data-param="pIncluirPeriodoAnterior"]').check();
    await preencher(vista, 'pDataInicialPeriodoAnterior', `01/01/${ano - 1}`);
    await preencher(vista, 'pDataFinalPeriodoAnterior', `31/12/${ano - 1}`);
    const bloco = await executar(page, vista);
    await bloco.locator('.ag-row[row-index="0"]').waitFor();
    const bandas = await bloco.locator('.banda-documento').allTextContents();
    verificar(bandas[0]?.startsWith(`${EMPRESA_DEMONSTRACOES} - `), `company band: ${bandas}`);
    verificar(bandas.includes(`Período: 01/01/${ano} a 31/12/${ano}`), `period band: ${bandas}`);
    verificar(bandas.includes(`Período Comparativo: 01/01/${ano - 1} a 31/12/${ano - 1}`), `comparative band: ${bandas}`);
    verificar(bandas.some((b) => b.startsWith('Emissão: ')), `issue band: ${bandas}`);
    await page.screenshot({ path: path.join(fotos, 'dre-documento.png') });

    const pdf = await baixar(page, bloco, 'pdf');
    const texto = (await executarDemonstracoes('pdftotext', ['-layout', pdf, '-'])).stdout;
    verificar(texto.includes('Demonstração do Resultado do Exercício'), 'the PDF has its title');
    verificar(texto.includes(`Período Comparativo: 01/01/${ano - 1} a 31/12/${ano - 1}`), 'the PDF has the comparative caption');
    // A figure of the grid's first line is in the document.
    const primeira = (await bloco.locator('.ag-row[row-index="0"] .ag-cell[col-id="SALDOATUAL"]').first().textContent()).trim();
    verificar(primeira !== '' && texto.includes(primeira.replace(/^-(.*)$/, '($1)')), `the first line's figure ${primeira} in the PDF`);

    const xlsx = await baixar(page, bloco, 'xlsx');
    const planilha = (await executarDemonstracoes('unzip', ['-p', xlsx, 'xl/worksheets/sheet1.xml'])).stdout;
    verificar(planilha.includes('state="frozen"'), 'the XLSX freezes its headings');
    const estilos = (await executarDemonstracoes('unzip', ['-p', xlsx, 'xl/styles.xml'])).stdout;
    verificar(estilos.includes('#,##0.00;(#,##0.00)'), 'the XLSX amounts use the statement format');
  }));

  teste('the two-column balance sheet shows assets beside liabilities and downloads as PDF', (page) => naEmpresa(page, async (ano) => {
    const vista = await abrir(page, 'Balanço Patrimonial');
    await preencher(vista, 'pDataBase', `31/12/${ano}`);
    const bloco = await executar(page, vista);
    const bandas = await bloco.locator('.banda-documento').allTextContents();
    verificar(bandas.includes(`Data Base: 31/12/${ano}`), `base date band: ${bandas}`);
    await page.screenshot({ path: path.join(fotos, 'balanco-documento.png') });
    const pdf = await baixar(page, bloco, 'pdf');
    const texto = (await executarDemonstracoes('pdftotext', ['-layout', pdf, '-'])).stdout;
    verificar(/ATIVO\s+PASSIVO/.test(texto), 'asset and liability sides on the same line');
    verificar(texto.includes('Balanço Patrimonial'), 'the PDF has its title');
  }));
}
