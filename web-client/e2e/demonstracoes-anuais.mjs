// End-to-end tests of the year-end statements and registers of a demo company: the DMPL with its document's
// bands and both downloads; the ratio statement by year; a note reference typed, saved, read by a new run and
// put back; a fiscal entry's corporate key cleared, saved, typed again and saved; a declaration of adoption
// uploaded, downloaded and deleted. Each puts back what it changed and the session's selection.

import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { abrirCadastroDemonstracoes, ferramentasDemonstracoes, gravarCelula } from './demonstracoes.mjs';
import { abrirPeloCaminhoDoMenu } from './seguranca.mjs';

const EMPRESA_IFRS = 3;

export function registrarTestesDemonstracoesAnuais({ teste, verificar, url, senha, fotos, downloads }) {
  const { abrir, preencher, executar, baixar, naEmpresa, textoPDF, textoXLSX } = ferramentasDemonstracoes({ verificar, url, senha, downloads });
  const textos = async (locator) => (await locator.allTextContents()).map((t) => t.trim());
  const cabecalhos = (grade) => textos(grade.locator('.ag-header-cell-text'));

  teste('the DMPL shows its columns by caption, its opening and closing rows, and downloads as PDF and XLSX', (page) => naEmpresa(page, async (ano) => {
    const vista = await abrir(page, 'Demonstração das Mutações do Patrimônio Líquido (DMPL)', 'TVornDPConsultaDMPL');
    await preencher(vista, 'pDataInicial', `01/01/${ano}`);
    await preencher(vista, 'pDataFinal', `31/12/${ano}`);
    const bloco = await executar(page, vista);
    await bloco.locator('.ag-row[row-index="0"]').waitFor();
    const colunas = await cabecalhos(bloco);
    verificar(['Capital Social', 'Reserva Legal', 'Lucro Acumulado', 'Total'].every((c) => colunas.includes(c)), `column captions: ${colunas}`);
    verificar(!colunas.some((c) => /^(Historico|\d+)$/.test(c)), `no field names as captions: ${colunas}`);
    const historicos = await textos(bloco.locator('.ag-cell[col-id="Historico"]'));
    verificar(historicos[0] === `Saldo em 31/12/${ano - 1}`, `opening row: ${historicos}`);
    verificar(historicos.at(-1) === `Saldo em 31/12/${ano}`, `closing row: ${historicos}`);
    verificar(historicos.length > 2, `movement rows between them: ${historicos}`);
    const bandas = await bloco.locator('.banda-documento').allTextContents();
    verificar(bandas.includes(`Período: 01/01/${ano} a 31/12/${ano}`), `period band: ${bandas}`);
    await page.screenshot({ path: path.join(fotos, 'dmpl-documento.png') });

    // The closing total of the grid is in both files.
    const fechamento = (await bloco.locator(`.ag-row[row-index="${historicos.length - 1}"] .ag-cell[col-id="Total"]`).textContent()).trim();
    verificar(fechamento !== '', 'the closing row has a total');
    const texto = await textoPDF(await baixar(page, bloco, 'pdf'));
    for (const esperado of ['Demonstração das Mutações do Patrimônio Líquido', 'Capital - Capital Social', `Saldo em 31/12/${ano}`])
      verificar(texto.includes(esperado), `the PDF has ${esperado}`);
    verificar(texto.includes(fechamento.replace(/^\((.*)\)$/, '($1)').replace(/^-(.*)$/, '($1)')), `the closing total ${fechamento} in the PDF`);
    const planilha = await textoXLSX(await baixar(page, bloco, 'xlsx'));
    verificar(planilha.includes('Capital - Capital Social') && planilha.includes(`Saldo em 31/12/${ano}`), 'the XLSX has the column and the closing row');
  }));

  teste('the ratio statement by year shows each ratio\'s result under the year\'s caption', (page) => naEmpresa(page, async (ano) => {
    const vista = await abrir(page, 'Demonstração dos Índices', 'TVornDPDemonstrativoIndices');
    await vista.locator('[data-param="pAgruparPeriodo"]').selectOption('5');
    await preencher(vista, 'pDataInicial', `01/01/${ano}`);
    await preencher(vista, 'pDataFinal', `31/12/${ano}`);
    const bloco = await executar(page, vista);
    await bloco.locator('.ag-row[row-index="0"]').waitFor();
    const colunas = await cabecalhos(bloco);
    verificar(colunas.includes('Índices') && colunas.includes(String(ano)), `column captions: ${colunas}`);
    verificar(!colunas.some((c) => /Resultado|Dividendo|Divisor|DescrIndice/.test(c)), `no field names as captions: ${colunas}`);
    const linha = bloco.locator('.ag-row', { has: page.locator('.ag-cell[col-id="DescrIndice"]', { hasText: 'Liquidez Corrente' }) }).first();
    await linha.waitFor();
    const resultado = (await linha.locator('.ag-cell:not([col-id="DescrIndice"])').first().textContent()).trim();
    verificar(resultado === '' || /^-?[\d.]+,\d\d%?$/.test(resultado), `the year's result as its kind's text: ${resultado}`);
    await page.screenshot({ path: path.join(fotos, 'indices.png') });
    const texto = await textoPDF(await baixar(page, bloco, 'pdf'));
    verificar(texto.includes('Liquidez Corrente'), 'the PDF lists the ratio');
  }));

  teste('a note reference of the DMPL is saved, read by a new run and put back', (page) => naEmpresa(page, async () => {
    await abrirCadastroDemonstracoes(page, 'actTVornDPNotaExplicaDemonstracoesContabeis', ['Demonstrações Contábeis', 'Notas Explicativas']);
    const vista = page.locator('section.vista-processo[data-classe="TVornDPNotaExplicaDemonstracoesContabeis"]');
    await vista.waitFor();
    await preencher(vista, 'pCodigoEmpresa', '4');
    await vista.locator('[data-param="pSelecionarDemonstracao"]').selectOption('DMPL');
    const grade = vista.locator('.resultado-editavel');
    const linha = () => grade.locator('.ag-row', { has: page.locator('.ag-cell[col-id="DESCTIPOCONTAITEM"]', { hasText: /^Capital Social$/ }) }).first();
    const referencia = () => linha().locator('.ag-cell[col-id="NOTAEXPLICAREF"]');
    const rodar = async () => {
      await vista.getByRole('button', { name: 'Executar' }).click();
      await linha().waitFor({ timeout: 60000 });
    };
    await rodar();
    const colunas = await cabecalhos(grade);
    verificar(['Tipo Conta', 'Coluna Demonstrativo', 'Notas Explicativas - Demonstrações Contábeis'].every((c) => colunas.includes(c)), `column captions: ${colunas}`);
    verificar(!colunas.some((c) => /^[A-Z]{6,}$/.test(c)), `no field names as captions: ${colunas}`);
    const original = ((await referencia().textContent()) ?? '').trim();
    await gravarCelula(page, grade, referencia(), 'Nota E2E', 'dataset', verificar);
    await page.screenshot({ path: path.join(fotos, 'notas-demonstracoes.png') });
    await rodar();
    verificar(((await referencia().textContent()) ?? '').trim() === 'Nota E2E', 'a new run reads the saved reference');
    await gravarCelula(page, grade, referencia(), original, 'dataset', verificar);
    await rodar();
    verificar(((await referencia().textContent()) ?? '').trim() === original, `the demo's reference is back: ${original}`);
  }));

  teste('a fiscal entry\'s corporate key is cleared and related again, each saved and read by a new run', (page) => naEmpresa(page, async (ano) => {
    await abrirPeloCaminhoDoMenu(page, 'Movimentos', [], 'actTVornDPRelacionarLctoFiscalSocietario');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPRelacionarLctoFiscalSocietario"]');
    await vista.waitFor();
    await preencher(vista, 'pDataInicial', `01/01/${ano}`);
    await preencher(vista, 'pDataFinal', `31/12/${ano}`);
    const grade = vista.locator('.resultado-editavel');
    const rodar = async () => {
      await vista.getByRole('button', { name: 'Executar' }).click();
      await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    };
    await rodar();
    const colunas = await cabecalhos(grade);
    verificar(['Lançamento', 'Data', 'Débito', 'Crédito', 'Histórico', 'Valor', 'Lançamento Societário'].every((c) => colunas.includes(c)), `column captions: ${colunas}`);
    verificar(!colunas.some((c) => /^(Operacao|Operação|ChaveLctoCtb\w*|CodigoEmpresa)$/.test(c)), `no field names or hidden columns: ${colunas}`);
    // The first related entry of the demo, read once every row shows its entry (a row's cells are drawn in frames
    // after the row).
    await page.waitForFunction(
      (g) =>
        new Set([...g.querySelectorAll('.ag-row[row-index]')].map((l) => l.getAttribute('row-index'))).size ===
        [...g.querySelectorAll('.ag-row[row-index] .ag-cell[col-id="ChaveLctoCtb"]')].filter((c) => c.textContent.trim()).length,
      await grade.elementHandle(),
    );
    const chaves = await textos(grade.locator('.ag-cell[col-id="ChaveLctoCtbSocietario"]'));
    const lancamentos = await textos(grade.locator('.ag-cell[col-id="ChaveLctoCtb"]'));
    const i = chaves.findIndex((c) => c !== '');
    verificar(i >= 0, `a related entry is listed: ${chaves}`);
    const [lancamento, societario] = [lancamentos[i], chaves[i]];
    const celula = () => grade.locator('.ag-row', { has: page.locator('.ag-cell[col-id="ChaveLctoCtb"]', { hasText: new RegExp(`^${lancamento}$`) }) }).first().locator('.ag-cell[col-id="ChaveLctoCtbSocietario"]');
    const lerChave = async () => ((await celula().textContent()) ?? '').trim();
    await gravarCelula(page, grade, celula(), '', 'nClientDataSet', verificar);
    await rodar();
    verificar((await lerChave()) === '', `entry ${lancamento} no longer related`);
    await gravarCelula(page, grade, celula(), societario, 'nClientDataSet', verificar);
    await page.screenshot({ path: path.join(fotos, 'relacionar-fiscal-societario.png') });
    await rodar();
    verificar((await lerChave()) === societario, `entry ${lancamento} related to ${societario} again`);
  }, EMPRESA_IFRS));

  teste('a declaration of adoption is uploaded as RTF, downloaded under its description and deleted', (page) => naEmpresa(page, async (ano) => {
    await abrirCadastroDemonstracoes(page, 'actTVornDMDeclaracaoNBCTG1002', ['Demonstrações Contábeis']);
    const tela = page.locator('section.vista-tela[data-classe="TVornDMDeclaracaoNBCTG1002"]');
    await tela.locator('.grade-tela .ag-row[row-index="0"]').waitFor();
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    const periodo = tela.locator('[data-campo="DATADECLARACAO"] input');
    await periodo.fill(`01/11/${ano}`);
    await periodo.press('Tab');
    const descricao = tela.locator('[data-campo="DESCRDECLARACAO"] input');
    await descricao.fill('Declaração E2E');
    await descricao.press('Tab');
    // Without its file the declaration is refused.
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.getByText('O campo Arquivo da Declaração deve ser preenchido').first().waitFor();
    const resposta = page.waitForResponse((r) => r.request().method() === 'PUT' && /\/fields\/ARQUIVOCLOUD/.test(r.url()));
    const corpo = '{\\rtf1 Declara @var(ctbEMP;3)}';
    await tela.locator('[data-campo="ARQUIVOCLOUD"] input[type="file"]').setInputFiles({ name: 'declaracao.rtf', mimeType: 'application/rtf', buffer: Buffer.from(corpo) });
    await resposta;
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    await page.screenshot({ path: path.join(fotos, 'declaracao-nbctg1002.png') });

    await tela.locator('.grade-tela .ag-row', { hasText: 'Declaração E2E' }).first().click();
    await page.waitForFunction(() => document.querySelector('[data-campo="DESCRDECLARACAO"] input')?.value === 'Declaração E2E');
    const [download] = await Promise.all([page.waitForEvent('download'), tela.getByRole('button', { name: 'Baixar Declaração', exact: true }).click()]);
    verificar(download.suggestedFilename() === 'DeclaracaoE2E.rtf', `file name ${download.suggestedFilename()}`);
    const destino = path.join(downloads, download.suggestedFilename());
    await download.saveAs(destino);
    const baixado = await readFile(destino, 'utf8');
    verificar(baixado === corpo, `downloaded body: ${baixado}`);

    await tela.getByRole('button', { name: 'Excluir', exact: true }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Sim' }).click();
    await tela.locator('.aviso-tela', { hasText: 'Registro excluído' }).waitFor();
    verificar((await tela.locator('.grade-tela .ag-row', { hasText: 'Declaração E2E' }).count()) === 0, 'the declaration is gone');
  }));
}
