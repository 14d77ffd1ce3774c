// End-to-end tests of screens opened by other screens: the lot screen's "Consultar Lote" shows the lot's
// entries and totals in a tab of its own, and an entry of that list opens on the journal-entry screen; the user
// entry limits run ends with its result; the activity ledger opens the
// entry of a line and a new entry based on it. Tabs and titles show captions, never class names.

import path from 'node:path';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

// The demo's company that keeps its entries in monthly lots, and its IFRS company with activities.
const EMPRESA_LOTES = 1;
const EMPRESA_IFRS = 3;

export function registrarTestesLotesAtividades({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  async function entrar(page, empresa) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    return selecionarEmpresa(page, empresa);
  }

  // The tab titles: captions only.
  async function verificarAbas(page) {
    const abas = await page.locator('.abas [role="tab"]').allTextContents();
    verificar(abas.every((a) => !/T[A-Z][a-z]+D[MPC][A-Z]/.test(a)), `tab titles: ${abas}`);
    return abas;
  }

  // The journal-entry screen of a tab opened from a row, once its form shows a row.
  async function telaAberta(page, titulo) {
    const tela = page.locator(`section.vista-tela[aria-label="${titulo}"]`);
    await tela.waitFor();
    await page.waitForFunction((t) => {
      const e = document.querySelector(`section.vista-tela[aria-label="${t}"] [data-campo="CHAVELCTOCTB"] input`);
      return e && e.value !== '';
    }, titulo, { timeout: 30000 });
    return tela;
  }

  const celulas = (linha) => linha.evaluate((l) => Object.fromEntries([...l.querySelectorAll('[col-id]')].map((e) => [e.getAttribute('col-id'), e.textContent.trim()])));

  teste('the lot screen shows a lot\'s entries and totals with "Consultar Lote", and an entry opens from the list', async (page) => {
    await entrar(page, EMPRESA_LOTES);
    await abrirPeloMenu(page, 'Cadastros', null, 'actTVornDMLoteCtb');
    const lotes = page.locator('section.vista-tela[data-classe="TVornDMLoteCtb"]');
    await lotes.locator('.grade-tela .ag-row[row-index="0"]').waitFor();
    await lotes.locator('.grade-tela .ag-row[row-index="0"]').click();
    await lotes.getByRole('button', { name: 'Consultar Lote', exact: true }).click();

    const titulo = 'Lançamentos e Saldos do Lote';
    const lista = page.locator(`section.vista-processo[aria-label="${titulo}"]`);
    await lista.locator('.ag-row[row-index="0"]').waitFor({ timeout: 30000 });
    const valor = async (alias) => (await lista.locator(`dd[data-param="${alias}"]`).textContent()).trim();
    const quantidade = Number(await valor('pQuantidadeLcto'));
    verificar(quantidade > 0, `entries of the lot: ${quantidade}`);
    // The demo's lots declare what their entries sum to.
    verificar((await valor('pTotalDiferenca')) === '0,00', `declared minus calculated: ${await valor('pTotalDiferenca')}`);
    verificar(!(await lista.locator('dd[data-param="pTotalDiferenca"]').getAttribute('class'))?.includes('vermelho'), 'a zero difference is not red');
    const cabecalhos = await lista.locator('.ag-header-cell-text').allTextContents();
    verificar(cabecalhos.includes('Histórico') && !cabecalhos.some((c) => /^[A-Z]{6,}$/.test(c)), `column captions: ${cabecalhos}`);
    await page.screenshot({ path: path.join(fotos, 'lote-consultar.png') });

    const primeira = lista.locator('.ag-row[row-index="0"]');
    const chave = (await celulas(primeira)).CHAVELCTOCTB.replace(/\./g, '');
    verificar(/^\d+$/.test(chave), `the first entry's key: ${chave}`);
    await primeira.locator('[col-id="DATALCTOCTB"]').dblclick();
    const tela = await telaAberta(page, `Lançamento ${chave}`);
    verificar((await tela.locator('[data-campo="CHAVELCTOCTB"] input').inputValue()) === chave, 'the entry opened is the row\'s');
    await page.waitForFunction(() => document.querySelectorAll('section.vista-tela .grade-tela .ag-row[row-index]').length >= 1);
    const linhasTela = await tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]').count();
    verificar(linhasTela === 1, `the opened screen lists only its entry: ${linhasTela}`);
    const abas = await verificarAbas(page);
    verificar(abas.includes(titulo) && abas.includes(`Lançamento ${chave}`), `tabs: ${abas}`);
    await page.screenshot({ path: path.join(fotos, 'lote-lancamento.png') });

    // The list's tab closed before the entry's: the entry then closes without running the list again.
    const execucoes = [];
    const ouvir = (r) => /\/api\/openings\/[^/]+\/run$/.test(new URL(r.url()).pathname) && execucoes.push(r.url());
    page.on('request', ouvir);
    await page.getByRole('button', { name: `Fechar ${titulo}`, exact: true }).click();
    await lista.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: `Fechar Lançamento ${chave}`, exact: true }).click();
    await tela.waitFor({ state: 'detached' });
    page.off('request', ouvir);
    verificar(execucoes.length === 0, `the closed list run again: ${execucoes}`);
    verificar((await page.locator('#dialogos').innerText()).trim() === '', 'no error once both tabs are closed');
  });

  teste('the user entry limits run ends with its result', async (page) => {
    const ano = await entrar(page, EMPRESA_LOTES);
    await abrirPeloMenu(page, 'Configurações', null, 'actTVornDPDefLctoUsu');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPDefLctoUsu"]');
    await vista.waitFor();
    await vista.locator('[data-param="pCodigoEmpresa"]').fill(String(EMPRESA_LOTES));
    await vista.locator('[data-param="pDataInicial"]').fill(`01/02/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`30/11/${ano}`);
    await vista.getByRole('button', { name: 'Executar' }).click();
    await vista.locator('.texto-progresso', { hasText: /Processo executado com sucesso|Concluído$/ }).waitFor({ timeout: 30000 });
    const estado = await vista.locator('.texto-progresso').textContent();
    verificar(!/erros/.test(estado), `the run: ${estado}`);
    await page.screenshot({ path: path.join(fotos, 'limites-usuario.png') });

    await verificarAbas(page);
  });

  teste('the activity ledger opens the entry of a line and a new entry based on it', async (page) => {
    const ano = await entrar(page, EMPRESA_IFRS);
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Consultas', exact: true }).click();
    await page.locator('.lista-menu.nivel-0 .item-menu', { hasText: 'Razão de Contas Contábeis Atividade' }).first().click();
    const vista = page.locator('section.vista-processo[data-classe="TVornDPConsultaRazaoAtiv"]');
    await vista.waitFor();
    await vista.locator('[data-param="pDataInicial"]').fill(`01/01/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`31/12/${ano}`);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const linhas = vista.locator('[data-resultado="nClientDataSet"] .ag-row[row-index]');
    await linhas.first().waitFor({ timeout: 60000 });
    // A line of an entry: its key in "Sequência".
    let linha = null;
    for (let i = 0; i < (await linhas.count()) && !linha; i += 1) if (/^\d+$/.test((await celulas(linhas.nth(i))).Sequencia ?? '')) linha = linhas.nth(i);
    verificar(linha, 'a ledger line with an entry');
    const chave = (await celulas(linha)).Sequencia;
    await linha.locator('[col-id="Data"]').dblclick();
    await telaAberta(page, `Lançamento ${chave}`);
    await page.screenshot({ path: path.join(fotos, 'razao-atividade-lancamento.png') });

    // Back on the ledger: "Novo Lancamento" on the same line opens a new entry based on it.
    await page.locator('.abas [role="tab"]', { hasText: 'Razão de Contas Contábeis Atividade' }).click();
    await linha.locator('[col-id="Data"]').click();
    await vista.getByRole('button', { name: 'Novo Lancamento', exact: true }).click();
    const novo = page.locator('section.vista-tela[aria-label="Novo Lançamento"]');
    await novo.waitFor();
    // The new row comes once the screen read its rows: the screen is then editing it.
    await page.locator('section.vista-tela.em-edicao[aria-label="Novo Lançamento"]').waitFor({ timeout: 30000 });
    verificar((await novo.getByRole('button', { name: 'Gravar', exact: true }).isEnabled()), 'the new entry can be saved');
    await verificarAbas(page);
    await page.screenshot({ path: path.join(fotos, 'razao-atividade-novo.png') });
  });
}
