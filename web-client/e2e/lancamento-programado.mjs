// End-to-end test of the programmed-entries run in the browser: ticking "Replicar Lançamento" opens the
// period's dates, and the demo's bank tariff is posted on the day typed, with the run's messages.

import path from 'node:path';
import { abrirJanelaPrincipal } from './seguranca.mjs';

export function registrarTestesLancamentoProgramado({ teste, verificar, url, senha, fotos }) {
  teste('programmed entries: the replication switch and the demo tariff posted from the browser', async (page) => {
    await page.setViewportSize({ width: 1600, height: 1000 });
    await abrirJanelaPrincipal(page, url, senha);
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Movimentos', exact: true }).click();
    await page.locator('.item-menu[data-acao="actTVornDPLancamentoProgramado"]').click();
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
    await page.waitForFunction(() => !document.querySelector('[data-param="pDataInicial"]').disabled);
    await replicar.uncheck();
    await page.waitForFunction(() => document.querySelector('[data-param="pDataInicial"]').disabled);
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
}
