// End-to-end test of the statement plans in the browser: a new plan whose lines are classified under its default
// mask; a result line saved without items, told so while the lines read on; a formula line's rules edited and
// saved from the cash-flow plan's line list; the company chart's relation grid,
// where a line typed against an account is saved and read again while the other columns stay closed; the
// statement-structure import, which asks before importing a structure again; a plan copied by "Duplicar
// Plano", run from the tab it opens; and the cash-flow balances' document downloaded.

import path from 'node:path';
import { abrirCadastroDemonstracoes, ferramentasDemonstracoes, semNomeInterno } from './demonstracoes.mjs';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

export function registrarTestesPlanosDemonstracao({ teste, verificar, url, senha, fotos, downloads }) {
  const { baixar, textoPDF, textoXLSX } = ferramentasDemonstracoes({ verificar, url, senha, downloads });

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
    const contagem = detalhe.locator(':scope > .linha-aviso > .contagem-tela', { hasText: 'registro(s)' });
    await contagem.waitFor();
    const cabecalhos = await detalhe.locator('.ag-header-cell-text').allTextContents();
    verificar(semNomeInterno(cabecalhos), `column captions of ${classe}: ${cabecalhos}`);
    return detalhe;
  }

  // The plan the first test makes; the result line's test adds to it.
  let planoE2E = '';

  teste('a statement plan with its lines classified under the default mask', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirCadastroDemonstracoes(page, 'actTVornDMCfgDRE');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMCfgDRE"]');
    await tela.locator('.grade-tela .ag-row[row-index="0"]').first().waitFor();
    const descricao = `DRE E2E ${Date.now() % 100000}`;
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await habilitado(page, 'TVornDMCfgDRE', 'DESCRDRE');
    await preencher(tela, 'DESCRDRE', descricao);
    await preencher(tela, 'TIPODEMONSTRACAO', '1');
    await gravar(tela);
    const plano = tela.locator('.grade-tela .ag-row', { hasText: descricao }).first();
    planoE2E = (await plano.locator('.ag-cell[col-id="CODIGODRE"]').textContent()).trim();
    await plano.click();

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

  teste('"Duplicar Plano" opens its process in a tab, where it is filled and run: the copy has the lines', async (page) => {
    verificar(/^\d+$/.test(planoE2E), `the plan of the first test: "${planoE2E}"`);
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirCadastroDemonstracoes(page, 'actTVornDMCfgDRE');
    // Run before the plan gets its result line without items, whose notice each read of the lines would ask.
    const planos = page.locator('section.vista-tela[data-classe="TVornDMCfgDRE"]');
    await planos.locator('.grade-tela .ag-row[row-index="0"]').first().waitFor();
    // An empty plan under the same default mask takes the copy.
    const descricao = `DRE E2E Cópia ${planoE2E}`;
    await planos.getByRole('button', { name: 'Incluir', exact: true }).click();
    await habilitado(page, 'TVornDMCfgDRE', 'DESCRDRE');
    await preencher(planos, 'DESCRDRE', descricao);
    await preencher(planos, 'TIPODEMONSTRACAO', '1');
    await gravar(planos);
    const linhaCopia = planos.locator('.grade-tela .ag-row', { hasText: descricao }).first();
    const copia = (await linhaCopia.locator('.ag-cell[col-id="CODIGODRE"]').textContent()).trim();
    const linhaDoPlano = (codigo) => planos.locator('.grade-tela .ag-row', { has: page.locator('.ag-cell[col-id="CODIGODRE"]', { hasText: new RegExp(`^${codigo}$`) }) }).first();
    await linhaDoPlano(planoE2E).click();
    const linhas = await abrirAba(planos, 'TVornDMDRE');
    await linhas.getByRole('button', { name: 'Duplicar Plano', exact: true }).click();

    // The process's own panel, editable, with its run button, as from the menu.
    const vista = page.locator('section.vista-processo[data-classe="TVornDPDuplicarPlanoDRE"]').last();
    await vista.waitFor();
    for (const [param, valor] of [['pPlanoOrigem', planoE2E], ['pPlanoDestino', copia]]) {
      const campo = vista.locator(`[data-param="${param}"]`);
      verificar(await campo.isEditable(), `${param} editable`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
    const rotulos = await vista.locator('.painel-parametros label').allTextContents();
    verificar(semNomeInterno(rotulos), `panel captions: ${rotulos}`);
    await vista.getByRole('button', { name: 'Executar' }).click();
    await vista.getByText('Demonstração duplicada.').first().waitFor({ timeout: 60000 });
    await page.screenshot({ path: path.join(fotos, 'planos-demonstracao-duplicar.png') });

    // The copy's lines, read in the plan register.
    await abrirCadastroDemonstracoes(page, 'actTVornDMCfgDRE');
    const outra = page.locator('section.vista-tela[data-classe="TVornDMCfgDRE"]').last();
    await outra.locator('.grade-tela .ag-row', { hasText: descricao }).first().click();
    const copiadas = await abrirAba(outra, 'TVornDMDRE');
    await copiadas.locator('.grade-tela .ag-row', { hasText: 'Deduções' }).first().waitFor();
    const descricoes = await copiadas.locator('.grade-tela .ag-row [col-id="DESCRCONTADRE"]').allTextContents();
    verificar(['Receita Bruta', 'Deduções'].every((d) => descricoes.some((t) => t.trim() === d)), `the copied lines: ${descricoes}`);
  });

  teste('a result line saved without items is told so, and the lines read on', async (page) => {
    verificar(/^\d+$/.test(planoE2E), `the plan of the first test: "${planoE2E}"`);
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirCadastroDemonstracoes(page, 'actTVornDMCfgDRE');
    const planos = page.locator('section.vista-tela[data-classe="TVornDMCfgDRE"]');
    await planos.locator('.grade-tela .ag-row', { has: page.locator('.ag-cell[col-id="CODIGODRE"]', { hasText: new RegExp(`^${planoE2E}$`) }) }).first().click();
    const linhas = await abrirAba(planos, 'TVornDMDRE');
    const descricao = `Receita Líquida E2E ${planoE2E}`;
    await linhas.getByRole('button', { name: 'Incluir', exact: true }).click();
    await habilitado(page, 'TVornDMDRE', 'CONTADRE');
    await preencher(linhas, 'CONTADRE', '30');
    await preencher(linhas, 'CLASSIFCONTADRE', '3');
    await preencher(linhas, 'DESCRCONTADRE', descricao);
    await preencher(linhas, 'TIPOCONTADRE', '2');
    await gravar(linhas);
    // Reading the lines leaves the new one: the notice reaches the browser and, answered, the grid reads on.
    const aviso = page.getByRole('alertdialog').filter({ hasText: 'Fórmula de Cálculo' });
    await aviso.waitFor();
    await aviso.getByRole('button', { name: 'Ok' }).click();
    await linhas.locator('.grade-tela .ag-row', { hasText: descricao }).first().waitFor();

    await page.screenshot({ path: path.join(fotos, 'planos-demonstracao-aviso.png') });
  });

  teste('the statement-structure import asks before importing a structure again', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirCadastroDemonstracoes(page, 'actTVornDPImportarDRE', ['Gerais']);
    const vista = page.locator('section.vista-processo[data-classe="TVornDPImportarDRE"]');
    await vista.waitFor();
    const grade = vista.locator('.resultado-editavel');
    const linha = grade.locator('.ag-row', { hasText: 'DRE Simplificada E2E' }).first();
    if (!(await grade.locator('.ag-row[row-index="0"]').count())) await vista.getByRole('button', { name: 'Executar' }).click();
    await linha.waitFor({ timeout: 60000 });
    const cabecalhos = await grade.locator('.ag-header-cell-text').allTextContents();
    verificar(semNomeInterno(cabecalhos), `column captions: ${cabecalhos}`);
    const salvarMarcada = async () => {
      const celula = grade.locator('.ag-row', { hasText: 'DRE Simplificada E2E' }).first().locator('.ag-cell[col-id="SELECIONADO"]');
      await celula.dblclick();
      const editor = grade.locator('.ag-cell-inline-editing input');
      await editor.fill('1');
      await editor.press('Enter');
      await grade.locator('.ag-row.linha-alterada').first().waitFor();
      const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/cdsEstruturas\/save$/.test(r.url()) && r.status() === 200);
      await grade.locator('button[data-acao="actGravar"]').click();
      return resposta;
    };
    await salvarMarcada();
    await grade.locator('.ag-row.linha-alterada').waitFor({ state: 'detached' });
    // The same structure again: the question reaches the browser and "Sim" imports it under a new code.
    const segunda = salvarMarcada();
    const pergunta = page.getByRole('dialog').filter({ hasText: 'já foi importada' });
    await pergunta.waitFor();
    await pergunta.getByRole('button', { name: 'Sim' }).click();
    await segunda;
    await page.screenshot({ path: path.join(fotos, 'planos-demonstracao-importacao.png') });

    await abrirCadastroDemonstracoes(page, 'actTVornDMCfgDRE');
    const planos = page.locator('section.vista-tela[data-classe="TVornDMCfgDRE"]');
    await planos.locator('.grade-tela .ag-row', { hasText: 'DRE Simplificada E2E' }).nth(1).waitFor();
  });

  teste('the plan header opens the statement structure and the formula manager of its kind', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirCadastroDemonstracoes(page, 'actTVornDMCfgDRE');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMCfgDRE"]');
    const plano = (descricao) => tela.locator('.grade-tela .ag-row', { hasText: descricao }).first();
    // The process opens in a tab of its own, run on the plan picked.
    const abrir = async (descricao, acao, titulo) => {
      await plano(descricao).click();
      await tela.getByRole('button', { name: acao, exact: true }).click();
      const vista = page.locator(`section.vista-processo[aria-label="${titulo}"]`);
      await vista.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
      const cabecalhos = await vista.locator('.ag-header-cell-text').allTextContents();
      verificar(semNomeInterno(cabecalhos), `column captions of ${titulo}: ${cabecalhos}`);
      return vista;
    };

    // The DRE's levels: the net result on top, the lines its items take one level down.
    const estrutura = await abrir('Demonstração do Resultado do Exercício', 'Consultar Estrutura DRE', 'Estrutura DRE');
    const nivel = async (texto) => (await estrutura.locator('.ag-row', { hasText: texto }).first().locator('.ag-cell[col-id="NIVEL"]').textContent()).trim();
    verificar((await nivel('RESULTADO LÍQUIDO DO EXERCÍCIO')) === '1', 'the net result on top');
    verificar((await nivel('LUCRO BRUTO')) === '2', 'the gross profit under it');
    await page.screenshot({ path: path.join(fotos, 'planos-demonstracao-estrutura.png') });

    // The cash-flow plan's rule configurator computes its lines' balances.
    await abrirCadastroDemonstracoes(page, 'actTVornDMCfgDRE');
    const fluxo = await abrir('Fluxos de Caixa', 'Gerenciar Fórmulas DFC', 'Configurador Regra Demonstrativo DFC');
    await fluxo.locator('.ag-row', { hasText: 'MÉDIA MENSAL' }).first().waitFor();
    const calculo = page.waitForResponse((r) => r.request().method() === 'POST' && /\/actions\/nActCalcularSaldo$/.test(r.url()));
    await fluxo.locator('.ag-row', { hasText: 'MÉDIA MENSAL' }).first().click();
    await fluxo.locator('button[data-acao="nActCalcularSaldo"]').first().click();
    verificar((await calculo).status() === 200, 'the balances computed');
    await fluxo.locator('.ag-row[row-index="0"]').first().waitFor();
    // The balances' document: its heading over the list, and both downloads.
    await fluxo.locator('.banda-documento', { hasText: 'Fluxos de Caixa' }).first().waitFor();
    const pdf = await textoPDF(await baixar(page, fluxo, 'pdf'));
    verificar(pdf.includes('Fluxos de Caixa') && pdf.includes('MÉDIA MENSAL'), `the PDF's title and a line: ${pdf.slice(0, 300)}`);
    const xlsx = await textoXLSX(await baixar(page, fluxo, 'xlsx'));
    verificar(xlsx.includes('MÉDIA MENSAL'), 'the workbook has the line');
    await page.screenshot({ path: path.join(fotos, 'planos-demonstracao-dfc.png') });
  });

  // The function of a formula line's rule picked in its cell's lookup, among the functions of the row's plan and
  // line; gives the cells of the row chosen.
  async function escolherFuncao(page, pesquisa, funcao) {
    const dialogo = page.getByRole('dialog');
    await dialogo.getByLabel('Texto a pesquisar').fill(pesquisa);
    await dialogo.getByLabel('Texto a pesquisar').press('Enter');
    const linhas = dialogo.locator('table.tabela-consulta tbody tr');
    // The row by its text, not its place: the list shown before the search's answer is replaced by it.
    const escolhida = linhas.filter({ hasText: new RegExp(`^\\s*${funcao}(?!HIST)`) }).first();
    await escolhida.waitFor({ timeout: 10000 }).catch(() => undefined);
    const textos = (await linhas.allTextContents()).map((t) => t.trim());
    verificar(await escolhida.count(), `function ${funcao} offered: ${textos}`);
    const cabecalhos = await dialogo.locator('table.tabela-consulta thead th').allTextContents();
    verificar(semNomeInterno(cabecalhos), `lookup captions: ${cabecalhos}`);
    await escolhida.dblclick();
    await dialogo.waitFor({ state: 'detached' });
  }

  teste('a formula line\'s rules: operators shown by caption, a function picked with F2, saved, read again and put back', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirCadastroDemonstracoes(page, 'actTVornDMCfgDRE');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMCfgDRE"]');
    await tela.locator('.grade-tela .ag-row', { hasText: 'Fluxos de Caixa' }).first().click();
    await tela.getByRole('button', { name: 'Gerenciar Fórmulas DFC', exact: true }).click();
    const lista = page.locator('section.vista-processo[data-classe="TVornDPDemonstrativoContaDFC"]').last();
    // The demo line "CREDITO(x)-DEBITO(x)": its rules open from the list's row action in a tab of their own.
    // Closing them runs the list again, whose new grid replaces the old one: the row is taken from a grid drawn
    // after the close, since a row picked in the old one is gone when the action is clicked. The action runs on
    // the selected row and sends nothing without one: a grid drawn again between the row's click and the
    // action's takes the selection with it, and the row is clicked again on the grid that replaced it.
    const abrirRegras = async () => {
      const atual = lista.locator('.ag-root-wrapper:not([data-antes-de-fechar])');
      const linha = atual.locator('.ag-row', { hasText: 'MOVIMENTO DO PERÍODO' }).first();
      const selecionada = atual.locator('.ag-row.ag-row-selected', { hasText: 'MOVIMENTO DO PERÍODO' }).first();
      await linha.waitFor({ timeout: 60000 });
      for (let tentativa = 1; ; tentativa += 1) {
        try {
          await linha.click();
          await selecionada.waitFor({ timeout: 10000 });
          const pedido = page.waitForRequest((r) => r.method() === 'POST' && /\/actions\/actConfiguradorFormula$/.test(r.url()), { timeout: 10000 });
          await lista.locator('button[data-acao="actConfiguradorFormula"]').first().click();
          await pedido;
          break;
        } catch (e) {
          // A selection still shown whose action sent nothing is a fault, not a grid drawn again.
          if (tentativa === 3 || (await selecionada.count())) throw e;
        }
      }
      const regras = page.locator('section.vista-processo[data-classe="TVornDPDemonstrativoContaDFCCfgFormula"]').last();
      const grade = regras.locator('.resultado-editavel');
      await grade.locator('.ag-row[row-index="1"]').waitFor({ timeout: 60000 });
      return grade;
    };
    const fecharRegras = async () => {
      await lista.locator('.ag-root-wrapper').evaluateAll((grades) => grades.forEach((g) => g.setAttribute('data-antes-de-fechar', '')));
      await page.locator('.abas .aba-container').last().locator('.fechar-aba').click();
      await page.locator('section.vista-processo[data-classe="TVornDPDemonstrativoContaDFCCfgFormula"]').waitFor({ state: 'detached' });
    };
    let grade = await abrirRegras();
    const celula = (linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`);
    const texto = async (linha, campo) => ((await celula(linha, campo).textContent()) ?? '').trim();
    const cabecalhos = await grade.locator('.ag-header-cell-text').allTextContents();
    verificar(semNomeInterno(cabecalhos), `column captions: ${cabecalhos}`);
    verificar((await texto(0, 'FORMULACONTADRE')) === 'CREDITO' && (await texto(1, 'FORMULACONTADRE')) === 'DEBITO', 'the two rules of the stored text');
    // The operators show by caption, not by their sign.
    verificar((await texto(0, 'OPERADORCALCULO')) === 'Somar', `first operator: ${await texto(0, 'OPERADORCALCULO')}`);
    verificar((await texto(1, 'OPERADORCALCULO')) === 'Diminuir', `second operator: ${await texto(1, 'OPERADORCALCULO')}`);

    const trocarESalvar = async (pesquisa, funcao) => {
      await celula(1, 'FORMULACONTADRE').click();
      await page.keyboard.press('F2');
      await escolherFuncao(page, pesquisa, funcao);
      verificar((await texto(1, 'FORMULACONTADRE')) === funcao, `${funcao} picked`);
      await grade.locator('.ag-row.linha-alterada').first().waitFor();
      const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSet\/save$/.test(r.url()));
      await grade.locator('button[data-acao="nActSalvarFormulas"]').click();
      verificar((await resposta).status() === 200, `the rules saved with ${funcao}`);
      await grade.locator('.ag-row.linha-alterada').waitFor({ state: 'detached' });
    };
    await trocarESalvar('pela natureza', 'MOVIMENTO');
    await page.screenshot({ path: path.join(fotos, 'planos-demonstracao-regras.png') });

    // Opened again, the rules are read from the stored text; then the demo's text is put back.
    await fecharRegras();
    grade = await abrirRegras();
    verificar((await texto(1, 'FORMULACONTADRE')) === 'MOVIMENTO', `read again: ${await texto(1, 'FORMULACONTADRE')}`);
    verificar((await texto(1, 'OPERADORCALCULO')) === 'Diminuir', 'the operator kept');
    await trocarESalvar('DEBITO', 'DEBITO');
    await fecharRegras();
    grade = await abrirRegras();
    verificar((await texto(1, 'FORMULACONTADRE')) === 'DEBITO', 'the demo formula is back');
    await fecharRegras();
  });

  teste('the company chart\'s relation grid: a line typed against an account is saved and read again', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    // The company whose chart is its own: an earlier test may have left another one selected.
    await selecionarEmpresa(page, 1);
    await abrirCadastroDemonstracoes(page, 'actTVornDPPlEspConfigurarDRE');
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

    // A row already related gives a line of the plan; a row related elsewhere (or not at all) takes it. Rows
    // of the standard chart ("Plano Padrão" 1) keep their line: an earlier test's update of the companies from
    // the standard chart may have brought some in.
    const linhas = await grade.locator('.ag-row[row-index]').count();
    const doPadrao = async (i) => (await texto(i, 'CONTAPLANOPADRAO')) === '1';
    let usada = '';
    for (let i = 0; i < linhas && !usada; i += 1) usada = await texto(i, 'CONTADRE');
    verificar(/^\d+$/.test(usada), `a related row: "${usada}"`);
    let alvo = 0;
    while (alvo < linhas && ((await texto(alvo, 'CONTADRE')) === usada || (await doPadrao(alvo)))) alvo += 1;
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
