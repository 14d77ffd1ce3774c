// End-to-end tests of the managerial closing and of the functional currency, each run from the menu as a
// user does on the demo: the cost-centre company's closing (refused a second time, cancelled after the
// question that lists what goes, closed again), the exchange-variation configuration registers, the
// conversion of the dollar company's entries with its totals, and the exchange variation with both rates
// picked from the quotations. The session's selection is put back after each; the closing ends as the demo
// had it, and the dollar company is read by no other test.

import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA_CENTROS = 2;
const EMPRESA_DOLAR = 6;
const NOME_DOLAR = 'Atlântica Comércio Exterior Ltda';

export function registrarTestesMoedaFuncional({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  // The body with the company selected, the session's selection put back after it; gives the working year.
  async function naEmpresa(page, empresa, corpo) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await comSelecaoDevolvida(page, async () => {
      await corpo(await selecionarEmpresa(page, empresa));
    });
  }

  async function preencher(vista, valores) {
    for (const [param, valor] of valores) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
  }

  const arvore = (vista) => vista.getByRole('tree', { name: 'Mensagens do processo' });
  // The tree item of a message, its own line only (not its children's).
  const mensagem = (vista, texto) =>
    arvore(vista).locator('[role="treeitem"]', { has: vista.page().locator(':scope > .linha-msg', { hasText: texto }) });

  teste('managerial closing: a second run refused, the cancellation lists what goes, closed again', (page) =>
    naEmpresa(page, EMPRESA_CENTROS, async (ano) => {
      const dataBase = `31/12/${ano}`;
      await abrirPeloMenu(page, 'Utilitários', 'Zeramento', 'actTVornDPZeramentoLctoGer');
      const zeramento = page.locator('section.vista-processo[data-classe="TVornDPZeramentoLctoGer"]');
      await zeramento.waitFor();
      const captions = await zeramento.locator('label').allTextContents();
      verificar(captions.some((c) => c.includes('Data Base')) && captions.some((c) => c.includes('Moeda Funcional')), `panel captions: ${captions}`);
      // The demo closed the company's year: the same date is refused on the item.
      await preencher(zeramento, [['pDataBase', dataBase]]);
      await zeramento.getByRole('button', { name: 'Executar' }).click();
      await zeramento
        .locator('.campo', { has: page.locator('[data-param="pDataBase"]') })
        .locator('.erro-campo', { hasText: 'Já existe um zeramento gerencial para esta Empresa, Filial e Data Base!' })
        .waitFor();

      await abrirPeloMenu(page, 'Utilitários', 'Zeramento', 'actTVornDPCancelaZeramentoGer');
      const cancela = page.locator('section.vista-processo[data-classe="TVornDPCancelaZeramentoGer"]');
      await cancela.waitFor();
      await preencher(cancela, [['pDataBase', dataBase]]);
      const dialogo = page.getByRole('dialog');
      // "Não" first: the question names the date, the origin and the count, and nothing goes.
      await cancela.getByRole('button', { name: 'Executar' }).click();
      await dialogo.getByText(`Serão excluídos os zeramentos gerenciais da empresa ${EMPRESA_CENTROS}:`).waitFor({ timeout: 60000 });
      const pergunta = await dialogo.textContent();
      const linha = new RegExp(`${dataBase.replaceAll('/', '\\/')} - Automático: (\\d+)`).exec(pergunta);
      verificar(linha && Number(linha[1]) > 0, `the question lists the closing: ${pergunta}`);
      const quantidade = Number(linha[1]);
      await page.screenshot({ path: path.join(fotos, 'cancela-zeramento-gerencial.png') });
      await dialogo.getByRole('button', { name: 'Não' }).click();
      await cancela.locator('.texto-progresso', { hasText: /Concluído|Processo executado com sucesso\./ }).waitFor({ timeout: 60000 });
      await cancela.getByRole('button', { name: 'Executar' }).click();
      await dialogo.getByText(`${dataBase} - Automático: ${quantidade}`).waitFor({ timeout: 60000 });
      await dialogo.getByRole('button', { name: 'Sim' }).click();
      await mensagem(cancela, 'Operação concluída!').waitFor({ timeout: 120000 });

      // Closed again: the same number of rows as the question listed.
      await abrirPeloMenu(page, 'Utilitários', 'Zeramento', 'actTVornDPZeramentoLctoGer');
      await zeramento.waitFor();
      await preencher(zeramento, [['pDataBase', dataBase]]);
      await zeramento.getByRole('button', { name: 'Executar' }).click();
      await mensagem(zeramento, `Processo concluído! Registros inseridos na tabela de zeramento: ${quantidade}`).waitFor({ timeout: 120000 });
      await page.screenshot({ path: path.join(fotos, 'zeramento-gerencial.png') });
    }),
  );

  teste('exchange-variation configuration: the company register shows the copied rows and refuses a title account', (page) =>
    naEmpresa(page, EMPRESA_DOLAR, async () => {
      await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Específico', 'actTVornDMCfgVariacaoCambialEspec');
      const tela = page.locator('section.vista-tela[data-classe="TVornDMCfgVariacaoCambialEspec"]');
      await tela.waitFor();
      const linhas = tela.locator('.grade-tela .ag-row[row-index]');
      // The standard's rows copied into the company, one per revalued account; the grid renders its rows in
      // turns: the second one is awaited before counting.
      await linhas.nth(1).waitFor();
      const cabecalhos = await tela.locator('.grade-tela .ag-header-cell-text').allTextContents();
      for (const caption of ['Conta Débito', 'Histórico Débito', 'Conta Crédito', 'Histórico Crédito'])
        verificar(cabecalhos.some((c) => c.trim() === caption), `column ${caption} in ${cabecalhos}`);
      verificar(!cabecalhos.some((c) => /^[A-Z_]+$/.test(c.trim())), `captions, not column names: ${cabecalhos}`);
      await page.screenshot({ path: path.join(fotos, 'cfg-variacao-cambial.png') });

      // A title account (1) is refused on its field; nothing is saved.
      await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
      await page.waitForFunction(() => !document.querySelector('[data-campo="CONTACTB"] input')?.disabled);
      const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`);
      for (const nome of ['CONTACTB', 'CONTACTBDEB', 'CONTACTBCRED']) {
        await campo(nome).fill('1');
        await campo(nome).press('Tab');
      }
      for (const nome of ['CODIGOHISTDEB', 'CODIGOHISTCRED']) {
        await campo(nome).fill('1');
        await campo(nome).press('Tab');
      }
      await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
      await tela
        .locator('[data-campo="CONTACTB"] .erro-campo', { hasText: 'É permitido informar apenas contas do tipo analítica!' })
        .waitFor();
      await page.screenshot({ path: path.join(fotos, 'cfg-variacao-cambial-erro.png') });
      await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
      await tela.getByRole('button', { name: 'Gravar', exact: true, disabled: true }).waitFor();
      // The rows stay.
      await linhas.nth(1).waitFor();
    }),
  );

  teste('exchange-variation configuration: the standard register lists its rows', (page) =>
    naEmpresa(page, EMPRESA_DOLAR, async () => {
      await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Padrão', 'actTVornDMCfgVariacaoCambialPadrao');
      const tela = page.locator('section.vista-tela[data-classe="TVornDMCfgVariacaoCambialPadrao"]');
      await tela.waitFor();
      const linhas = tela.locator('.grade-tela .ag-row[row-index]');
      // The grid renders its rows in turns: wait for the second one before counting.
      await linhas.nth(1).waitFor();
      verificar((await linhas.count()) >= 2, `rows: ${await linhas.count()}`);
      const cabecalhos = await tela.locator('.grade-tela .ag-header-cell-text').allTextContents();
      verificar(cabecalhos.some((c) => c.trim() === 'Conta Débito'), `columns: ${cabecalhos}`);
      verificar(!cabecalhos.some((c) => /^[A-Z_]+$/.test(c.trim())), `captions, not column names: ${cabecalhos}`);
    }),
  );

  teste('functional-currency conversion: the dollar company\'s entries converted, with its totals', (page) =>
    naEmpresa(page, EMPRESA_DOLAR, async (ano) => {
      await abrirPeloMenu(page, 'Utilitários', 'Lançamentos', 'actTVornDPGerarMoedaFuncional');
      const vista = page.locator('section.vista-processo[data-classe="TVornDPGerarMoedaFuncional"]');
      await vista.waitFor();
      // The head office books in dollars; converting again gives the demo's values again.
      await preencher(vista, [
        ['pCodigoEmpresa', String(EMPRESA_DOLAR)],
        ['pCodigoEstab', '1'],
        ['pDataInicial', `01/01/${ano}`],
        ['pDataFinal', `31/12/${ano}`],
      ]);
      await vista.locator('[data-param="pAlterarExistentes"]').check();
      await vista.getByRole('button', { name: 'Executar' }).click();
      const empresa = mensagem(vista, NOME_DOLAR);
      await empresa.waitFor({ timeout: 120000 });
      const total = empresa.locator('[role="treeitem"] > .linha-msg', { hasText: /Total de lançamentos contábeis atualizados: \d+/ });
      await total.waitFor();
      const n = Number(/(\d+)$/.exec((await total.textContent()).trim())[1]);
      verificar(n > 0, `entries converted: ${n}`);
      verificar((await arvore(vista).locator('.msg-erro').count()) === 0, 'no entry refused');
      await page.screenshot({ path: path.join(fotos, 'moeda-funcional.png') });
    }),
  );

  teste('exchange variation: both rates picked from the quotations, the entries posted', (page) =>
    naEmpresa(page, EMPRESA_DOLAR, async (ano) => {
      await abrirPeloMenu(page, 'Utilitários', 'Lançamentos', 'actTVornDPLancamentoVariacaoCambial');
      const vista = page.locator('section.vista-processo[data-classe="TVornDPLancamentoVariacaoCambial"]');
      await vista.waitFor();
      await preencher(vista, [
        ['pCodigoEmpresa', String(EMPRESA_DOLAR)],
        ['pCodigoMoeda', '1'],
        ['pDataBase', `30/11/${ano}`],
        ['pComplemento', 'Novembro E2E'],
      ]);
      const dialogo = page.getByRole('dialog');
      for (const [botao, param] of [
        ['Pesquisar Cotação Compra', 'pCotacaoCompra'],
        ['Pesquisar Cotação Venda', 'pCotacaoVenda'],
      ]) {
        await vista.getByRole('button', { name: botao, exact: true }).click();
        const linhas = dialogo.locator('table.tabela-consulta tbody tr');
        await linhas.first().waitFor();
        // Only the chosen currency's quotations; the first is taken.
        const cabecalhos = await dialogo.locator('table.tabela-consulta thead th').allTextContents();
        verificar(!cabecalhos.some((c) => /^[A-Z_]+$/.test(c.trim())), `captions, not column names: ${cabecalhos}`);
        const celulas = await linhas.first().locator('td').allTextContents();
        await linhas.first().click();
        await dialogo.getByRole('button', { name: 'OK' }).click();
        await dialogo.waitFor({ state: 'detached' });
        const valor = await vista.locator(`[data-param="${param}"]`).inputValue();
        verificar(Number(valor.replace(',', '.')) > 0 && celulas.includes(valor), `${param} = ${valor} from the row ${celulas}`);
      }
      await page.screenshot({ path: path.join(fotos, 'variacao-cambial-painel.png') });
      await vista.getByRole('button', { name: 'Executar' }).click();
      const empresa = mensagem(vista, `Empresa: 0006 - ${NOME_DOLAR}`);
      await empresa.waitFor({ timeout: 120000 });
      const gerados = empresa.locator('[role="treeitem"] > .linha-msg', { hasText: /Lançamentos contábeis gerados: \d+/ });
      await gerados.waitFor();
      const n = Number(/(\d+)$/.exec((await gerados.textContent()).trim())[1]);
      verificar(n > 0, `variation entries: ${n}`);
      verificar((await arvore(vista).locator('.msg-erro').count()) === 0, 'no company failed');
      await page.screenshot({ path: path.join(fotos, 'variacao-cambial.png') });
    }),
  );
}
