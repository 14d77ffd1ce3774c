// End-to-end test of the managerial split of an opening balance: on the cost-centre company the opening
// balance of Caixa Geral (account 5) opens its split as a detail, whose totals panel sets the accounting
// balance against the split's sum; the demo's split adds up, so the difference is 0,00. Nothing is saved.

import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 2;
const CONTA = '5'; // 1.1.1.01.001 Caixa Geral, split 60/40 by the demo

export function registrarTestesSaldosGerenciais({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  teste('the managerial split of an opening balance shows its totals panel', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1366, height: 900 });
    await comSelecaoDevolvida(page, async () => {
      await selecionarEmpresa(page, EMPRESA);
      await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMImplSaldoCtb');
      const tela = page.locator('section.vista-tela[data-classe="TVornDMImplSaldoCtb"]');
      const linha = tela
        .locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]', { has: page.locator('[col-id="CONTACTB"]', { hasText: new RegExp(`^${CONTA}$`) }) })
        .first();
      await linha.waitFor();
      await linha.click();
      await tela.locator('.abas-detalhes [role="tab"]', { hasText: 'Saldos Gerenciais' }).click();
      const detalhe = tela.locator('section.vista-tela.detalhe[data-classe="TVornDMImplSaldoGer"]');
      await detalhe.locator('.grade-tela .ag-row[row-index]').first().waitFor();
      const totais = detalhe.getByRole('group', { name: 'Totais' });
      await totais.waitFor();
      const titulos = await totais.locator('.titulo-cartao').allTextContents();
      verificar(titulos.join('|') === 'Saldo Contabil|Saldo Gerencial|Diferença', `panel: ${titulos}`);
      const valores = await totais.locator('.valor-cartao').allTextContents();
      verificar(valores.length === 3 && valores[0] === valores[1] && valores[0] !== '0,00', `balance and split: ${valores}`);
      verificar(valores[2] === '0,00', `difference: ${valores[2]}`);
      await page.screenshot({ path: path.join(fotos, 'saldos-gerenciais.png') });
    });
  });
}
