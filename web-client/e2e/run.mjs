// End-to-end tests of the client against a running `vorn serve`, in Debian's chromium.
// Environment: VORN_URL, VORN_SENHA (the admin's password), VORN_CHROMIUM, VORN_SCREENSHOTS, VORN_DOWNLOADS.

import { mkdir, readdir, readFile, rm } from 'node:fs/promises';
import path from 'node:path';
import { chromium } from 'playwright-core';

const url = process.env.VORN_URL;
const senha = process.env.VORN_SENHA;
const fotos = process.env.VORN_SCREENSHOTS ?? 'screenshots';
const downloads = process.env.VORN_DOWNLOADS ?? 'downloads';
if (!url || !senha) {
  console.error('VORN_URL and VORN_SENHA are required');
  process.exit(2);
}

class Falha extends Error {}
function verificar(condicao, mensagem) {
  if (!condicao) throw new Falha(mensagem);
}

const testes = [];
const teste = (nome, corpo) => testes.push({ nome, corpo });
const SUFIXO = 9000 + (Date.now() % 1000);
const NOME = `Pessoa E2E ${SUFIXO}`;

async function abrirPeloMenu(page, topo, categoria, acao) {
  await page.getByRole('menubar').getByRole('menuitem', { name: topo, exact: true }).click();
  if (categoria) await page.locator('.lista-menu.nivel-0 > li > .item-menu', { hasText: categoria }).first().hover();
  await page.locator(`.item-menu[data-acao="${acao}"]`).click();
}

teste('login refuses a wrong password, then enters', async (page) => {
  await page.goto(url);
  await page.getByLabel('Usuário').fill('admin');
  await page.getByLabel('Senha').fill('senha-errada');
  await page.getByRole('button', { name: 'Entrar' }).click();
  await page.locator('#erro-login', { hasText: 'Login ou senha inválidos' }).waitFor();
  await page.getByLabel('Senha').fill(senha);
  await page.getByRole('button', { name: 'Entrar' }).click();
  await page.getByRole('menubar').waitFor();
  const topos = await page.getByRole('menubar').getByRole('menuitem').allTextContents();
  verificar(topos.includes('Cadastros') && topos.includes('Relatórios'), `top menus: ${topos}`);
  const status = await page.locator('.barra-status .painel-status').allTextContents();
  verificar(status.some((s) => s.startsWith('Período:')), `status bar: ${status}`);
});

teste('Alt+letter opens a top menu and arrows walk it', async (page) => {
  await page.keyboard.press('Alt+c');
  const lista = page.locator('.lista-menu.nivel-0');
  await lista.waitFor();
  await page.keyboard.press('ArrowDown');
  const focado = await page.evaluate(() => document.activeElement?.textContent ?? '');
  verificar(focado.length > 0, 'a menu entry has the focus');
  await page.screenshot({ path: path.join(fotos, 'janela-principal.png') });
  await page.keyboard.press('Escape');
  await lista.waitFor({ state: 'detached' });
});

teste('a register: the field error shows on the field, then the save works', async (page) => {
  await abrirPeloMenu(page, 'Cadastros', 'Pessoas', 'actTNurexDMPessoa');
  const tela = page.locator('section.vista-tela[data-classe="TNurexDMPessoa"]');
  await tela.waitFor();
  await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
  const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`);
  const erro = (nome) => tela.locator(`[data-campo="${nome}"] .erro-campo`);
  await page.waitForFunction(() => !document.querySelector('[data-campo="NOMEPESSOA"] input')?.disabled);
  await campo('CODIGOPESSOA').fill(String(SUFIXO));
  await campo('CODIGOPESSOA').press('Tab');
  // The name is required: the save fails with the message on it and the focus in it.
  await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
  await erro('NOMEPESSOA').filter({ hasText: /\S/ }).waitFor();
  verificar(await campo('NOMEPESSOA').evaluate((e) => e === document.activeElement), 'the field has the focus');
  verificar((await campo('NOMEPESSOA').getAttribute('aria-invalid')) === 'true', 'the field is marked invalid');
  await page.screenshot({ path: path.join(fotos, 'cadastro-erro.png') });
  await campo('NOMEPESSOA').fill(NOME);
  await campo('NOMEPESSOA').press('Tab');
  await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
  await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
  verificar((await erro('NOMEPESSOA').textContent()) === '', 'the error is gone');
});

teste('the grid filter finds the saved row, which is then edited', async (page) => {
  const tela = page.locator('section.vista-tela[data-classe="TNurexDMPessoa"]');
  await tela.locator('.ag-floating-filter[col-id="NOMEPESSOA"] input').fill(NOME);
  await page.waitForFunction(
    (nome) => {
      const linhas = [...document.querySelectorAll('.grade-tela .ag-row[row-index]')];
      return linhas.length === 1 && linhas[0].textContent.includes(nome);
    },
    NOME,
    { timeout: 30000 },
  );
  await tela.locator('.grade-tela .ag-row[row-index]').first().click();
  await page.waitForFunction((nome) => document.querySelector('[data-campo="NOMEPESSOA"] input')?.value === nome, NOME);
  // Editing the found row: Alterar, a new value, Gravar.
  await tela.getByRole('button', { name: 'Alterar', exact: true }).click();
  const email = tela.locator('[data-campo="EMAIL"] input');
  await page.waitForFunction(() => !document.querySelector('[data-campo="EMAIL"] input')?.disabled);
  await email.fill('e2e@exemplo.com.br');
  await email.press('Tab');
  await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
  await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
  // Read again from the server: the grid's row has the new value.
  await tela.getByRole('button', { name: 'Atualizar', exact: true }).click();
  await tela.locator('.grade-tela .ag-row[row-index]').first().click();
  await page.waitForFunction(() => document.querySelector('[data-campo="EMAIL"] input')?.value === 'e2e@exemplo.com.br');
  await page.screenshot({ path: path.join(fotos, 'cadastro.png') });
});

teste('deleting asks the server\'s question; "Não" keeps the row, "Sim" deletes it', async (page) => {
  const tela = page.locator('section.vista-tela[data-classe="TNurexDMPessoa"]');
  const linhas = tela.locator('.grade-tela .ag-row[row-index]');
  const excluir = tela.getByRole('button', { name: 'Excluir', exact: true });
  await excluir.click();
  const dialogo = page.getByRole('dialog');
  await dialogo.getByRole('button', { name: 'Não' }).click();
  await dialogo.waitFor({ state: 'detached' });
  verificar((await linhas.count()) === 1, 'the row stays');
  await excluir.click();
  await dialogo.getByRole('button', { name: 'Sim' }).click();
  await tela.locator('.aviso-tela', { hasText: 'Registro excluído' }).waitFor();
  await page.waitForFunction(() => document.querySelectorAll('.grade-tela .ag-row[row-index]').length === 0);
});

teste('the demo process: question, progress, message tree, CSV export', async (page) => {
  await abrirPeloMenu(page, 'Testes', null, 'actTTesteDPProcessoWeb');
  const vista = page.locator('section.vista-processo[data-classe="TTesteDPProcessoWeb"]');
  await vista.waitFor();
  const quantidade = vista.locator('[data-param="pQuantidade"]');
  const descricao = vista.locator('.campo', { has: page.locator('[data-param="pDescricao"]') });
  // The panel's rule: a quantity of 5 makes the description required.
  await quantidade.fill('5');
  await quantidade.press('Tab');
  await page.waitForFunction(() => document.querySelector('[data-param="pDescricao"]')?.getAttribute('aria-required') === 'true');
  verificar(await descricao.evaluate((e) => e.classList.contains('requerido')), 'the description shows the required mark');
  // A refused value: the message on the item, the focus in it.
  await quantidade.fill('0');
  await vista.getByRole('button', { name: 'Executar' }).click();
  await vista.locator('.campo', { has: page.locator('[data-param="pQuantidade"]') }).locator('.erro-campo', { hasText: 'entre 1 e 100' }).waitFor();
  verificar(await quantidade.evaluate((e) => e === document.activeElement), 'the item has the focus');
  await quantidade.fill('4');
  await vista.getByRole('button', { name: 'Executar' }).click();
  const dialogo = page.getByRole('dialog');
  await dialogo.getByText('Incluir a linha de totais?').waitFor();
  await dialogo.getByRole('button', { name: 'Sim' }).click();
  const arvore = vista.getByRole('tree', { name: 'Mensagens do processo' });
  await arvore.getByText('Totais incluídos').waitFor({ timeout: 30000 });
  verificar(await arvore.getByText('Gerando 4 linhas').count() === 1, 'the information message');
  const progresso = vista.locator('progress');
  verificar((await progresso.getAttribute('value')) === (await progresso.getAttribute('max')), 'the bar is full');
  verificar((await vista.locator('.texto-progresso').textContent()) === 'Concluído', 'state concluded');
  const resultado = vista.locator('[data-resultado="cdsResultado"]');
  await resultado.locator('.ag-row').first().waitFor();
  verificar((await resultado.locator('.ag-row[row-index]').count()) === 5, 'five rows with the totals');
  const celula = (linha, coluna) => resultado.locator(`.ag-row[row-index="${linha}"] [col-id="${coluna}"]`).textContent();
  verificar((await celula(0, 'VALOR')) === '10,50' && (await celula(0, 'DATA')) === '01/03/2026', 'values in the Brazilian format');
  await page.screenshot({ path: path.join(fotos, 'processo-resultado.png') });
  await mkdir(downloads, { recursive: true });
  const [download] = await Promise.all([page.waitForEvent('download'), resultado.locator('[data-exportar="csv"]').click()]);
  const arquivo = path.join(downloads, download.suggestedFilename());
  await download.saveAs(arquivo);
  const csv = await readFile(arquivo, 'utf8');
  verificar(download.suggestedFilename().endsWith('.csv'), `file name ${download.suggestedFilename()}`);
  verificar(csv.includes('Linha 1') && csv.includes('Total'), `CSV content: ${csv.slice(0, 200)}`);
  verificar(csv.trim().split(/\r?\n/).length >= 5, 'CSV has the rows');
});

teste('the company chart: the classification takes its mask, the checker\'s error shows on it, the account is saved', async (page) => {
  await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Específico', 'actTVornDMPlanoEspec');
  const tela = page.locator('section.vista-tela[data-classe="TVornDMPlanoEspec"]');
  await tela.waitFor();
  await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
  const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`);
  const escolha = (nome) => tela.locator(`[data-campo="${nome}"] select`);
  const erro = (nome) => tela.locator(`[data-campo="${nome}"] .erro-campo`);
  const valorEh = (nome, valor) =>
    page.waitForFunction(([n, v]) => document.querySelector(`[data-campo="${n}"] input`)?.value === v, [nome, valor]);
  await page.waitForFunction(() => !document.querySelector('[data-campo="CLASSIFCONTA"] input')?.disabled);
  await escolha('TIPOCONTA').selectOption('2');
  // Digits alone are laid out with the group's mask (9.9.9.99.999); the title 1.1.1.09 does not exist.
  await campo('CLASSIFCONTA').fill('11109001');
  await campo('CLASSIFCONTA').press('Tab');
  await valorEh('CLASSIFCONTA', '1.1.1.09.001');
  await campo('DESCRCONTA').fill('Caixa de Eventos');
  await campo('DESCRCONTA').press('Tab');
  await valorEh('APELIDOCONTA', 'CAIXADEEVE');
  await tela.getByRole('tab', { name: 'Conta Contábil', exact: true }).click();
  for (const [nome, valor] of [['EMITIRBALANCO', '1'], ['CTRLSALDO', '1'], ['TIPOCOTACAO', '1'], ['CONTAIMOB', '0']])
    await escolha(nome).selectOption(valor);
  await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
  await erro('CLASSIFCONTA').filter({ hasText: 'Falta conta título' }).waitFor();
  await page.screenshot({ path: path.join(fotos, 'plano-contas-erro.png') });
  // Under the cash title 1.1.1.01 the account is accepted and takes the title's nature.
  await campo('CLASSIFCONTA').fill('11101099');
  await campo('CLASSIFCONTA').press('Tab');
  await valorEh('CLASSIFCONTA', '1.1.1.01.099');
  await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
  await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
  verificar((await erro('CLASSIFCONTA').textContent()) === '', 'the error is gone');
  verificar(Number(await campo('CONTACTB').inputValue()) > 311, 'the next free code');
  await page.screenshot({ path: path.join(fotos, 'plano-contas.png') });
});

teste('the chart lookup finds accounts by part of the description, whatever the case and accents', async (page) => {
  await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Específico', 'actTVornDMCfgPlanoEspec');
  const tela = page.locator('section.vista-tela[data-classe="TVornDMCfgPlanoEspec"]');
  await tela.waitFor();
  await tela.getByRole('button', { name: 'Alterar', exact: true }).click();
  await tela.getByRole('tab', { name: 'Clientes/Fornecedores', exact: true }).click();
  await page.waitForFunction(() => !document.querySelector('[data-campo="CLASSIFCLIENTE"] input')?.disabled);
  await tela.locator('[data-campo="CLASSIFCLIENTE"] .botao-consulta').click();
  const dialogo = page.getByRole('dialog');
  const texto = dialogo.getByLabel('Texto a pesquisar');
  await texto.fill('LIQUIDACAO duvidosa');
  await texto.press('Enter');
  const linhas = dialogo.locator('table.tabela-consulta tbody tr');
  await page.waitForFunction(() => document.querySelectorAll('table.tabela-consulta tbody tr').length === 10);
  const textos = await linhas.allTextContents();
  // The two matching accounts with every title above them.
  verificar(textos.some((t) => t.includes('1.1.2.04.001') && t.includes('Liquidação Duvidosa')), `rows: ${textos}`);
  verificar(textos.some((t) => t.includes('1.1.2.04') && t.includes('PERDAS ESTIMADAS')), 'its parent title');
  verificar(textos.some((t) => t.includes('5.2.1.01.005')), 'the expense account');
  await page.screenshot({ path: path.join(fotos, 'plano-contas-consulta.png') });
  await dialogo.getByRole('button', { name: 'Cancelar' }).click();
  await dialogo.waitFor({ state: 'detached' });
  await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
});

const browser = await chromium.launch({ executablePath: process.env.VORN_CHROMIUM ?? '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--lang=pt-BR'] });
const contexto = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true, locale: 'pt-BR' });
const page = await contexto.newPage();
page.setDefaultTimeout(30000);
const errosPagina = [];
page.on('pageerror', (e) => errosPagina.push(e.message));
// Refused calls (401 before login, 422 on a bad field...) are logged by the browser; anything else is a fault.
page.on('console', (m) => {
  if ((m.type() === 'error' || m.type() === 'warning') && !m.text().startsWith('Failed to load resource')) errosPagina.push(m.text());
});
await mkdir(fotos, { recursive: true });
for (const nome of await readdir(fotos)) if (nome.startsWith('falha-')) await rm(path.join(fotos, nome));

let falhas = 0;
for (const t of testes) {
  const inicio = Date.now();
  try {
    await t.corpo(page);
    if (errosPagina.length) throw new Falha(`page errors: ${errosPagina.splice(0).join('; ')}`);
    console.log(`ok   ${t.nome} (${Date.now() - inicio} ms)`);
  } catch (e) {
    falhas += 1;
    console.log(`FAIL ${t.nome}: ${e.message}`);
    await page.screenshot({ path: path.join(fotos, `falha-${testes.indexOf(t) + 1}.png`) }).catch(() => {});
    // The later tests build on this one's state.
    break;
  }
}
await browser.close();
console.log(falhas ? `${falhas} test(s) failed` : `all ${testes.length} tests passed`);
process.exit(falhas ? 1 : 0);
