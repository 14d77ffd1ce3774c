// End-to-end tests of the ECD's previous chart (I157) and justification texts on the demo's retailer (company 4),
// whose chart changed at the start of its fiscal year: the maintenance proposes, from the former office's ECD of
// the year before (the demo's file, uploaded as it is, read by its final balances), the former account of the same
// description for the retailer's bank account; the proposal is saved and found stored on reopening without a
// file. A K915 text of exactly 20 characters is written in the justification grid, read again by a new run, then
// cleared. Each run starts on a fresh demo database; no other test reads the retailer's previous chart or its
// K915 texts.

import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA_I157 = 4;
const CLASSE_I157 = 'TVornDPAjustarApelidoPlanoEspec';
const CLASSE_K915 = 'TVornDPGerarJustificativaRegK915eK935';
// Exactly the 20 characters other than blanks the layout asks of a justification.
const TEXTO_K915 = 'Ajuste de consolidação';
const CONTA_K915 = '1.1.1.01.002 Fundo Fixo de Caixa';
// An account the retailer opened its year with a balance in, without previous-chart rows, and its former
// account's description in the file.
const CONTA_I157 = 'Banco do Brasil S.A.';
const DESCRICAO_ARQUIVO = 'BANCO DO BRASIL S.A.';

// The demo's former-chart ECD of the retailer, as the demo wrote it in the server's data folder.
async function arquivoECDDaDemo(pasta, ano) {
  const nome = `ECD_Plano_Anterior_Bento_Araujo_${ano - 1}.txt`;
  const procurar = async (dir, nivel) => {
    for (const e of await readdir(dir, { withFileTypes: true }).catch(() => [])) {
      const caminho = path.join(dir, e.name);
      if (e.isFile() && e.name === nome) return caminho;
      if (e.isDirectory() && nivel < 3) {
        const achado = await procurar(caminho, nivel + 1);
        if (achado) return achado;
      }
    }
    return undefined;
  };
  return { nome, caminho: await procurar(pasta, 0) };
}

// The code of the file's analytic account of a description (its I050 line).
function codigoNoArquivo(conteudo, descricao) {
  for (const linha of conteudo.toString('utf8').split(/\r?\n/)) {
    const campos = linha.split('|');
    if (campos[1] === 'I050' && campos[4] === 'A' && campos[8] === descricao) return campos[6];
  }
  return undefined;
}

export function registrarTestesPlanoAnterior({ teste, verificar, url, senha, fotos, downloads }) {
  // The maintenance of the retailer opened afresh, on its fiscal-year start.
  async function abrirManutencao(page) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const ano = await selecionarEmpresa(page, EMPRESA_I157);
    await page.keyboard.press('Escape');
    await abrirPeloCaminhoDoMenu(page, 'Utilitários', ['Plano de Contas'], `act${CLASSE_I157}`);
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE_I157}"]`);
    await vista.waitFor();
    return { vista, ano };
  }
  const grades = (vista) => ({
    contas: vista.locator('.bloco-resultado[data-resultado="nClientDataSet"]'),
    detalhe: vista.locator('.bloco-resultado[data-resultado="nClientDataSetDet"] .resultado-editavel'),
  });
  const celulaDe = (linha, campo) => linha.locator(`.ag-cell[col-id="${campo}"]`);

  teste('the previous chart (I157): the demo ECD file uploaded, a proposal accepted and saved, seen again on reopening', async (page) => {
    let { vista, ano } = await abrirManutencao(page);
    const ecd = await arquivoECDDaDemo(path.dirname(downloads), ano);
    verificar(ecd.caminho, `the demo's ${ecd.nome} is in the server's data folder`);
    const conteudo = await readFile(ecd.caminho);
    const contaArquivo = codigoNoArquivo(conteudo, DESCRICAO_ARQUIVO);
    verificar(/^\d+$/.test(contaArquivo ?? ''), `the file's former account of the bank: ${contaArquivo}`);
    const arquivo = vista.locator('[data-param="pArquivo"]').locator('xpath=..').locator('input[type="file"]');
    await arquivo.setInputFiles({ name: ecd.nome, mimeType: 'text/plain', buffer: conteudo });
    await vista.locator('.estado-arquivo', { hasText: ecd.nome }).waitFor();
    // The file is of the year before: its final balances.
    await vista.locator('[data-param="pSugerirValores"]').selectOption('2');
    await vista.getByRole('button', { name: 'Executar' }).click();
    await vista.getByText('Contas do arquivo carregadas!').waitFor({ timeout: 60000 });
    let { contas, detalhe } = grades(vista);
    await contas.locator('.ag-row[row-index]', { hasText: CONTA_I157 }).first().click();

    // The file's account of the same description is proposed for the bank account, under its number.
    const proposta = detalhe.locator('.ag-row[row-index]', { has: page.locator('.ag-cell[col-id="NOVADESCRCONTAANTERIOR"]', { hasText: DESCRICAO_ARQUIVO }) }).first();
    await proposta.waitFor();
    verificar((await celulaDe(proposta, 'NOVACONTACTBANTERIOR').textContent()).trim() === contaArquivo, 'the file account proposed');
    verificar((await celulaDe(proposta, '__estado').textContent()).trim() === 'Alterada', 'the proposal waits to be saved');
    const titulos = (await detalhe.locator('.ag-header-cell-text').allTextContents()).map((t) => t.trim());
    verificar(titulos.includes('Descrição Sugerida') && !titulos.some((t) => /^[A-Z]{6,}$/.test(t)), `captions: ${titulos}`);
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSetDet\/save$/.test(r.url()));
    await detalhe.locator('button[data-acao="actGravar"]').click();
    verificar((await resposta).status() === 200, 'the proposal saved');
    await detalhe.getByText('Alterações salvas.').waitFor();
    await page.screenshot({ path: path.join(fotos, 'plano-anterior-i157.png') });

    // Reopened without a file: the stored row of the bank account is the file's account.
    ({ vista } = await abrirManutencao(page));
    await vista.locator('[data-param="pTipoProcessamento"]').selectOption('2');
    await vista.getByRole('button', { name: 'Executar' }).click();
    ({ contas, detalhe } = grades(vista));
    await contas.locator('.ag-row[row-index]', { hasText: CONTA_I157 }).first().click();
    const gravada = detalhe.locator('.ag-row[row-index]', { has: page.locator('.ag-cell[col-id="DESCRCONTAANTERIOR"]', { hasText: DESCRICAO_ARQUIVO }) }).first();
    await gravada.waitFor({ timeout: 60000 });
    verificar((await celulaDe(gravada, 'CONTACTBANTERIOR').textContent()).trim() === contaArquivo, 'the previous account stored');
    verificar((await celulaDe(gravada, '__estado').textContent()).trim() === '', 'nothing left to save');
  });

  teste('the K915 justification: a text of 20 characters written for the retailer\'s account, read again, then cleared', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    await selecionarEmpresa(page, EMPRESA_I157);
    await page.keyboard.press('Escape');
    await abrirPeloCaminhoDoMenu(page, 'Utilitários', ['ECD - SPED Contábil'], `act${CLASSE_K915}`);
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE_K915}"]`);
    await vista.waitFor();
    // The panel comes with the selected company.
    verificar((await vista.locator('[data-param="pCodigoEmpresa"]').inputValue()) === String(EMPRESA_I157), 'the selected company');
    await vista.locator('[data-param="pTipoRegistro"]').selectOption('K915');
    const grade = vista.locator('.bloco-resultado[data-resultado="nClientDataSet"] .resultado-editavel');
    const linha = grade.locator('.ag-row[row-index]:not([data-antiga])', { hasText: CONTA_K915 }).first();
    const executar = async () => {
      await vista.evaluate((v) => v.querySelectorAll('.ag-row[row-index]').forEach((r) => r.setAttribute('data-antiga', '')));
      await vista.getByRole('button', { name: 'Executar' }).click();
      await linha.waitFor({ timeout: 60000 });
    };
    const escrever = async (texto) => {
      await linha.locator('.ag-cell[col-id="JUSTIFICATIVA"]').dblclick();
      const editor = grade.locator('.ag-cell-inline-editing input');
      await editor.fill(texto);
      await editor.press('Enter');
      await grade.locator('.ag-row.linha-alterada', { hasText: CONTA_K915 }).first().waitFor();
      const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSet\/save$/.test(r.url()));
      await grade.locator('button[data-acao="actGravar"]').click();
      verificar((await resposta).status() === 200, `the text "${texto}" saved`);
      await grade.getByText('Alterações salvas.').waitFor();
    };
    const justificativa = async () => ((await linha.locator('.ag-cell[col-id="JUSTIFICATIVA"]').textContent()) ?? '').trim();

    await executar();
    verificar((await justificativa()) === '', 'no K915 text before');
    await escrever(TEXTO_K915);
    // Read again by a new run: the stored text.
    await executar();
    verificar((await justificativa()) === TEXTO_K915, `the stored text: ${await justificativa()}`);
    await page.screenshot({ path: path.join(fotos, 'justificativa-k915.png') });
    // Cleared, the text is deleted: the demo's company is left as it was.
    await escrever('');
    await executar();
    verificar((await justificativa()) === '', 'the text deleted');
  });
}
