// End-to-end test of the rural producer's contracts on the demo: a lease of 40% of the second property typed
// with its two lessors of 20% each, who take half of the contract's cash book each, then an operation split
// over that contract. Found by the captions and fields the user sees.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu } from './seguranca.mjs';

const AREA = 'Áreas de Trabalho';
const CADASTROS = ['Produtor Rural', 'Cadastros'];

// Fields typed by name as a user types them: a list by its caption, the others typed and left with Tab.
export async function preencherCampos(tela, campos) {
  for (const [nome, valor] of campos) {
    const select = tela.locator(`[data-campo="${nome}"] select`);
    if (await select.count()) {
      await select.selectOption({ label: valor });
      continue;
    }
    const entrada = tela.locator(`[data-campo="${nome}"] input`).first();
    await entrada.fill(valor);
    await entrada.press('Tab');
  }
}

// "Incluir", over once the screen's first field may be typed.
export async function incluirNaTela(page, tela, classe, campo) {
  await tela.getByRole('button', { name: 'Incluir', exact: true }).first().click();
  await page.waitForFunction(
    ([c, f]) => !document.querySelector(`section[data-classe="${c}"] [data-campo="${f}"] input, section[data-classe="${c}"] [data-campo="${f}"] select`)?.disabled,
    [classe, campo],
  );
}

// The save is over when the screen leaves its edit (the button turns off): the notice of an earlier save
// may still be shown.
export async function gravarTela(tela) {
  await tela.getByRole('button', { name: 'Gravar', exact: true }).first().click();
  await tela.getByRole('button', { name: 'Gravar', exact: true, disabled: true }).first().waitFor();
  await tela.locator('.aviso-tela', { hasText: 'gravado' }).first().waitFor();
}

export function registrarTestesContratosRurais({ teste, verificar, url, senha, fotos }) {
  const preencher = preencherCampos;
  const incluir = incluirNaTela;
  const gravar = gravarTela;
  const valoresColuna = (tela, coluna) =>
    tela.locator(`.grade-tela .ag-row[row-index] .ag-cell[col-id="${coluna}"]`).evaluateAll((cs) => cs.map((c) => c.textContent.trim()));

  teste('rural contracts: a lease with two lessors splits its cash book in halves; an operation split over it', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloCaminhoDoMenu(page, AREA, CADASTROS, 'actTVornDMContratoExploracao');
    const contrato = page.locator('section.vista-tela[data-classe="TVornDMContratoExploracao"]');
    await contrato.waitFor();
    await incluir(page, contrato, 'TVornDMContratoExploracao', 'CODIGOIMOVEL');
    const ano = new Date().getFullYear();
    await preencher(contrato, [
      ['CODIGOIMOVEL', '2'],
      ['TIPOEXPLORACAO', 'Imóvel arrendado'],
      ['PERCEXPLORACAO', '40'],
      ['DATAINICIAL', `01/01/${ano}`],
    ]);
    await gravar(contrato);
    const numero = await contrato.locator('[data-campo="SEQCONTRATOEXPLORACAO"] input').inputValue();
    verificar(/^\d+$/.test(numero), `contract number: ${numero}`);

    await contrato.locator('.abas-detalhes').getByRole('tab', { name: 'Percentual Participação Contraparte', exact: true }).click();
    const partes = page.locator('section.vista-tela[data-classe="TVornDMContratoExploracaoDet"]');
    await partes.waitFor();
    for (const pessoa of ['1', '2']) {
      await incluir(page, partes, 'TVornDMContratoExploracaoDet', 'CODIGOPESSOA');
      await preencher(partes, [
        ['CODIGOPESSOA', pessoa],
        ['PERCCONTRAPARTE', '20'],
      ]);
      await gravar(partes);
    }
    await page.waitForFunction(
      () => document.querySelectorAll('section[data-classe="TVornDMContratoExploracaoDet"] .grade-tela .ag-row[row-index]').length >= 2,
    );
    const rateios = await valoresColuna(partes, 'PERCRATEIOCONTRAPARTE');
    verificar(rateios.length === 2 && rateios.every((r) => r.startsWith('50,00')), `the lessors' shares: ${rateios}`);
    await page.screenshot({ path: path.join(fotos, 'contrato-rural.png') });

    await abrirPeloCaminhoDoMenu(page, AREA, CADASTROS, 'actTVornDMOperacaoLCDPR');
    const operacao = page.locator('section.vista-tela[data-classe="TVornDMOperacaoLCDPR"]');
    await operacao.waitFor();
    await incluir(page, operacao, 'TVornDMOperacaoLCDPR', 'NOMEOPERACAO');
    await preencher(operacao, [
      ['NOMEOPERACAO', 'Pagamento de arrendamento'],
      ['TIPODOCUMENTO', 'Contrato'],
      ['TIPOLANCAMENTOLCDPR', 'Despesas de Custeio e Investimentos'],
    ]);
    await gravar(operacao);
    await operacao.locator('.abas-detalhes').getByRole('tab', { name: 'Rateio Entre Imóveis', exact: true }).click();
    const rateio = page.locator('section.vista-tela[data-classe="TVornDMOperacaoLCDPRRateio"]');
    await rateio.waitFor();
    await incluir(page, rateio, 'TVornDMOperacaoLCDPRRateio', 'CODIGOIMOVEL');
    await preencher(rateio, [
      ['CODIGOIMOVEL', '2'],
      ['SEQCONTRATOEXPLORACAO', numero],
      ['PERCENTUALRATEIO', '100'],
    ]);
    await gravar(rateio);
    await page.waitForFunction(
      () => [...document.querySelectorAll('section[data-classe="TVornDMOperacaoLCDPRRateio"] .grade-tela .ag-row[row-index] .ag-cell[col-id="PERCENTUALRATEIO"]')].some((c) => c.textContent.trim() !== ''),
    );
    const percentuais = await valoresColuna(rateio, 'PERCENTUALRATEIO');
    verificar(percentuais.some((p) => p.startsWith('100,00')), `the operation's split: ${percentuais}`);
  });
}
