// End-to-end test of the work areas: the rural producer's area opened from "Áreas de Trabalho" shows its
// page (title, description, the help link the demo set) and opens the cash book from its menu.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu } from './seguranca.mjs';

export function registrarTestesAreasTrabalho({ teste, verificar, url, senha, fotos }) {
  teste('área de trabalho do produtor rural abre o livro caixa', async (page) => {
    await page.setViewportSize({ width: 1400, height: 900 });
    await abrirJanelaPrincipal(page, url, senha);
    // The area's own entry sits inside the category of its members, which bears its name.
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Produtor Rural'], 'actTVornDPAreaTrabalhoProdutorRural');
    const area = page.locator('section.area-trabalho[data-classe="TVornDPAreaTrabalhoProdutorRural"]');
    await area.waitFor();
    verificar((await area.locator('h2').textContent()) === 'Produtor Rural', 'title of the area');
    verificar((await area.locator('.descricao-area').textContent()).startsWith('Faça aqui os lançamentos'), 'description');
    verificar((await area.locator('a.ajuda-area').getAttribute('href')).startsWith('/index.html#ajuda-'), 'help link of the demo');
    await page.screenshot({ path: path.join(fotos, 'area-trabalho-produtor-rural.png') });
    await area.getByRole('button', { name: 'Livro Caixa Rural', exact: true }).click();
    await page.locator('section.vista-processo[data-classe="TVornDPConsultaLCDPR"]').waitFor();
  });
}
