// End-to-end test of the accounts' resource origins on the demo farm's company (2): its chart listed, a bank
// account of the chart related to its registered bank account and a petty-cash account to cash, saved, and
// the related accounts listed again with their origins as the user reads them.

import path from 'node:path';
import { celulaGrade, digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 2;
const CONTA_BANCO = '9'; // 1.1.1.02.001 Banco do Brasil S.A., bank account 9002 of the company
const CONTA_BANCARIA = '9002';
const CONTA_FUNDO_FIXO = '6'; // 1.1.1.01.002 Fundo Fixo de Caixa

export function registrarTestesOrigemRecursoRural({ teste, verificar, url, senha, fotos }) {
  const enviar = async (page, grade, acao) => {
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/cdsRelacionamento\/save$/.test(r.url()) && r.status() !== 409);
    await grade.locator(`button[data-acao="${acao}"]`).click();
    return (await resposta).status();
  };
  const escolher = async (grade, linha, campo, caption) => {
    await celulaGrade(grade, linha, campo).dblclick();
    const editor = grade.locator('.ag-cell-inline-editing .ag-picker-field-wrapper');
    const lista = grade.page().locator('.ag-select-list');
    if (!(await lista.isVisible())) await editor.click();
    await lista.locator('.ag-select-list-item', { hasText: new RegExp(`^\\s*${caption}\\s*$`) }).first().click();
    await celulaGrade(grade, linha, 'CLASSIFCONTA').click();
    await grade.locator('.ag-cell-inline-editing').waitFor({ state: 'detached' });
  };
  const linhaDaConta = async (grade, conta) => {
    const indices = await grade.evaluate((g) => [...new Set([...g.querySelectorAll('.ag-row[row-index]')].map((r) => Number(r.getAttribute('row-index'))))]);
    for (const i of indices) if ((await textoCelula(grade, i, 'CONTACTB')) === conta) return i;
    throw new Error(`no row of account ${conta}`);
  };

  teste('resource origins: a bank and a petty-cash account related, saved and listed again', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1100 });
    await selecionarEmpresa(page, EMPRESA);
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Produtor Rural', 'Cadastros'], 'actTVornDPRelacionamentoContasLCDPR');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPRelacionamentoContasLCDPR"]');
    await vista.waitFor();
    await vista.locator('[data-param="pCodigoEmpresa"]').fill(String(EMPRESA));
    await vista.locator('[data-param="pCodigoEmpresa"]').press('Tab');
    const executar = async (listar) => {
      await vista.locator('[data-param="pListarContasContabeis"]').selectOption(listar);
      await vista.getByRole('button', { name: 'Executar' }).click();
      const grade = vista.locator('.resultado-editavel');
      await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
      return grade;
    };
    let grade = await executar('0');
    const cabecalhos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(['Origem do Recurso', 'Conta Contábil', 'Conta Bancária'].every((c) => cabecalhos.includes(c)), `captions: ${cabecalhos}`);

    const banco = await linhaDaConta(grade, CONTA_BANCO);
    await escolher(grade, banco, 'ORIGEMRECURSO', 'Conta Bancária');
    await digitarNaCelula(grade, banco, 'CODIGOCONTABANCARIA', CONTA_BANCARIA);
    const fundo = await linhaDaConta(grade, CONTA_FUNDO_FIXO);
    await escolher(grade, fundo, 'ORIGEMRECURSO', 'Espécie');
    verificar((await enviar(page, grade, 'actGravar')) === 200, 'saved');
    await page.screenshot({ path: path.join(fotos, 'origem-recurso-rural.png') });

    grade = await executar('1');
    verificar((await textoCelula(grade, await linhaDaConta(grade, CONTA_BANCO), 'ORIGEMRECURSO')) === 'Conta Bancária', 'bank origin');
    verificar((await textoCelula(grade, await linhaDaConta(grade, CONTA_FUNDO_FIXO), 'ORIGEMRECURSO')) === 'Espécie', 'cash origin');
  });
}
