// End-to-end tests of the work areas: the rural producer's area opened from "Áreas de Trabalho" shows its
// page (title, description, the help link the demo set) and opens the cash book from its menu; the holding
// area opened by the demo's accountant, who may act only on companies 1 and 2, offers only those and opens
// the group trial balance with its consolidated block first and no block of the group's third company.

import path from 'node:path';
import { titulosDosBlocos } from './grades.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

// The page loaded afresh and logged in as `login` (whoever was logged in leaves first).
async function entrarComo(page, url, login, senha) {
  await page.goto(url);
  const campo = page.getByLabel('Usuário');
  const menu = page.getByRole('menubar');
  await Promise.race([campo.waitFor(), menu.waitFor()]);
  if (await menu.isVisible()) {
    await page.locator('#botao-sair').click();
    await campo.waitFor();
  }
  await campo.fill(login);
  await page.getByLabel('Senha').fill(senha);
  await page.getByRole('button', { name: 'Entrar' }).click();
  await menu.waitFor();
}

export function registrarTestesAreasTrabalho({ teste, verificar, url, senha, senhaContador, fotos }) {
  teste('área de trabalho do produtor rural abre o livro caixa', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1400, height: 900 });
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

  teste('área de trabalho da holding: o contador vê só as empresas 1 e 2 e abre o balancete do grupo, consolidado primeiro', async (page) => {
    verificar(senhaContador, 'the accountant\'s password (VORN_SENHA_CONTADOR)');
    await page.setViewportSize({ width: 1600, height: 1000 });
    try {
      await entrarComo(page, url, 'contador', senhaContador);
      // The companies the accountant may select: the two the demo gave it.
      await page.getByRole('button', { name: 'Alterar seleção…' }).click();
      const dialogo = page.getByRole('dialog');
      // The list comes with its options: once it is drawn they are all there.
      await dialogo.locator('#sel-empresa').waitFor();
      const empresas = (await dialogo.locator('#sel-empresa option').evaluateAll((o) => o.map((x) => x.value))).filter(Boolean);
      verificar(empresas.join(',') === '1,2', `companies offered to the accountant: ${empresas}`);
      await dialogo.getByRole('button', { name: 'Cancelar' }).click();
      await dialogo.waitFor({ state: 'detached' });
      // The group's screens ask for a selected company first, and this user's session may hold none.
      const ano = await selecionarEmpresa(page, 1);

      await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Grupo de Empresas - Holding'], 'actTVornDPAreaTrabalhoMoedaFuncional');
      const area = page.locator('section.area-trabalho[data-classe="TVornDPAreaTrabalhoMoedaFuncional"]');
      await area.waitFor();
      verificar((await area.locator('h2').textContent()) === 'Grupo de Empresas - Holding', 'title of the area');
      verificar((await area.locator('.descricao-area').textContent()).startsWith('Nesta área de trabalho, você pode cadastrar um Plano de Contas'), 'description');
      const entradas = (await area.locator('button.item-area').allTextContents()).map((t) => t.trim());
      for (const caption of ['Grupo Empresarial', 'Valores de Eliminação', 'Balancete', 'Balanço', 'Demonstrações'])
        verificar(entradas.includes(caption), `entry ${caption} in ${entradas}`);
      const grupos = (await area.locator(':scope nav > ul > li > :is(span.grupo-area, button.item-area)').allTextContents()).map((t) => t.trim());
      verificar(JSON.stringify(grupos) === JSON.stringify([...grupos].sort((a, b) => a.localeCompare(b, 'pt-BR'))), `top-level entries sorted: ${grupos}`);
      await page.screenshot({ path: path.join(fotos, 'area-trabalho-holding.png') });

      await area.getByRole('button', { name: 'Balancete', exact: true }).click();
      const vista = page.locator('section.vista-processo[data-classe="TVornDPGrupoEmpConsultaBalancete"]').last();
      await vista.waitFor();
      const preencher = async (valores) => {
        for (const [param, valor] of valores) {
          await vista.locator(`[data-param="${param}"]`).fill(valor);
          await vista.locator(`[data-param="${param}"]`).press('Tab');
        }
      };
      await preencher([
        ['pGrupoEmpresarial', '1'],
        ['pEmpresaBalancente', ''],
        ['pDataInicial', `01/01/${ano}`],
        ['pDataFinal', `31/03/${ano}`],
      ]);
      const detalhar = vista.locator('[data-param="pDetalharPorEmpresa"]');
      if ((await detalhar.evaluate((e) => e.tagName)) === 'SELECT') await detalhar.selectOption('1');
      else await detalhar.setChecked(true);
      // The whole group takes in its third company, which is not the accountant's: the run is refused.
      await vista.getByRole('button', { name: 'Executar' }).click();
      await vista.locator('[role="treeitem"]', { hasText: 'Sem acesso à empresa 3' }).first().waitFor({ timeout: 120000 });
      verificar(!(await vista.locator('.bloco-resultado[data-publicado] .ag-row').count()), 'no figures of a refused run');
      // Narrowed to the two companies it may see.
      await preencher([['pEmpresaBalancente', '1;2']]);
      await vista.getByRole('button', { name: 'Executar' }).click();
      const blocos = vista.locator('.bloco-resultado[data-publicado]');
      await blocos.first().locator('.ag-row[row-index="0"]').waitFor({ timeout: 120000 }).catch(async (e) => {
        await page.screenshot({ path: path.join(fotos, 'falha-area-trabalho-holding.png') });
        throw new Error(`${e.message}; messages: ${await vista.locator('[role="treeitem"]').allTextContents()}`);
      });
      const titulos = await titulosDosBlocos(blocos);
      verificar(titulos[0]?.startsWith('Saldo Consolidado'), `the consolidated block first: ${titulos}`);
      const membros = titulos.slice(1).map((t) => Number(/^Empresa (\d+)/.exec(t)?.[1]));
      verificar(membros.join(',') === '1,2', `then companies 1 and 2 only: ${titulos}`);
      await page.screenshot({ path: path.join(fotos, 'area-trabalho-holding-balancete.png') });
    } finally {
      // The later tests log in as the administrator.
      if (await page.locator('#botao-sair').isVisible()) {
        await page.locator('#botao-sair').click();
        await page.getByLabel('Usuário').waitFor();
      }
    }
  });
}
