// End-to-end test of a process result exported to CSV and XLSX, read back as a spreadsheet user would get
// them. It starts from a known state: the main window with no screen open and the process run anew.

import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { abrirJanelaPrincipal } from './seguranca.mjs';

const executar = promisify(execFile);

export function registrarTestesExportacao({ teste, verificar, url, senha, downloads, abrirPeloMenu }) {
  async function rodarProcesso(page) {
    await abrirJanelaPrincipal(page, url, senha);
    await abrirPeloMenu(page, 'Testes', null, 'actTTesteDPProcessoWeb');
    const vista = page.locator('section.vista-processo[data-classe="TTesteDPProcessoWeb"]');
    await vista.waitFor();
    await vista.locator('[data-param="pQuantidade"]').fill('2');
    await vista.getByRole('button', { name: 'Executar' }).click();
    const dialogo = page.getByRole('dialog');
    await dialogo.getByText('Incluir a linha de totais?').waitFor();
    await dialogo.getByRole('button', { name: 'Sim' }).click();
    const resultado = vista.locator('[data-resultado="cdsResultado"]');
    await resultado.locator('.ag-row[row-index="2"]').waitFor({ timeout: 30000 });
    return resultado;
  }

  async function baixar(page, resultado, formato) {
    await mkdir(downloads, { recursive: true });
    const [download] = await Promise.all([page.waitForEvent('download'), resultado.locator(`[data-exportar="${formato}"]`).click()]);
    const arquivo = path.join(downloads, download.suggestedFilename());
    await download.saveAs(arquivo);
    return { nome: download.suggestedFilename(), arquivo };
  }

  teste('a result exports to CSV and XLSX named after the screen, with captions and typed numbers', async (page) => {
    const resultado = await rodarProcesso(page);

    const csv = await baixar(page, resultado, 'csv');
    verificar(/^[a-z0-9]+(-[a-z0-9]+)*\.csv$/.test(csv.nome) && !csv.nome.includes('cds'), `CSV file name ${csv.nome}`);
    const bytes = await readFile(csv.arquivo);
    verificar(bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf, 'the CSV starts with a UTF-8 BOM');
    const linhas = bytes.subarray(3).toString('utf8').split('\r\n');
    verificar(linhas[0] === 'Código;Descrição;Valor;Data', `CSV header: ${linhas[0]}`);
    verificar(linhas.includes('1;Linha 1;10,50;01/03/2026'), `CSV rows: ${linhas.join(' | ')}`);
    verificar(linhas.some((l) => l.startsWith('0;Total;')), 'the totals row is exported');

    const xlsx = await baixar(page, resultado, 'xlsx');
    verificar(xlsx.nome === csv.nome.replace(/\.csv$/, '.xlsx'), `XLSX file name ${xlsx.nome}`);
    const ler = async (parte) => (await executar('unzip', ['-p', xlsx.arquivo, parte])).stdout;
    const planilha = await ler('xl/worksheets/sheet1.xml');
    verificar(/<c r="C2" s="\d+"><v>10\.5<\/v><\/c>/.test(planilha), 'the value is a number cell with a style');
    verificar((await ler('xl/styles.xml')).includes('formatCode="#,##0.00"'), 'the money column has its number format');
    verificar((await ler('xl/sharedStrings.xml')).includes('Descrição'), 'the header holds the captions');
    verificar(!(await ler('xl/workbook.xml')).includes('cdsResultado'), 'the sheet is not named after the component');
  });
}
