// End-to-end test of the fiscal integration and the ERP history relation in the browser, on the demo's
// company 1: the F100/F525 rows of the demo's revenue month generated from the menu; one more revenue account
// configured with a demo product, after which the month generated again (the earlier rows replaced after the
// question) holds more rows; an ERP history related to the company's in its register beside the demo's, and
// its code changed through the grid's button.

import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { abrirJanelaPrincipal, pesquisarNaConsulta, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA_FISCAL = 1;
// A revenue account the demo credits in its month but does not configure, and one of the demo's products.
const CONTA_RECEITA = 'Venda de Mercadorias';
const PRODUTO_RECEITA = '9001';
// The demo's ERP history relation, and this test's own one before and after its code is changed.
const HISTORICO_ERP_DEMO = '10';
const HISTORICO_ERP_NOVO = '15';
const HISTORICO_ERP_ALTERADO = '25';

export function registrarTestesIntegracaoFiscal({ teste, url, senha, fotos, abrirPeloMenu }) {
  async function preencher(vista, valores) {
    for (const [param, valor] of valores) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
  }

  teste('fiscal integration: F100 rows of the demo month, generated again with a revenue account configured with a product, an ERP history related and its code changed', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await comSelecaoDevolvida(page, async () => {
      await selecionarEmpresa(page, EMPRESA_FISCAL);

      await abrirPeloMenu(page, 'Utilitários', 'Integração', 'actTVornDPIntegraCtbFiscal');
      const vista = page.locator('section.vista-processo[data-classe="TVornDPIntegraCtbFiscal"]');
      await vista.waitFor();
      const tituloVista = await vista.getAttribute('aria-label');
      await preencher(vista, [
        ['pCodigoEmpresa', String(EMPRESA_FISCAL)],
        ['pCodigoEstab', '1'],
        ['pDataInicial', '01/01/2026'],
        ['pDataFinal', '31/01/2026'],
      ]);
      const integrados = async () => {
        const mensagem = vista.getByText(/Operação concluída! [1-9]\d* registros integrados/).first();
        await mensagem.waitFor({ timeout: 120000 });
        return Number(/(\d+) registros/.exec(await mensagem.textContent())[1]);
      };
      await vista.getByRole('button', { name: 'Executar' }).click();
      const antes = await integrados();

      // One more revenue account with a product, found through the register's lookup by its description.
      await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Específico', 'actTVornDMCfgIntegraCtbFiscal');
      const cfg = page.locator('section.vista-tela[data-classe="TVornDMCfgIntegraCtbFiscal"]');
      await cfg.waitFor();
      await cfg.getByRole('button', { name: 'Incluir', exact: true }).click();
      await page.waitForFunction(() => !document.querySelector('[data-classe="TVornDMCfgIntegraCtbFiscal"] [data-campo="CONTACTB"] input')?.disabled);
      await cfg.locator('[data-campo="CONTACTB"] .botao-consulta').click();
      const consulta = page.getByRole('dialog');
      await pesquisarNaConsulta(consulta, CONTA_RECEITA);
      await consulta
        .locator('table.tabela-consulta tbody tr')
        .filter({ has: page.locator('td', { hasText: new RegExp(`^${CONTA_RECEITA}$`) }) })
        .first()
        .dblclick();
      await consulta.waitFor({ state: 'detached' });
      await page.waitForFunction(() => /\d/.test(document.querySelector('[data-classe="TVornDMCfgIntegraCtbFiscal"] [data-campo="CONTACTB"] input')?.value ?? ''));
      const produto = cfg.locator('[data-campo="CODIGOPRODUTO"] input');
      await produto.fill(PRODUTO_RECEITA);
      await produto.press('Tab');
      await cfg.getByRole('button', { name: 'Gravar', exact: true }).click();
      await cfg.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
      await page.screenshot({ path: path.join(fotos, 'integracao-fiscal-configuracao.png') });

      // The month again: the earlier run's rows are replaced after the question, the new account's added.
      await page.getByRole('tab', { name: tituloVista, exact: true }).click();
      await vista.getByRole('button', { name: 'Executar' }).click();
      const pergunta = page.getByRole('dialog').filter({ hasText: 'Já existem lançamentos integrados' });
      await pergunta.getByRole('button', { name: 'Sim' }).click();
      await pergunta.waitFor({ state: 'detached' });
      const depois = await integrados();
      if (!(depois > antes)) throw new Error(`rows after the account was configured: ${depois}, before: ${antes}`);
      await page.screenshot({ path: path.join(fotos, 'integracao-fiscal.png') });

      await abrirPeloMenu(page, 'Cadastros', null, 'actTVornDMRELACHISTORICOCTB');
      const relacoes = page.locator('section.vista-tela[data-classe="TVornDMRELACHISTORICOCTB"]').last();
      const linhaDoCodigo = (codigo) =>
        relacoes.locator('.grade-tela .ag-row[row-index]').filter({
          has: page.locator('[col-id="CODIGOHISTORICOERP"]', { hasText: new RegExp(`^${codigo}$`) }),
        });
      // The demo's relation, then one of this test's own: ERP history 15 as the company's history 1.
      await linhaDoCodigo(HISTORICO_ERP_DEMO).waitFor();
      await relacoes.getByRole('button', { name: 'Incluir', exact: true }).click();
      await page.waitForFunction(() => !document.querySelector('[data-classe="TVornDMRELACHISTORICOCTB"] [data-campo="CODIGOHISTORICOERP"] input')?.disabled);
      for (const [campo, valor] of [
        ['CODIGOHISTORICOERP', HISTORICO_ERP_NOVO],
        ['CODIGOHISTORICOMORVANE', '1'],
      ]) {
        await relacoes.locator(`[data-campo="${campo}"] input`).fill(valor);
        await relacoes.locator(`[data-campo="${campo}"] input`).press('Tab');
      }
      await relacoes.getByRole('button', { name: 'Gravar', exact: true }).click();
      await relacoes.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
      await linhaDoCodigo(HISTORICO_ERP_NOVO).click();

      // Its code changed through the grid's button.
      await relacoes.getByRole('button', { name: 'Alterar Histórico do ERP', exact: true }).click();
      const alterar = page.locator('section.vista-processo[data-classe="TVornDPAlterarCodigoErpCloud"]').last();
      await alterar.waitFor();
      // The panel comes with the row's current code.
      await page.waitForFunction(
        (codigo) =>
          document.querySelector(
            'section.vista-processo[data-classe="TVornDPAlterarCodigoErpCloud"] [data-param="pCodigoHistoricoERPBaseVisible"]',
          )?.value === codigo,
        HISTORICO_ERP_NOVO,
      );
      await preencher(alterar, [['pCodigoHistoricoERPNovo', HISTORICO_ERP_ALTERADO]]);
      await alterar.getByRole('button', { name: 'Executar' }).click();
      await alterar.getByText('Alteração realizada com sucesso').first().waitFor({ timeout: 60000 });
      await page.screenshot({ path: path.join(fotos, 'historico-erp-alterado.png') });
      // Back in the register, read again: the row holds the new code, the demo's is untouched.
      await page.getByRole('tab', { name: 'Cadastro Historico ERP', exact: true }).click();
      await relacoes.getByRole('button', { name: 'Atualizar', exact: true }).click();
      await relacoes.locator('.grade-tela:not([aria-busy])').waitFor();
      await linhaDoCodigo(HISTORICO_ERP_ALTERADO).waitFor();
      await linhaDoCodigo(HISTORICO_ERP_DEMO).waitFor();
      await linhaDoCodigo(HISTORICO_ERP_NOVO).waitFor({ state: 'detached' });
    });
  });
}
