// End-to-end test of the year-end closing in the browser: the closing of company 4 run from the menu as a
// job, its question answered, with the company's lines; the closings list shows it; the cancellation, run
// the same way, removes it and the list is empty again. Registered last: the closing opens the users' next
// posting window of the company, which the cancellation leaves.

import path from 'node:path';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 4;

export function registrarTestesZeramento({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  async function entrar(page) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    return selecionarEmpresa(page, EMPRESA);
  }

  async function preencher(vista, valores) {
    for (const [param, valor] of valores) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
  }

  // Runs the process and answers its question "Sim".
  async function executarConfirmando(page, vista) {
    await vista.getByRole('button', { name: 'Executar' }).click();
    const dialogo = page.getByRole('dialog');
    await dialogo.getByRole('button', { name: 'Sim' }).click({ timeout: 60000 });
  }

  async function listar(page, ano) {
    await abrirPeloMenu(page, 'Consultas', null, 'actTVornDPConsultaZeramentosContabeis');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPConsultaZeramentosContabeis"]');
    await vista.waitFor();
    await preencher(vista, [
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pDataInicial', `01/01/${ano}`],
      ['pDataFinal', `31/12/${ano}`],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const titulo = vista.getByRole('heading', { name: /^Resultado \(\d+ linha\(s\)\)$/ });
    await titulo.waitFor({ timeout: 60000 });
    const linhas = Number(/\d+/.exec(await titulo.textContent())[0]);
    const bloco = vista.locator('.bloco-resultado');
    const cabecalhos = linhas ? await bloco.locator('.ag-header-cell[col-id]').allTextContents() : [];
    const filiais = linhas ? await bloco.locator('.ag-cell[col-id="NOMEESTAB"]').allTextContents() : [];
    return { vista, linhas, cabecalhos, filiais };
  }

  teste('year-end closing: run from the menu, listed, then cancelled', async (page) => {
    const ano = await entrar(page);
    await abrirPeloMenu(page, 'Utilitários', 'Zeramento', 'actTVornDPZeramentoLctoCtb');
    const zeramento = page.locator('section.vista-processo[data-classe="TVornDPZeramentoLctoCtb"]');
    await zeramento.waitFor();
    await preencher(zeramento, [
      ['pDataBase', `31/12/${ano}`],
      ['pCodigoEmpresa', String(EMPRESA)],
    ]);
    await executarConfirmando(page, zeramento);
    await zeramento.getByText(/Empresa: 0004 - /).first().waitFor({ timeout: 120000 });
    await zeramento.getByText(/Zeramento realizado com sucesso! Foram criados \d+ lançamentos contábeis\./).first().waitFor();
    await page.screenshot({ path: path.join(fotos, 'zeramento.png') });

    const lista = await listar(page, ano);
    verificar(lista.linhas >= 1, `closings listed: ${lista.linhas}`);
    for (const caption of ['Data do Zeramento', 'Filial', 'Usuário', 'Data Execução'])
      verificar(lista.cabecalhos.some((c) => c.trim() === caption), `column ${caption} in ${lista.cabecalhos}`);
    verificar(lista.filiais.every((f) => / - /.test(f)), `establishments shown with their names: ${lista.filiais}`);
    await page.screenshot({ path: path.join(fotos, 'zeramento-lista.png') });

    await abrirPeloMenu(page, 'Utilitários', 'Zeramento', 'actTVornDPCancelaZeramentoCtb');
    const cancela = page.locator('section.vista-processo[data-classe="TVornDPCancelaZeramentoCtb"]');
    await cancela.waitFor();
    await preencher(cancela, [
      ['pDataBase', `31/12/${ano}`],
      ['pCodigoEmpresa', String(EMPRESA)],
    ]);
    await executarConfirmando(page, cancela);
    await cancela.getByText(/Foram cancelados \d+ lançamentos de zeramento\./).first().waitFor({ timeout: 120000 });

    const depois = await listar(page, ano);
    verificar(depois.linhas === 0, `closings after the cancellation: ${depois.linhas}`);
  });
}
