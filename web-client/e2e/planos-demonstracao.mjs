// End-to-end test of the statement plans in the browser: a new plan whose lines are classified under its default
// mask, and the company chart's relation grid, where a line typed against an account is saved and read again
// while the other columns stay closed.

import path from 'node:path';
import { abrirJanelaPrincipal } from './seguranca.mjs';

export function registrarTestesPlanosDemonstracao({ teste, verificar, url, senha, fotos }) {
  async function abrirDoMenu(page, acao) {
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Cadastros', exact: true }).click();
    const item = page.locator(`.item-menu[data-acao="${acao}"]`);
    for (const nome of ['Demonstrações Contábeis', 'Demonstrações']) {
      const categorias = page.locator('.lista-menu > li > .item-menu', { hasText: nome });
      await categorias.first().waitFor();
      for (let i = 0; i < (await categorias.count()) && !(await item.isVisible()); i += 1) await categorias.nth(i).hover();
    }
    await item.click();
  }

  const semNomeInterno = (textos) => textos.every((t) => !/T[A-Z][a-z]+D[MPC][A-Z]/.test(t) && !/^[A-Z]{6,}$/.test(t.trim()));

  async function preencher(tela, campo, valor) {
    const select = tela.locator(`[data-campo="${campo}"] select`);
    if (await select.count()) {
      await select.selectOption(valor);
      return;
    }
    const entrada = tela.locator(`[data-campo="${campo}"] :is(input, textarea)`).first();
    await entrada.fill(valor);
    await entrada.press('Tab');
  }

  const habilitado = (page, classe, campo) =>
    page.waitForFunction(
      ([c, n]) => {
        const el = document.querySelector(`section[data-classe="${c}"] [data-campo="${n}"] :is(input, select, textarea)`);
        return el && !el.disabled;
      },
      [classe, campo],
    );

  async function gravar(tela) {
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.locator(':scope > .linha-aviso .aviso-tela, .aviso-tela', { hasText: 'Registro gravado' }).first().waitFor();
  }

  async function abrirAba(tela, classe) {
    const detalhe = tela.locator(`section.vista-tela[data-classe="${classe}"]`);
    if (!(await detalhe.isVisible())) {
      const abas = tela.locator('.abas-detalhes [role="tab"]');
      for (let i = 0; i < (await abas.count()) && !(await detalhe.isVisible()); i += 1) await abas.nth(i).click();
    }
    await detalhe.locator(':scope > .linha-aviso > .contagem-tela', { hasText: 'registro(s)' }).waitFor();
    const cabecalhos = await detalhe.locator('.ag-header-cell-text').allTextContents();
    verificar(semNomeInterno(cabecalhos), `column captions of ${classe}: ${cabecalhos}`);
    return detalhe;
  }

  teste('a statement plan with its lines classified under the default mask', async (page) => {
    await page.setViewportSize({ width: 1600, height: 1000 });
    await abrirJanelaPrincipal(page, url, senha);
    await abrirDoMenu(page, 'actTVornDMCfgDRE');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMCfgDRE"]');
    await tela.locator('.grade-tela .ag-row[row-index="0"]').first().waitFor();
    const descricao = `DRE E2E ${Date.now() % 100000}`;
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await habilitado(page, 'TVornDMCfgDRE', 'DESCRDRE');
    await preencher(tela, 'DESCRDRE', descricao);
    await preencher(tela, 'TIPODEMONSTRACAO', '1');
    await gravar(tela);
    await tela.locator('.grade-tela .ag-row', { hasText: descricao }).first().click();

    const linhas = await abrirAba(tela, 'TVornDMDRE');
    // Normal lines, classified under the plan's default mask.
    for (const [conta, classif, texto, tipo] of [['10', '1', 'Receita Bruta', '1'], ['20', '2', 'Deduções', '1']]) {
      await linhas.getByRole('button', { name: 'Incluir', exact: true }).click();
      await habilitado(page, 'TVornDMDRE', 'CONTADRE');
      await preencher(linhas, 'CONTADRE', conta);
      await preencher(linhas, 'CLASSIFCONTADRE', classif);
      await preencher(linhas, 'DESCRCONTADRE', texto);
      await preencher(linhas, 'TIPOCONTADRE', tipo);
      await gravar(linhas);
      await linhas.locator('.grade-tela .ag-row', { hasText: texto }).first().waitFor();
    }
    const classificacoes = await linhas.locator('.grade-tela .ag-row [col-id="CLASSIFCONTADRE"]').allTextContents();
    verificar(classificacoes.map((t) => t.trim()).join(',') === '001,002', `classifications laid out by the mask: ${classificacoes}`);

    await page.screenshot({ path: path.join(fotos, 'planos-demonstracao.png') });
  });

  teste('the company chart\'s relation grid: a line typed against an account is saved and read again', async (page) => {
    await page.setViewportSize({ width: 1600, height: 1000 });
    await abrirJanelaPrincipal(page, url, senha);
    await abrirDoMenu(page, 'actTVornDPPlEspConfigurarDRE');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPPlEspConfigurarDRE"]');
    await vista.waitFor();
    const executar = async () => {
      await vista.getByRole('button', { name: 'Executar' }).click();
      await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    };
    const grade = vista.locator('.resultado-editavel');
    await executar();
    const cabecalhos = await grade.locator('.ag-header-cell-text').allTextContents();
    verificar(semNomeInterno(cabecalhos), `column captions: ${cabecalhos}`);
    const celula = (linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`);
    const texto = async (linha, campo) => (await celula(linha, campo).textContent()).trim();

    // A row already related gives a line of the plan; a row related elsewhere (or not at all) takes it.
    const linhas = await grade.locator('.ag-row[row-index]').count();
    let usada = '';
    for (let i = 0; i < linhas && !usada; i += 1) usada = await texto(i, 'CONTADRE');
    verificar(/^\d+$/.test(usada), `a related row: "${usada}"`);
    let alvo = 0;
    while (alvo < linhas && (await texto(alvo, 'CONTADRE')) === usada) alvo += 1;
    verificar(alvo < linhas, 'a row to relate');
    const conta = await texto(alvo, 'CONTACTB');
    await celula(alvo, 'CONTADRE').dblclick();
    const editor = grade.locator('.ag-cell-inline-editing input');
    await editor.fill(usada);
    await editor.press('Enter');
    await grade.locator('.ag-row.linha-alterada').first().waitFor();
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/cdsConfigurarDRE\/save$/.test(r.url()));
    await grade.locator('button[data-acao="actGravar"]').click();
    verificar((await resposta).status() === 200, 'the relation saved');
    await grade.locator('.ag-row.linha-alterada').waitFor({ state: 'detached' });
    await page.screenshot({ path: path.join(fotos, 'planos-demonstracao-relacao.png') });

    // Read again from the chart.
    await executar();
    const linha = grade.locator('.ag-row[row-index]', { has: page.locator(`.ag-cell[col-id="CONTACTB"]`, { hasText: new RegExp(`^${conta}$`) }) });
    const gravada = (await linha.first().locator('.ag-cell[col-id="CONTADRE"]').textContent()).trim();
    verificar(gravada === usada, `account ${conta} relates to line ${usada}: ${gravada}`);
    // Only the line is editable.
    await celula(0, 'CONTACTB').dblclick();
    verificar((await grade.locator('.ag-cell-inline-editing').count()) === 0, 'the account is not editable');
  });
}
