// End-to-end test of the older road's entry generation on the demo's bank account of company 1, in the third
// month of its fiscal year: the package fee "TAR320" is proposed with the counterpart of the account's bank
// description rule; the counterpart is corrected in the grid, the row marked and saved; the row leaves the
// grid and a new run no longer proposes it, its line now reconciled with the new entry.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloTeclado, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA_GERAR = 1;
const CLASSE = 'TVornDPConciliarBancGerarLctoCtb';
const DOCUMENTO = 'TAR320';
const CONTA_BANCO = '9'; // 1.1.1.02.001 Banco do Brasil S.A., the demo's bank account

export function registrarTestesGerarLancamentosAntigo({ teste, verificar, url, senha, fotos }) {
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
  // A yes/no cell picked among its captions in the cell's list; leaving the cell ends its editing.
  const escolher = async (grade, linha, campo, caption, fora) => {
    await celula(grade, linha, campo).dblclick();
    const editor = grade.locator('.ag-cell-inline-editing .ag-picker-field-wrapper');
    const lista = grade.page().locator('.ag-select-list');
    if (!(await lista.isVisible())) await editor.click();
    await lista.locator('.ag-select-list-item', { hasText: new RegExp(`^\\s*${caption}\\s*$`) }).click();
    await celula(grade, linha, fora).click();
    await grade.locator('.ag-cell-inline-editing').waitFor({ state: 'detached' });
  };
  async function linhaCom(grade, campo, trecho) {
    const total = await linhas(grade);
    for (let i = 0; i < total; i += 1) if ((await texto(grade, i, campo)).includes(trecho)) return i;
    return undefined;
  }
  const gradeDe = (vista) => vista.locator('.bloco-resultado[data-resultado="nClientDataSet"] .resultado-editavel');
  async function executar(vista) {
    await vista.evaluate((v) =>
      v.querySelectorAll('.bloco-resultado[data-resultado="nClientDataSet"] .ag-row[row-index]').forEach((r) => r.setAttribute('data-antiga', '')));
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = gradeDe(vista);
    await grade.locator('.ag-row[row-index="0"]:not([data-antiga])').first().waitFor({ timeout: 60000 });
    return grade;
  }

  teste('the older entry generation: a proposed fee with its counterpart corrected, saved and no longer proposed', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const ano = await selecionarEmpresa(page, EMPRESA_GERAR);
    await page.keyboard.press('Escape');
    await abrirPeloTeclado(page, 'Movimentos', ['Conciliação Bancária'], `act${CLASSE}`);
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE}"]`);
    await vista.waitFor();
    await vista.locator('[data-param="pDataInicial"]').fill(`01/03/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`31/03/${ano}`);
    await vista.locator('[data-param="pCodigoEstab"]').fill('1');
    await vista.locator('[data-param="pContaCtb"]').fill(CONTA_BANCO);
    let grade = await executar(vista);

    // The fee proposed from the rule, in pt-BR and under captions.
    const linha = await linhaCom(grade, 'HISTORICO', DOCUMENTO);
    verificar(linha !== undefined, 'the package fee is proposed');
    const credito = await texto(grade, linha, 'CREDITO');
    verificar(credito === '45,90', `its amount in pt-BR: ${credito}`);
    const proposta = await texto(grade, linha, 'CONTRAPARTIDA');
    verificar(/^\d+$/.test(proposta), `the rule's counterpart is proposed: ${proposta}`);
    const titulos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((t) => t.trim());
    for (const c of ['Gerar', 'Contrapartida', 'Crédito', 'Complemento']) verificar(titulos.includes(c), `caption "${c}" shown: ${titulos}`);
    verificar(!titulos.some((t) => /^[A-Z]{6,}$/.test(t)), `no column names: ${titulos}`);

    // "IOF", the account after "Despesas Bancárias" in the demo chart, instead; marked and saved.
    await digitar(grade, linha, 'CONTRAPARTIDA', String(Number(proposta) + 1));
    await escolher(grade, linha, 'GERAR', 'Sim', 'HISTORICO');
    await page.screenshot({ path: path.join(fotos, 'gerar-lancamentos-antigo-proposta.png') });
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSet\/save$/.test(r.url()));
    await grade.locator('button[data-acao="actGravar"]').click();
    const salvo = await resposta;
    verificar(salvo.status() === 200, `the save answered: ${salvo.status()} ${await salvo.text()}`);
    await grade.locator('.ag-row[row-index]', { hasText: DOCUMENTO }).waitFor({ state: 'detached' });

    // A new run no longer proposes the fee: its line is reconciled.
    grade = await executar(vista);
    verificar((await linhaCom(grade, 'HISTORICO', DOCUMENTO)) === undefined, 'the fee is not proposed any more');
    await page.screenshot({ path: path.join(fotos, 'gerar-lancamentos-antigo-gravado.png') });
  });
}
