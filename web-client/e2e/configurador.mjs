// End-to-end test of the smart configurator: opened from the menu on the selected company, its field list
// with the entry options as check boxes, a card that opens the company's fiscal-year periods below the
// cards, the cards' actions in the action bar, and the focus on the fiscal year's end before a save. Nothing
// is saved; the session's selection is put back.

import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

export function registrarTestesConfigurador({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  teste('smart configurator: the field list and a card opening the fiscal-year periods', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await comSelecaoDevolvida(page, () => configuradorDaEmpresa1(page));
  });

  // The first row is company 1, the selected one, whose periods the card shows.
  async function configuradorDaEmpresa1(page) {
    await selecionarEmpresa(page, 1);
    await abrirPeloMenu(page, 'Configurações', null, 'actTVornDMConfiguradorInteligente');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMConfiguradorInteligente"]');
    await tela.waitFor();
    await tela.locator('.grade-tela .ag-row[row-index]').first().waitFor();
    await tela.locator('.grade-tela .ag-row[row-index]').first().click();
    // The entry options are check boxes showing the row's "1"/"0".
    await tela.getByRole('tab', { name: 'Conferência dos Lançamentos Contábeis' }).click();
    const diferencas = tela.locator('[data-campo="UTILDIFERENCALCTOCTB"] input[type="checkbox"]');
    await diferencas.waitFor();
    verificar(await diferencas.isChecked(), 'the demo companies show the difference panel');

    const cartoes = tela.getByRole('group', { name: 'Cartões' });
    const titulos = await cartoes.getByRole('button').allTextContents();
    verificar(
      ['Plano de Contas Referencial', 'Optante pelo IFRS', 'Status do Exercício Social', 'Optante pela Moeda Funcional', 'Configuração do Zeramento'].every((t) =>
        titulos.includes(t),
      ),
      `cards: ${titulos}`,
    );
    await cartoes.getByRole('button', { name: 'Status do Exercício Social' }).click();
    const status = tela.locator('section.vista-tela.detalhe[data-classe="TVornDMSTatusExercSocialCTB"]');
    await status.locator('.grade-tela .ag-row[row-index]').first().waitFor();
    // The header row may still be drawing its cells: read it once the caption checked is there.
    await status.locator('.ag-header-cell-text', { hasText: /^\s*Situação\s*$/ }).first().waitFor();
    const colunas = await status.locator('.ag-header-cell-text').allTextContents();
    verificar(colunas.includes('Situação'), `period columns: ${colunas}`);
    verificar((await cartoes.getByRole('button', { name: 'Status do Exercício Social' }).getAttribute('aria-pressed')) === 'true', 'the card is marked open');
    await page.screenshot({ path: path.join(fotos, 'configurador-inteligente.png') });

    // The action bar offers the cards too: its button opens the same page and marks its card.
    const barra = tela.locator(':scope > .acoes-tela .acoes-extras');
    await barra.getByRole('button', { name: 'Optante Moeda Funcional', exact: true }).click();
    await tela.locator('section.vista-tela.detalhe[data-classe="TVornDMOpcaoMoedaFuncional"]').waitFor();
    verificar((await cartoes.getByRole('button', { name: 'Optante pela Moeda Funcional' }).getAttribute('aria-pressed')) === 'true', 'the action opened its card');
    const copiar = barra.getByRole('button', { name: 'Copiar Configurações', exact: true });
    verificar(await copiar.evaluate((b) => b.classList.contains('btn-grid-green')), 'the copy command is the green button');

    // Gravar first moves the focus to the fiscal year's end; with nothing changed nothing is saved.
    await tela.locator(':scope > .acoes-tela [data-operacao="alterar"]').click();
    await page.waitForFunction(() => document.querySelector('section[data-classe="TVornDMConfiguradorInteligente"]')?.classList.contains('em-edicao'));
    const fimExercicio = tela.locator('[data-campo="DATAFINALEXERC"] input');
    await fimExercicio.evaluate((el) => el.addEventListener('focus', () => (window.focoFimExercicio = true), { once: true }));
    await tela.locator(':scope > .acoes-tela [data-operacao="gravar"]').click();
    await page.waitForFunction(() => !document.querySelector('section[data-classe="TVornDMConfiguradorInteligente"]')?.classList.contains('em-edicao'));
    verificar(await page.evaluate(() => window.focoFimExercicio === true), 'the focus went to "Data Final do Exercício Social" before the save');
    const aviso = (await tela.locator(':scope > .linha-aviso .aviso-tela').textContent()) ?? '';
    verificar(/Nada a gravar/.test(aviso), `the screen line: ${aviso}`);
  }
}
