// End-to-end test of a user process file in the browser: the demo's "Aluguel do mês" (aluguel.ndl in the
// installation's process folder) is an entry of the main menu's automatic entries; chosen there, its panel
// asks for the file's parameters and a run posts its entry and shows the run's messages.

import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

export function registrarTestesProcessosUsuario({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  teste('user process file: the demo rent run from the menu posts its entry', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await comSelecaoDevolvida(page, async () => {
      await selecionarEmpresa(page, 1);
      await abrirPeloMenu(page, 'Movimentos', 'Lançamentos Automáticos', 'actAluguelDemo');
      const vista = page.locator('section.vista-processo[data-classe="TVornDPProcessoUsuario"]');
      await vista.waitFor();
      const hoje = new Date();
      const data = `${String(hoje.getDate()).padStart(2, '0')}/${String(hoje.getMonth() + 1).padStart(2, '0')}/${hoje.getFullYear()}`;
      // A value no other test posts, to find the entry afterwards.
      const centavos = 10000 + (Date.now() % 9000);
      const valor = `${Math.floor(centavos / 100)},${String(centavos % 100).padStart(2, '0')}`;
      for (const [param, texto] of [
        ['pValor', valor],
        ['pData', data],
      ]) {
        const campo = vista.locator(`[data-param="${param}"]`);
        await campo.fill(texto);
        await campo.press('Tab');
      }
      await page.screenshot({ path: path.join(fotos, 'processo-usuario-painel.png') });
      await vista.getByRole('button', { name: 'Executar' }).click();
      await vista.getByText('Operação finalizada.').waitFor({ timeout: 60000 });
      await page.screenshot({ path: path.join(fotos, 'processo-usuario.png') });
      const esperado = `${Math.floor(centavos / 100)}.${String(centavos % 100).padStart(2, '0')}`;
      const valores = await page.evaluate(async () => {
        const r = await fetch(`/api/screens/TVornDMLctoCtb/rows?COMPLHIST=${encodeURIComponent('Aluguel do mês')}`, {
          headers: { Accept: 'application/json' },
        });
        const j = await r.json();
        return (j.linhas ?? []).map((l) => l.VALORLCTOCTB ?? l.valorlctoctb);
      });
      verificar(valores.includes(esperado), `the posted rent ${esperado}: ${JSON.stringify(valores)}`);
    });
  });
}
