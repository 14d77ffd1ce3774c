// End-to-end test of a detail's own details in the browser: the statements' configuration lists its
// statements, a statement's lines are its detail, and a line's calculation formula is the line's own detail,
// reached as a tab under the line and read for the line chosen.

import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu } from './seguranca.mjs';

export function registrarTestesDetalhesAninhados({ teste, verificar, url, senha }) {
  const linha = (tela, coluna, texto) =>
    tela.locator('.grade-tela').first().locator(`.ag-row[row-index] .ag-cell[col-id="${coluna}"]`, { hasText: new RegExp(`^${texto}$`) }).first();
  const contagem = (tela) => tela.locator(':scope > .linha-aviso > .contagem-tela');

  teste("a statement line's calculation formula opens under the line, for the line chosen", async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloCaminhoDoMenu(page, 'Cadastros', ['Demonstrações Contábeis', 'Demonstrações'], 'actTVornDMCfgDRE');
    const cfg = page.locator('section.vista-tela[data-classe="TVornDMCfgDRE"]');
    await cfg.waitFor();
    await linha(cfg, 'CODIGODRE', '1').click();
    await cfg.locator(':scope .abas-detalhes').first().getByRole('tab').first().click();
    const linhas = page.locator('section.vista-tela[data-classe="TVornDMDRE"]');
    await linhas.waitFor();
    // The demonstration's income statement: line 30 takes two lines by formula, line 10 none.
    await linha(linhas, 'CONTADRE', '30').click();
    const abaFormula = linhas.locator('.abas-detalhes').getByRole('tab', { name: /Fórmula de Cálculo/ });
    verificar((await abaFormula.count()) === 1, `the line offers its formula as a tab: ${await linhas.getByRole('tab').allTextContents()}`);
    await abaFormula.click();
    const formula = page.locator('section.vista-tela[data-classe="TVornDMDREDetalhe"]');
    await formula.waitFor();
    await contagem(formula).filter({ hasText: /^2 registro/ }).waitFor();
    // Another line reads its own formula: none.
    await linha(linhas, 'CONTADRE', '10').click();
    await abaFormula.click();
    await contagem(formula).filter({ hasText: /^0 registro/ }).waitFor();
  });
}
