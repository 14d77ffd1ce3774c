// End-to-end test of the chart swap on the demonstration's company 9 (on a chart of its own, the standard
// chart's accounts under codes 500000 higher, no other test reads it): the relation grid filled by the
// suggestions, downloaded as a relation file and opened again into a new grid by "Abrir configurações",
// saved with one account left unrelated and read back from its file, the preview of the trial balance
// under the standard codes in the company's block (run twice), the swap, and an account's ledger under its
// new code.

import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 9;
const PADRAO = 1;
// The company's "Banco do Brasil S.A." (1.1.1.02.001), moved by its entries of 2025, and its standard code.
const CONTA_ANTIGA = '500009';
const CONTA_NOVA = '9';
// The grid's row of "Fundo Fixo de Caixa" (1.1.1.01.002), left unrelated in the saved file.
const LINHA_SEM_PAR = 5;

export function registrarTestesTrocaPlano({ teste, verificar, url, senha, fotos, downloads, abrirPeloMenu }) {
  // The ledger of an account over the company's year of entries: its heading, and its entries (key and other
  // side) in their order.
  async function razao(page, conta) {
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Consultas', exact: true }).click();
    await page.locator('.lista-menu.nivel-0 .item-menu', { hasText: 'Razão de Contas Contábeis' }).first().click();
    const vista = page.locator('section.vista-processo[aria-label="Razão de Contas Contábeis"]');
    await vista.waitFor();
    for (const [rotulo, valor] of [
      ['Data Inicial', '01/01/2025'],
      ['Data Final', '31/12/2025'],
      ['Conta Contábil', conta],
    ]) {
      await vista.getByLabel(rotulo, { exact: true }).fill(valor);
      await vista.getByLabel(rotulo, { exact: true }).press('Tab');
    }
    await vista.getByRole('button', { name: 'Executar' }).click();
    // The block is waited for by the account its heading row names.
    const bloco = vista.locator('.bloco-resultado', { has: page.locator('.ag-row', { hasText: `Conta: ${conta} - ` }) }).first();
    await bloco.waitFor({ timeout: 60000 });
    const linhas = await bloco.evaluate((b) => {
      const captions = Object.fromEntries([...b.querySelectorAll('.ag-header-cell[col-id]')].map((c) => [c.getAttribute('col-id'), c.textContent.trim()]));
      // A row may be split over the grid's containers: its cells are gathered by its index.
      const porIndice = new Map();
      for (const l of b.querySelectorAll('.ag-row[row-index]')) {
        const i = Number(l.getAttribute('row-index'));
        const celulas = porIndice.get(i) ?? {};
        for (const c of l.querySelectorAll('.ag-cell[col-id]')) celulas[captions[c.getAttribute('col-id')]] = c.textContent.trim();
        porIndice.set(i, celulas);
      }
      return [...porIndice.entries()].sort((x, y) => x[0] - y[0]).map((e) => e[1]);
    });
    const titulo = (linhas.map((l) => Object.values(l).join(' ')).find((t) => t.includes(`Conta: ${conta} - `)) ?? '').replace(/\s+/g, ' ').trim();
    const lancamentos = linhas.filter((l) => /^\d\d\/\d\d\/2025$/.test(l['Data'] ?? '') && /^\d+$/.test(l['Chave'] ?? ''));
    return { titulo, lancamentos };
  }

  teste('chart swap: relation suggested, downloaded and opened again, saved and read back, previewed twice in the company\'s block, swapped; the ledger under the new code', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await selecionarEmpresa(page, EMPRESA);
    const antes = await razao(page, CONTA_ANTIGA);
    verificar(antes.lancamentos.length > 0, `the ledger of ${CONTA_ANTIGA} has entries: ${antes.titulo}`);

    await abrirPeloMenu(page, 'Utilitários', 'Plano de Contas', 'actTVornDPTrocaPlano');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPTrocaPlano"]');
    await vista.waitFor();
    const executarPainel = async (resposta) => {
      for (const [param, valor] of [
        ['pCodigoEmpresa', String(EMPRESA)],
        ['pCodigoPadrao', String(PADRAO)],
      ]) {
        const campo = vista.locator(`[data-param="${param}"]`);
        await campo.fill(valor);
        await campo.press('Tab');
      }
      // The run shows a new grid: the one shown so far is told apart.
      await vista.locator('.resultado-editavel').evaluateAll((gs) => gs.forEach((g) => g.setAttribute('data-antigo', '')));
      await vista.getByRole('button', { name: 'Executar' }).first().click();
      // The demo left a relation file of the company: the run asks whether to take it.
      const dialogo = page.getByRole('dialog');
      await dialogo.getByText('Foi localizado um relacionamento anteriormente efetuado').waitFor({ timeout: 60000 });
      await dialogo.getByRole('button', { name: resposta, exact: true }).click();
      await dialogo.waitFor({ state: 'detached' });
    };
    const grade = vista.locator('.resultado-editavel:not([data-antigo])');
    const novaConta = (linha) => textoCelula(grade, linha, 'NovaContaCtb');

    // Without the file: the grid has the company's accounts and no relation; the suggestions relate each
    // analytic account to the standard account of its description.
    await executarPainel('Não');
    await grade.locator('.ag-row[row-index="4"]').first().waitFor({ timeout: 60000 });
    verificar((await textoCelula(grade, 4, 'ContaCtb')) === '500005' && (await novaConta(4)) === '', 'no relation yet');
    // The rows painted as the screen styles them: a title bold, an account without a new one in red; no edit
    // state is read into them.
    const linhaGrade = (i) => grade.locator(`.ag-row[row-index="${i}"]`).first();
    await grade.locator('.ag-row[row-index="0"].estilo-grade-total').first().waitFor();
    await grade.locator('.ag-row[row-index="4"].estilo-grade-alerta').first().waitFor();
    verificar((await textoCelula(grade, 0, '__estado')) === '', `a title is not a changed row: ${await textoCelula(grade, 0, '__estado')}`);
    await grade.locator('button[data-acao="nActSugerirRelacionamento"]').click();
    await grade.locator(`.ag-row[row-index="${LINHA_SEM_PAR}"] .ag-cell[col-id="NovaContaCtb"]`, { hasText: /^6$/ }).first().waitFor();
    verificar((await novaConta(4)) === '5', `Caixa Geral suggested as 5: ${await novaConta(4)}`);
    verificar(!(await linhaGrade(4).getAttribute('class')).includes('estilo-grade-alerta'), 'a related account is not in red');
    verificar((await textoCelula(grade, 0, 'TipoContaDes')) === 'S' && (await novaConta(0)) === '', 'a title takes no suggestion');

    // One account left without its pair; the relations as typed so far are downloaded as a relation file.
    await digitarNaCelula(grade, LINHA_SEM_PAR, 'NovaContaCtb', '');
    // The check of unrelated accounts flags it under its unrelated title; it stays a row to keep, not one
    // to delete, so the saves below go through.
    await grade.locator('button[data-acao="nActAuditarRelacionamento"]').click();
    await grade.locator(`.ag-row[row-index="${LINHA_SEM_PAR}"].estilo-grade-alertasintetico`).first().waitFor({ timeout: 60000 });
    verificar((await textoCelula(grade, LINHA_SEM_PAR, '__estado')) !== 'A excluir', 'a flagged account is not marked for deletion');
    await grade.locator('button[data-acao="Salvarconfiguraes1"]').click();
    const link = grade.locator('.mensagens-grade ul.arquivos-job a').first();
    await link.waitFor({ timeout: 60000 });
    await mkdir(downloads, { recursive: true });
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    const destino = path.join(downloads, `troca-plano-${download.suggestedFilename()}`);
    await download.saveAs(destino);
    const xml = await readFile(destino, 'utf8');
    verificar(download.suggestedFilename() === `${EMPRESA}_${PADRAO}.xml`, `the relation file's name: ${download.suggestedFilename()}`);
    verificar(/<DATAPACKET/.test(xml) && xml.includes(`ContaCtb="${CONTA_ANTIGA}" NovaContaCtb="${CONTA_NOVA}"`), 'a data packet with the relations');
    const semPar = await textoCelula(grade, LINHA_SEM_PAR, 'ContaCtb');
    verificar(!xml.includes(`ContaCtb="${semPar}"`), `the account left out (${semPar}) is not in it`);

    // The save asks whether to keep the relations for later, and keeps them.
    await grade.locator('button[data-acao="ActSalvarProcesso"]').click();
    const pergunta = page.getByRole('dialog');
    await pergunta.getByText('Existem contas que ainda precisam de relacionamento').waitFor();
    await pergunta.getByRole('button', { name: 'Sim', exact: true }).click();
    await grade.getByText('Alterações salvas.').waitFor({ timeout: 60000 });
    // The save says why nothing was swapped.
    await grade.locator('.mensagens-grade', { hasText: 'Existem contas que ainda precisam de relacionamento: nada foi alterado.' }).waitFor();
    await page.screenshot({ path: path.join(fotos, 'troca-plano-relacionamento.png') });

    // The downloaded file loaded by "Abrir configurações" into a grid without relations (uploaded first).
    await executarPainel('Não');
    await grade.locator('.ag-row[row-index="4"]').first().waitFor({ timeout: 60000 });
    verificar((await novaConta(4)) === '', 'a new grid without relations');
    const [escolha] = await Promise.all([page.waitForEvent('filechooser'), grade.locator('button[data-acao="Abrirconfiguraes1"]').click()]);
    await escolha.setFiles(destino);
    await grade.locator('.ag-row[row-index="4"] .ag-cell[col-id="NovaContaCtb"]', { hasText: /^5$/ }).first().waitFor({ timeout: 60000 });
    verificar((await novaConta(LINHA_SEM_PAR)) === '', `the opened file leaves the account left out without a pair: ${await novaConta(LINHA_SEM_PAR)}`);

    // Read back from the file: the suggestions are there, the account left out still has none.
    await executarPainel('Sim');
    await grade.locator('.ag-row[row-index="4"] .ag-cell[col-id="NovaContaCtb"]', { hasText: /^5$/ }).first().waitFor({ timeout: 60000 });
    verificar((await novaConta(LINHA_SEM_PAR)) === '', `the account left out has no pair: ${await novaConta(LINHA_SEM_PAR)}`);
    await digitarNaCelula(grade, LINHA_SEM_PAR, 'NovaContaCtb', '6');

    // The preview opens in a tab of its own, for the company and standard chart of the swap.
    await grade.locator('button[data-acao="nActPreVisualizarBalancete"]').click();
    const previa = page.locator('section.vista-processo[data-classe="TVornDPTrocaPlanoPreVisualiza"]');
    await previa.waitFor();
    verificar((await previa.locator('[data-param="pCodigoEmpresa"]').inputValue()) === String(EMPRESA), 'the preview is the company\'s');
    // The company's block, run twice: the second run's rows replace the first's.
    let resultado;
    for (let vez = 0; vez < 2; vez += 1) {
      await previa.locator('.bloco-resultado').evaluateAll((bs) => bs.forEach((b) => b.setAttribute('data-antigo', '')));
      await previa.getByRole('button', { name: 'Executar' }).first().click();
      resultado = previa.locator('.bloco-resultado[data-publicado]:not([data-antigo])').first();
      await resultado.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
      verificar((await previa.locator('.bloco-resultado[data-publicado]').count()) === 1, 'one block for the company');
      const titulo = (await resultado.locator('h3').textContent()).trim();
      verificar(titulo.startsWith(`Empresa ${EMPRESA} - Gama Comércio Ltda`), `the company's block: ${titulo}`);
    }
    const linhaPrevia = async (conta) => {
      const linha = resultado.locator('.ag-row[row-index]', { has: page.locator(`.ag-cell[col-id="NovaContaCtb"]`, { hasText: new RegExp(`^${conta}$`) }) }).first();
      await linha.waitFor();
      return linha.evaluate((l) => Object.fromEntries([...l.querySelectorAll('.ag-cell[col-id]')].map((c) => [c.getAttribute('col-id'), c.textContent.trim()])));
    };
    const banco = await linhaPrevia(CONTA_NOVA);
    verificar(banco.ClassifConta === '1.1.1.02.001' && /^[\d.]+,\d{2}$/.test(banco.Debito), `the bank under its standard code: ${JSON.stringify(banco)}`);
    const ativo = await linhaPrevia('1');
    verificar(ativo.TipoContaDes === 'S' && ativo.ClassifConta === '1', `the synthetic standard account above it: ${JSON.stringify(ativo)}`);
    verificar(!/TVorn|CONTACTB|CODIGO[A-Z]/.test(await previa.textContent()), 'no class or column names shown');
    await page.screenshot({ path: path.join(fotos, 'troca-plano-previa.png') });

    // The swap: the grid is read again from the company's chart, now under the standard codes.
    // The preview's tab has the same caption; the swap's was opened first.
    await page.locator('[role="tab"]', { hasText: 'Converter Plano Específico para Padrão' }).first().click();
    await grade.waitFor();
    await grade.locator('button[data-acao="ActSalvarProcesso"]').click();
    await grade.locator('.ag-row[row-index="4"] .ag-cell[col-id="ContaCtb"]', { hasText: /^5$/ }).first().waitFor({ timeout: 120000 });
    await grade.getByText('Alterações salvas.').waitFor();
    await grade.locator('.mensagens-grade', { hasText: /Troca de plano concluída: \d+ conta\(s\) convertida\(s\)/ }).waitFor();
    verificar((await textoCelula(grade, 0, 'ContaCtb')) === '1', `the first title under its standard code: ${await textoCelula(grade, 0, 'ContaCtb')}`);
    verificar(!/TVorn|CONTACTB|CODIGO[A-Z]/.test(await vista.textContent()), 'no class or column names shown');
    await page.screenshot({ path: path.join(fotos, 'troca-plano.png') });

    // The same entries in the ledger of the new code, their other sides under standard codes too.
    const depois = await razao(page, CONTA_NOVA);
    verificar(/1\.1\.1\.02\.001 Banco do Brasil S\.A\./.test(depois.titulo), `the ledger's account: ${depois.titulo.slice(0, 200)}`);
    const chaves = (r) => r.lancamentos.map((l) => l['Chave']).join(',');
    verificar(chaves(depois) === chaves(antes), `the same entries: before ${chaves(antes)}, after ${chaves(depois)}`);
    const antigas = depois.lancamentos.filter((l) => Number(l['Contrapartida']) >= 500000);
    verificar(!antigas.length, `other sides under old codes: ${JSON.stringify(antigas[0])}`);
    await page.screenshot({ path: path.join(fotos, 'troca-plano-razao.png') });
    await selecionarEmpresa(page, 1);
  });
}
