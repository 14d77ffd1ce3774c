// End-to-end tests of programmed entries in the browser: ticking "Replicar Lançamento" opens the period's
// dates, and the demo's bank tariff is posted on the day typed, with the run's messages; the cost-centre split
// of a company template's line typed in its register, where a share above what is left is refused with the
// share still free.

import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

// The demo company whose template 5001, the electricity bill, is split 60/40 over two cost centres.
const EMPRESA_RATEIO = 2;
const MODELO_RATEIO = 'Energia elétrica rateada por centro de custo';

export function registrarTestesLancamentoProgramado({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  teste('programmed entries: the replication switch and the demo tariff posted from the browser', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloCaminhoDoMenu(page, 'Movimentos', [], 'actTVornDPLancamentoProgramado');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPLancamentoProgramado"]');
    await vista.waitFor();
    const hoje = new Date();
    const data = `${String(hoje.getDate()).padStart(2, '0')}/${String(hoje.getMonth() + 1).padStart(2, '0')}/${hoje.getFullYear()}`;
    // The demo's programmed entry 2, "Tarifa bancária mensal", one line of 89,90.
    for (const [param, valor] of [
      ['pLancamentoProgramado', '2'],
      ['pDataLancamento', data],
    ]) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
    // Replication opens the period's dates; left off, they stay closed.
    const replicar = vista.locator('[data-param="pReplicarLcto"]');
    const dataInicial = vista.locator('[data-param="pDataInicial"]');
    await replicar.check();
    // The panel's own item: other open tabs may have a date item of that name too.
    const campoData = await dataInicial.elementHandle();
    await page.waitForFunction((el) => !el.disabled, campoData);
    await replicar.uncheck();
    await page.waitForFunction((el) => el.disabled, campoData);
    verificar(await dataInicial.isDisabled(), 'the dates close again without replication');
    await page.screenshot({ path: path.join(fotos, 'lancamento-programado-painel.png') });
    await vista.getByRole('button', { name: 'Executar' }).click();
    await vista.getByText('Operação concluída com Sucesso!').waitFor({ timeout: 60000 });
    await vista.getByText('Lançamento Programado gerado: 2.').waitFor();
    await page.screenshot({ path: path.join(fotos, 'lancamento-programado.png') });
    // The posted entry, read as the entry screen reads it.
    const valores = await page.evaluate(async () => {
      const r = await fetch('/api/screens/TVornDMLctoCtb/rows?CODIGOLCTOPROG=2', { headers: { Accept: 'application/json' } });
      const j = await r.json();
      return (j.linhas ?? []).map((l) => l.VALORLCTOCTB ?? l.valorlctoctb);
    });
    verificar(valores.includes('89.90'), `the posted entry: ${JSON.stringify(valores)}`);
  });

  // The split's rows as its grid shows them, read again from the server.
  async function linhasRateio(page, rateio) {
    const leitura = page.waitForResponse((r) => r.request().method() === 'GET' && /TVornDMTabelaLctoProgEspecCentroCusto\/rows/.test(r.url()));
    await rateio.getByRole('button', { name: 'Atualizar', exact: true }).click();
    await leitura;
    await rateio.locator('.grade-tela:not([aria-busy])').waitFor();
    // The grid fills its rows' cells after the read: wait until every row shows its key.
    await page.waitForFunction(
      (sel) => [...document.querySelectorAll(sel)].every((l) => l.querySelector('[col-id="CONTACTB"]')?.textContent.trim()),
      'section[data-classe="TVornDMTabelaLctoProgEspecCentroCusto"] .grade-tela .ag-row[row-index]',
    );
    return rateio.locator('.grade-tela .ag-row[row-index]').evaluateAll((linhas) =>
      linhas
        .map((l) => Object.fromEntries(['SEQUENCIA', 'CONTACTB', 'CODIGOCENTROCUSTO', 'PERCENTUAL'].map((c) => [c, l.querySelector(`[col-id="${c}"]`)?.textContent.trim()])))
        .sort((a, b) => a.CODIGOCENTROCUSTO.localeCompare(b.CODIGOCENTROCUSTO)),
    );
  }

  teste('programmed entries: a line split over cost centres, a share above what is left refused', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await comSelecaoDevolvida(page, async () => {
      await selecionarEmpresa(page, EMPRESA_RATEIO);
      await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Específico', 'actTVornDMTabelaLctoProgEspec');
      const tela = page.locator('section.vista-tela[data-classe="TVornDMTabelaLctoProgEspec"]');
      await tela.waitFor();
      await tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]', { hasText: MODELO_RATEIO }).first().click();
      await page.waitForFunction(() => document.querySelector('section[data-classe="TVornDMTabelaLctoProgEspec"] [data-campo="CODIGOLCTOPROG"] input')?.value === '5001');
      await tela.locator('.abas-detalhes').getByRole('tab', { name: 'Lançamentos Programados Específicos Centro Custo', exact: true }).click();
      const rateio = tela.locator('section.vista-tela[data-classe="TVornDMTabelaLctoProgEspecCentroCusto"]');
      await rateio.locator(':scope > .linha-aviso > .contagem-tela', { hasText: 'registro(s)' }).waitFor();
      const cabecalhos = await rateio.locator('.ag-header-cell-text').allTextContents();
      verificar(cabecalhos.every((t) => !/^[A-Z]{6,}$/.test(t.trim())), `column captions: ${cabecalhos}`);
      const demo = await linhasRateio(page, rateio);
      verificar(demo.length === 2 && demo.map((l) => l.PERCENTUAL).sort().join(' ') === '40,00 60,00', `the demo's split: ${JSON.stringify(demo)}`);
      const [primeira, segunda] = [...demo].sort((a, b) => b.PERCENTUAL.localeCompare(a.PERCENTUAL));

      // The demo's rows go, then the same split is typed again: 60, then 40,01 (refused), then 40.
      for (let i = 0; i < demo.length; i += 1) {
        await rateio.locator('.grade-tela .ag-row[row-index]').first().click();
        await rateio.getByRole('button', { name: 'Excluir', exact: true }).click();
        await page.getByRole('dialog').getByRole('button', { name: 'Sim' }).click();
        await rateio.locator('.aviso-tela', { hasText: 'Registro excluído' }).waitFor();
        await page.waitForFunction(
          (n) => document.querySelectorAll('section[data-classe="TVornDMTabelaLctoProgEspecCentroCusto"] .grade-tela .ag-row[row-index]').length === n,
          demo.length - i - 1,
        );
      }
      const campo = (nome) => rateio.locator(`[data-campo="${nome}"] input`);
      const digitar = async (linha, percentual) => {
        for (const [nome, valor] of [
          ['SEQUENCIA', linha.SEQUENCIA],
          ['CONTACTB', linha.CONTACTB],
          ['CODIGOCENTROCUSTO', linha.CODIGOCENTROCUSTO],
          ['PERCENTUAL', percentual],
        ]) {
          await campo(nome).fill(valor);
          await campo(nome).press('Tab');
        }
        await rateio.getByRole('button', { name: 'Gravar', exact: true }).click();
      };
      const incluir = async () => {
        await rateio.getByRole('button', { name: 'Incluir', exact: true }).click();
        await page.waitForFunction(() => !document.querySelector('section[data-classe="TVornDMTabelaLctoProgEspecCentroCusto"] [data-campo="CONTACTB"] input')?.disabled);
      };
      await incluir();
      await digitar(primeira, '60');
      await rateio.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
      await incluir();
      await digitar(segunda, '40,01');
      const erro = rateio.locator('[data-campo="PERCENTUAL"] .erro-campo');
      await erro.filter({ hasText: 'ultrapassa 100%. Percentual disponível: 40,00' }).waitFor();
      verificar(await campo('PERCENTUAL').evaluate((e) => e === document.activeElement), 'the percentage has the focus');
      await page.screenshot({ path: path.join(fotos, 'lancamento-programado-rateio-erro.png') });
      await campo('PERCENTUAL').fill('40');
      await campo('PERCENTUAL').press('Tab');
      await rateio.getByRole('button', { name: 'Gravar', exact: true }).click();
      await rateio.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
      verificar((await erro.textContent()) === '', 'the error is gone');

      // Read back from the server: the split is the demo's again.
      const relidas = await linhasRateio(page, rateio);
      verificar(JSON.stringify(relidas) === JSON.stringify(demo), `read back: ${JSON.stringify(relidas)} (demo ${JSON.stringify(demo)})`);
      await page.screenshot({ path: path.join(fotos, 'lancamento-programado-rateio.png') });
    });
  });
}
