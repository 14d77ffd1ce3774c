// End-to-end tests of what a user reads and fills in a form: captions in Portuguese (detail tabs, grid columns,
// lookup headers), every missing required field flagged at once, and the defaults of a new row. Each starts
// from a known state (the main window with no screen open, the screen opened anew).

import path from 'node:path';
import { abrirJanelaPrincipal } from './seguranca.mjs';

// Acronyms that are how accountants name the thing.
const SIGLAS = new Set(['CNPJ', 'CPF', 'UF', 'CEP', 'CFOP', 'DRE']);

// A name of code instead of a caption: empty, a class name, an all-caps column name, a component name.
function nomeInterno(texto) {
  const t = texto.trim();
  if (!t) return true;
  if (SIGLAS.has(t) || !/^[A-Za-z0-9_]+$/.test(t)) return false;
  return /^T(Vorn|Nurex|n)[A-Z]/.test(t) || /^[A-Z0-9_]{2,}$/.test(t) || t.includes('_') || /^[a-z]+[A-Z]/.test(t);
}

export function registrarTestesLegendas({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  // The main window at 1280 wide, logged in, no screen open.
  async function inicio(page) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1280, height: 800 });
  }

  const semNomesInternos = (onde, textos) => {
    const internos = textos.filter(nomeInterno);
    verificar(!internos.length, `${onde} with internal names: ${JSON.stringify(internos)} of ${JSON.stringify(textos)}`);
  };

  teste('detail tabs, grid columns and lookup headers show captions, not internal names', async (page) => {
    await inicio(page);
    await page.getByRole('toolbar').locator('button', { hasText: 'Padrão' }).click();
    const plano = page.locator('section.vista-tela[data-classe="TVornDMPlanoPadrao"]');
    // A row still loading cannot be selected: wait for its data before clicking it.
    const primeira = plano.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index="0"]:not(.ag-row-loading)');
    await primeira.waitFor();
    const abas = await plano.locator('.abas-detalhes [role="tab"]').allTextContents();
    verificar(abas.length > 0, 'the standard chart has detail tabs');
    semNomesInternos('detail tabs', abas);
    const colunas = await plano.locator(':scope > .corpo-tela > .grade-tela .ag-header-cell-text').allTextContents();
    verificar(colunas.length > 2, `grid columns: ${colunas}`);
    semNomesInternos('grid columns', colunas);
    // A detail opened from its tab keeps the tab's caption.
    await primeira.click();
    const aba = plano.locator('.abas-detalhes [role="tab"]').first();
    const antes = await aba.textContent();
    await aba.click();
    await plano.locator('.painel-detalhe:not([hidden]) section.vista-tela').waitFor();
    verificar((await aba.textContent()) === antes, `the tab stays "${antes}": "${await aba.textContent()}"`);
    await page.screenshot({ path: path.join(fotos, 'legendas-abas.png') });

    // The search dialog of the first lookup field a new row offers.
    await plano.getByRole('button', { name: 'Incluir', exact: true }).first().click();
    const consulta = plano.locator(':scope > .corpo-tela .botao-consulta:visible:not([disabled])').first();
    await consulta.waitFor();
    await consulta.click();
    const dialogo = page.getByRole('dialog');
    await dialogo.locator('table.tabela-consulta th').first().waitFor();
    const cabecalhos = await dialogo.locator('table.tabela-consulta th').allTextContents();
    semNomesInternos('lookup headers', cabecalhos);
    await page.screenshot({ path: path.join(fotos, 'legendas-consulta.png') });
    await page.keyboard.press('Escape');
    await dialogo.waitFor({ state: 'detached' });
    await plano.getByRole('button', { name: 'Cancelar', exact: true }).first().click();
  });

  teste('a save flags every missing required field at once, each on its field', async (page) => {
    await inicio(page);
    await abrirPeloMenu(page, 'Cadastros', 'Idiomas', 'actTVornDMIdioma');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMIdioma"]');
    await tela.waitFor();
    const erro = (nome) => tela.locator(`[data-campo="${nome}"] .erro-campo`);
    const gravar = tela.getByRole('button', { name: 'Gravar', exact: true });
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('[data-campo="DESCRIDIOMA"] input')?.disabled);
    await gravar.click();
    await erro('CODIGOIDIOMA').filter({ hasText: 'deve ser preenchido' }).waitFor();
    await erro('DESCRIDIOMA').filter({ hasText: 'deve ser preenchido' }).waitFor();
    await tela.locator('.aviso-tela', { hasText: 'Preencha os 2 campos marcados' }).waitFor();
    await page.screenshot({ path: path.join(fotos, 'legendas-obrigatorios.png') });
    // Filled one, saved again: only the other is still flagged.
    const descricao = tela.locator('[data-campo="DESCRIDIOMA"] input');
    await descricao.fill('Idioma E2E');
    await descricao.press('Tab');
    await gravar.click();
    await tela.locator('.aviso-tela', { hasText: 'deve ser preenchido' }).waitFor();
    await erro('CODIGOIDIOMA').filter({ hasText: 'deve ser preenchido' }).waitFor();
    verificar((await erro('DESCRIDIOMA').textContent()) === '', 'the filled field is no longer flagged');
    await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Edição cancelada' }).waitFor();
  });

  teste('a new account starts with the screen\'s defaults and takes its title\'s nature', async (page) => {
    await inicio(page);
    await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Específico', 'actTVornDMPlanoEspec');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMPlanoEspec"]');
    await tela.waitFor();
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`);
    const escolha = (nome) => tela.locator(`[data-campo="${nome}"] select`);
    await page.waitForFunction(() => !document.querySelector('[data-campo="CLASSIFCONTA"] input')?.disabled);
    // The company is the session's selected one, named in the window's header.
    const codigoEmpresa = await campo('CODIGOEMPRESA').inputValue();
    verificar(codigoEmpresa !== '', 'the company is filled');
    await page.getByText(`Empresa: ${codigoEmpresa} - `).first().waitFor();
    verificar((await escolha('TIPOCONTACALC').inputValue()) === '1', 'calculation type: Normal');
    verificar((await escolha('TIPOCONTROLECONTABIL').inputValue()) === 'LN', 'accounting control: Ambos');
    verificar((await escolha('NATURSALDO').inputValue()) === '', 'no nature before a classification');
    // Under the cash title 1.1.1.01 (a debit account) the new account is a debit account too.
    await escolha('TIPOCONTA').selectOption('2');
    await campo('CLASSIFCONTA').fill('11101098');
    await campo('CLASSIFCONTA').press('Tab');
    await page.waitForFunction(() => document.querySelector('[data-campo="CLASSIFCONTA"] input')?.value === '1.1.1.01.098');
    await page.waitForFunction(() => document.querySelector('[data-campo="NATURSALDO"] select')?.value === '1');
    await tela.getByRole('tab', { name: 'Conta Contábil', exact: true }).click();
    await page.screenshot({ path: path.join(fotos, 'legendas-padroes.png') });
    await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Edição cancelada' }).waitFor();
  });
}
