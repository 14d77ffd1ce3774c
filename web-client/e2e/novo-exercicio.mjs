// End-to-end test of the new fiscal-year period in the browser, on the demo's company kept for it (5): the
// process run from the menu as a job, its question answered, the warning and the success lines shown. Only
// that company's books change; the session's selection is put back.

import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 5;

export function registrarTestesNovoExercicio({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  teste('new fiscal year: run from the menu on a company of its own', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await comSelecaoDevolvida(page, async () => {
      await selecionarEmpresa(page, EMPRESA);

      await abrirPeloMenu(page, 'Utilitários', 'Exercício Social', 'actTVornDPNovoPeriodoExercSocial');
      const vista = page.locator('section.vista-processo[data-classe="TVornDPNovoPeriodoExercSocial"]');
      await vista.waitFor();
      const captions = await vista.locator('label').allTextContents();
      verificar(
        captions.some((c) => c.includes('Data Inicial Novo Exercício Social')),
        `panel captions: ${captions}`,
      );
      for (const [param, valor] of [
        ['pDATAINICIALEXERC_Pad', '01/01/2026'],
        ['pDATAFINALEXERC_Pad', '31/12/2026'],
      ]) {
        const campo = vista.locator(`[data-param="${param}"]`);
        await campo.fill(valor);
        await campo.press('Tab');
      }
      await vista.getByRole('button', { name: 'Executar' }).click();
      await page.getByRole('dialog').getByRole('button', { name: 'Sim' }).click({ timeout: 60000 });
      await vista
        .getByText('Exercício social alterado com sucesso para o período de 01/01/2026 a 31/12/2026.')
        .first()
        .waitFor({ timeout: 120000 });
      await vista.getByText('Os lançamentos contábeis da empresa foram renumerados.').first().waitFor();
      await page.screenshot({ path: path.join(fotos, 'novo-exercicio.png') });
    });
  });
}
