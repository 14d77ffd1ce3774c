// End-to-end test of the older road's manual bank reconciliation on the demo's bank account of company 1, in
// the third month of its fiscal year: the transfer received that was booked the day before it arrived is
// selected, its entry (offered by value) chosen and reconciled; the line leaves the open lines, and a new run
// no longer lists it while the month's deposit stays open.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloTeclado, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA_MANUAL = 1;
const CLASSE = 'TVornDPConcBancLctoManual';
const DOCUMENTO = 'TED312';
const CONTA_BANCO = '9'; // 1.1.1.02.001 Banco do Brasil S.A., the demo's bank account

export function registrarTestesConciliacaoManual({ teste, verificar, url, senha, fotos }) {
  const celula = (grade, linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`);
  const texto = async (grade, linha, campo) => (await celula(grade, linha, campo).textContent()).trim();
  const linhas = async (grade) =>
    grade.evaluate((g) => new Set([...g.querySelectorAll('.ag-row[row-index]')].map((r) => r.getAttribute('row-index'))).size);
  const digitar = async (grade, linha, campo, valor) => {
    await celula(grade, linha, campo).dblclick();
    const editor = grade.locator('.ag-cell-inline-editing input');
    await editor.fill(valor);
    await editor.press('Enter');
  };
  // The status of a grid's save or action, sent by its button.
  const enviar = async (page, grade, resultado, acao) => {
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && new RegExp(`/results/${resultado}/save$`).test(r.url()) && r.status() !== 409);
    await grade.locator(`button[data-acao="${acao}"]`).click();
    return (await resposta).status();
  };
  async function linhaCom(grade, campo, trecho) {
    const total = await linhas(grade);
    for (let i = 0; i < total; i += 1) if ((await texto(grade, i, campo)).includes(trecho)) return i;
    return undefined;
  }
  const grades = (vista) => ({
    extrato: vista.locator('.bloco-resultado[data-resultado="nClientDataSetBanc"] .resultado-editavel'),
    lctos: vista.locator('.bloco-resultado[data-resultado="nClientDataSetCtb"] .resultado-editavel'),
  });

  // A run of the panel; the rows drawn before it are marked, so that only the new run's rows are read.
  async function executar(vista) {
    const { extrato, lctos } = grades(vista);
    await vista.evaluate((v) =>
      v.querySelectorAll('.bloco-resultado[data-resultado="nClientDataSetBanc"] .ag-row[row-index]').forEach((r) => r.setAttribute('data-antiga', '')));
    await vista.getByRole('button', { name: 'Executar' }).click();
    await extrato.locator('.ag-row[row-index="0"]:not([data-antiga])').first().waitFor({ timeout: 60000 });
    return { extrato, lctos };
  }

  teste('the manual bank reconciliation: a transfer received paired with its entry, no longer open after a new run', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const ano = await selecionarEmpresa(page, EMPRESA_MANUAL);
    await page.keyboard.press('Escape');
    await abrirPeloTeclado(page, 'Movimentos', ['Conciliação Bancária'], `act${CLASSE}`);
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE}"]`);
    await vista.waitFor();
    await vista.locator('[data-param="pDataInicial"]').fill(`01/03/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`31/03/${ano}`);
    await vista.locator('[data-param="pCodigoEstab"]').fill('1');
    await vista.locator('[data-param="pContaCtb"]').fill(CONTA_BANCO);
    let { extrato, lctos } = await executar(vista);

    // The open line in pt-BR, under its captions.
    const linha = await linhaCom(extrato, 'NUMERODCTO', DOCUMENTO);
    verificar(linha !== undefined, 'the transfer received is open');
    const valor = await texto(extrato, linha, 'VALORLCTO');
    verificar(valor === '2.150,00', `its value in pt-BR: ${valor}`);
    const data = await texto(extrato, linha, 'DATALCTOBANC');
    verificar(data === `12/03/${ano}`, `its date in pt-BR: ${data}`);
    const titulos = (await extrato.locator('.ag-header-cell-text').allTextContents()).map((t) => t.trim());
    for (const c of ['Data', 'Documento', 'Valor', 'Histórico']) verificar(titulos.includes(c), `caption "${c}" shown: ${titulos}`);
    verificar(!titulos.some((t) => /^[A-Z]{6,}$/.test(t)), `no column names: ${titulos}`);

    // Selected: its entry, booked the day before, is offered by value.
    await digitar(extrato, linha, 'SELECIONADO', '1');
    verificar((await enviar(page, extrato, 'nClientDataSetBanc', 'actCarregarLctoCtb')) === 200, 'the line selected');
    const candidato = lctos.locator('.ag-row[row-index]', { hasText: DOCUMENTO }).first();
    await candidato.waitFor();
    const indice = Number(await candidato.getAttribute('row-index'));
    const valorLcto = await texto(lctos, indice, 'VALORLCTOCTB');
    verificar(valorLcto === '2.150,00', `the candidate entry in pt-BR: ${valorLcto}`);
    await digitar(lctos, indice, 'SELECIONADO', '1');
    await page.screenshot({ path: path.join(fotos, 'conciliacao-manual-selecao.png') });
    verificar((await enviar(page, lctos, 'nClientDataSetCtb', 'actConciliarLcto')) === 200, '"Conciliar" answered');
    await vista.getByText('Os lançamentos foram conciliados!').first().waitFor();
    await extrato.locator('.ag-row[row-index]', { hasText: DOCUMENTO }).waitFor({ state: 'detached' });

    // A new run lists the month's other lines, not the reconciled one.
    ({ extrato, lctos } = await executar(vista));
    verificar((await linhaCom(extrato, 'NUMERODCTO', DOCUMENTO)) === undefined, 'the reconciled line is not open any more');
    await page.screenshot({ path: path.join(fotos, 'conciliacao-manual-conciliada.png') });
  });
}
