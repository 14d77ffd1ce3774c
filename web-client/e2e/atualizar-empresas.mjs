// End-to-end test of the update of companies from the standard chart: run from the menu as a job for one
// company, with its progress, the company's node of the message tree and the closing line. Company 3 only:
// its chart already follows the standard, so the run leaves what other tests read as it was.

import path from 'node:path';
import { abrirJanelaPrincipal } from './seguranca.mjs';

export function registrarTestesAtualizarEmpresas({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  teste('update of companies: a job with progress and the per-company tree', async (page) => {
    await page.setViewportSize({ width: 1600, height: 1000 });
    await abrirJanelaPrincipal(page, url, senha);
    await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Padrão', 'actTVornDPAtualizarEmpresaPlano');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPAtualizarEmpresaPlano"]');
    await vista.waitFor();
    for (const [param, valor] of [
      ['pCodigoPadrao', '1'],
      ['pCodigoEmpresa', '3'],
    ]) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
    await vista.getByRole('button', { name: 'Executar' }).click();
    await vista.getByText(/Empresas atualizadas: 1; com falha: 0; não alcançadas: 0\./).first().waitFor({ timeout: 120000 });
    await vista.getByText(/Empresa: 0003 - /).first().waitFor();
    for (const texto of ['Configuração do Plano', 'Operação concluída!'])
      verificar((await vista.getByText(texto).count()) > 0, `message "${texto}" in the tree`);
    verificar(/Contas: 0 incluídas, \d+ alteradas?, 0 desabilitadas?\./.test(await vista.textContent()), 'account counts shown');
    const progresso = vista.getByRole('progressbar', { name: 'Progresso' });
    verificar((await progresso.getAttribute('value')) === (await progresso.getAttribute('max')), 'progress at its end');
    verificar(!/TVorn|CODIGO[A-Z]/.test(await vista.textContent()), 'no class or column names shown');
    await page.screenshot({ path: path.join(fotos, 'atualizar-empresas.png') });
  });
}
