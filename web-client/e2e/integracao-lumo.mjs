// End-to-end test of the exchange with the small-business product (Lumo) in the browser, on the demo's stand-in
// product database of company 2: the histories and chart sent to it, a month of its cash movements received
// (the two persons the suite did not know listed as new), and the entries of the new client's account seen in
// its ledger.

import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA_LUMO = 2;
// The demo product's client and supplier the suite does not know before the first receipt.
const CLIENTE_LUMO = 'Padaria Pão Dourado Ltda';
const FORNECEDOR_LUMO = 'Ana Beatriz Moreira';

export function registrarTestesIntegracaoLumo({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  async function preencher(vista, valores) {
    for (const [param, valor] of valores) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
  }

  // Opens a Lumo process from "Arquivos" > "Morvane" > "Lumo", runs it on the values and answers its message tree
  // once the run ended.
  async function executarLumo(page, acao, classe, valores) {
    await abrirPeloCaminhoDoMenu(page, 'Arquivos', ['Morvane', 'Lumo'], acao);
    const vista = page.locator(`section.vista-processo[data-classe="${classe}"]`);
    await vista.waitFor();
    await preencher(vista, valores);
    await vista.getByRole('button', { name: 'Executar' }).click();
    await vista.locator('.texto-progresso', { hasText: /^Concluído/ }).waitFor({ timeout: 120000 });
    return vista.getByRole('tree', { name: 'Mensagens do processo' });
  }

  teste('Lumo: chart sent, a month of cash movements received, new persons listed, entries in the ledger', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await comSelecaoDevolvida(page, async () => {
      const ano = await selecionarEmpresa(page, EMPRESA_LUMO);
      const estabelecimento = [
        ['pCodigoEmpresa', String(EMPRESA_LUMO)],
        ['pCodigoEstab', '1'],
      ];

      const envio = await executarLumo(page, 'actTVornDPLumoEnviarHistPlaEspec', 'TVornDPLumoEnviarHistPlaEspec', estabelecimento);
      await envio.getByText(/Foram enviados [1-9]\d* registros de Plano de Contas\./).waitFor();
      await envio.getByText(/Foram enviados [1-9]\d* registros de Histórico\./).waitFor();

      const recebimento = await executarLumo(page, 'actTVornDPLumoReceberLctoCtb', 'TVornDPLumoReceberLctoCtb', [
        ...estabelecimento,
        ['pDataInicial', `01/01/${ano}`],
        ['pDataFinal', `31/01/${ano}`],
      ]);
      await recebimento.getByText('Foram recebidos 28 registros.').waitFor();
      await recebimento.getByText('2 Nova(s) Pessoa(s) Incluídas(s)').waitFor();
      for (const pessoa of [`45.723.174/0001-10 - ${CLIENTE_LUMO}`, `390.533.447-05 - ${FORNECEDOR_LUMO}`])
        await recebimento.getByText(pessoa).waitFor();
      await page.screenshot({ path: path.join(fotos, 'lumo-recebimento.png') });

      // The client's new chart account, named after the person.
      await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Específico', 'actTVornDMPlanoEspec');
      const plano = page.locator('section.vista-tela[data-classe="TVornDMPlanoEspec"]');
      const linhas = plano.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]');
      await linhas.first().waitFor();
      await plano.locator(':scope > .corpo-tela > .grade-tela .ag-floating-filter[col-id="DESCRCONTA"] input').fill(CLIENTE_LUMO);
      await page.waitForFunction((nome) => {
        const l = [...document.querySelectorAll('section[data-classe="TVornDMPlanoEspec"] > .corpo-tela > .grade-tela .ag-row[row-index]')];
        return l.length === 1 && l[0].textContent.includes(nome);
      }, CLIENTE_LUMO);
      await linhas.first().click();
      await page.waitForFunction(
        (nome) => document.querySelector('section[data-classe="TVornDMPlanoEspec"] [data-campo="DESCRCONTA"] input')?.value === nome,
        CLIENTE_LUMO,
      );
      const conta = await plano.locator('[data-campo="CONTACTB"] input').first().inputValue();
      verificar(/^\d+$/.test(conta), `the new account's code: ${conta}`);

      // Its ledger over the month: the two receipts of the client, debited.
      await page.getByRole('menubar').getByRole('menuitem', { name: 'Consultas', exact: true }).click();
      await page.locator('.lista-menu.nivel-0 .item-menu', { hasText: 'Razão de Contas Contábeis' }).first().click();
      const razao = page.locator('section.vista-processo[aria-label="Razão de Contas Contábeis"]');
      await razao.waitFor();
      for (const [rotulo, valor] of [
        ['Data Inicial', `01/01/${ano}`],
        ['Data Final', `31/01/${ano}`],
        ['Conta Contábil', conta],
      ]) {
        await razao.getByLabel(rotulo, { exact: true }).fill(valor);
        await razao.getByLabel(rotulo, { exact: true }).press('Tab');
      }
      await razao.getByRole('button', { name: 'Executar' }).click();
      const bloco = razao.locator('.bloco-resultado', { has: page.getByRole('heading', { name: /\(\d+ linha\(s\)\)$/ }) }).first();
      await bloco.locator('.ag-row[row-index="0"]').waitFor({ timeout: 60000 });
      // A row may be split over the grid's containers: its cells are gathered by its index.
      const textos = await bloco.evaluate((b) => {
        const linhas = new Map();
        for (const l of b.querySelectorAll('.ag-row[row-index]')) {
          const i = l.getAttribute('row-index');
          linhas.set(i, `${linhas.get(i) ?? ''} ${[...l.querySelectorAll('.ag-cell')].map((c) => c.textContent.trim()).join(' ')}`);
        }
        return [...linhas.values()];
      });
      for (const [data, valor] of [
        [`03/01/${ano}`, '119,03D'],
        [`17/01/${ano}`, '301,17D'],
      ])
        verificar(textos.some((t) => t.includes(data) && t.includes(valor)), `the receipt of ${data} in the ledger: ${textos.join(' | ')}`);
      await page.screenshot({ path: path.join(fotos, 'lumo-razao.png') });
    });
  });
}
