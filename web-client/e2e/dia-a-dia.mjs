// End-to-end tests of the daily work in the browser: dates typed as people type them and refused under the
// field in pt-BR, the selection's establishments by name, keys the browser keeps moved to others, the focus
// on the first field to type and Tab from the last to Gravar, the grid taking the height left and the
// action bar wrapping, screens with an address (company, period, filter) that come back after a reload,
// the status bar telling the screen's filter, and the balance sheet's base date from the working period.
// Each starts from a known state: the main window with no screen open.

import { abrirJanelaPrincipal } from './seguranca.mjs';

export function registrarTestesDiaADia({ teste, verificar, url, senha, abrirPeloMenu }) {
  async function inicio(page, largura = 1280, altura = 800) {
    await abrirJanelaPrincipal(page, url, senha, { width: largura, height: altura });
  }

  const periodo = async (page) => {
    const texto = await page.locator('#resumo-selecao').textContent();
    const [, de, ate] = /Período: (\d\d\/\d\d\/\d{4}) a (\d\d\/\d\d\/\d{4})/.exec(texto) ?? [];
    verificar(de && ate, `the selected period: ${texto}`);
    return { de, ate, iso: (br) => br.split('/').reverse().join('-') };
  };

  teste('dates: 31122026 and 31/12/26 read as 31/12/2026, a date that does not exist is told under its field', async (page) => {
    await inicio(page);
    // Dates of the working year: the entry's own rules have nothing to say about them.
    const ano = (await periodo(page)).ate.slice(6);
    await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMLctoCtb');
    const tela = page.locator('section.vista-tela[data-classe^="TVornDMLctoCtb"]').first();
    await tela.waitFor();
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    const data = tela.locator('[data-campo="DATALCTOCTB"] input');
    const erro = tela.locator('[data-campo="DATALCTOCTB"] .erro-campo');
    await page.waitForFunction(() => !document.querySelector('[data-campo="DATALCTOCTB"] input')?.disabled);
    for (const [digitado, visto, recusa] of [
      ['32132026', '32132026', 'Data inválida: 32/13/2026'],
      ['31/02/2026', '31/02/2026', 'Data inválida: 31/02/2026'],
      [`3112${ano}`, `31/12/${ano}`, ''],
      [`31/12/${ano.slice(2)}`, `31/12/${ano}`, ''],
      [`1/2/${ano}`, `01/02/${ano}`, ''],
    ]) {
      await data.fill(digitado);
      await data.press('Tab');
      if (recusa) await erro.filter({ hasText: recusa }).waitFor();
      else await page.waitForFunction(([v]) => document.querySelector('[data-campo="DATALCTOCTB"] input')?.value === v, [visto]);
      verificar((await erro.textContent()) === recusa, `"${digitado}": the field says "${await erro.textContent()}"`);
      verificar((await data.inputValue()) === visto, `"${digitado}" shows "${await data.inputValue()}"`);
    }
    // The grids beside the form write amounts as pt-BR readers do.
    const valores = await tela.locator('.grade-conteudo td.numero').allTextContents();
    verificar(valores.every((v) => v === '' || /^-?\d{1,3}(\.\d{3})*,\d\d$/.test(v)), `amounts beside the form: ${valores.slice(0, 6)}`);
    // What the user reads never names a column nor an ISO date.
    verificar(!/DATALCTOCTB|\d{4}-\d\d-\d\d/.test(await tela.locator('.form-tela').innerText()), 'no column name nor ISO date on the form');
    await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Edição cancelada' }).waitFor();
  });

  teste('the selection: establishments by name, dates typed short, a bad date refused under its field', async (page) => {
    await inicio(page);
    await page.getByRole('button', { name: 'Alterar seleção…' }).click();
    const dialogo = page.getByRole('dialog');
    const estab = dialogo.locator('#sel-estab');
    await estab.locator('option[value="1"]').waitFor({ state: 'attached' });
    const opcoes = await estab.locator('option').allTextContents();
    verificar(opcoes.some((o) => /^1 - \S/.test(o)), `the establishments by code and name: ${opcoes}`);
    const inicioPeriodo = dialogo.locator('#sel-inicio');
    await inicioPeriodo.fill('01012026');
    await inicioPeriodo.press('Tab');
    verificar((await inicioPeriodo.inputValue()) === '01/01/2026', `the start: ${await inicioPeriodo.inputValue()}`);
    const fim = dialogo.locator('#sel-fim');
    await fim.fill('32/12/2026');
    await dialogo.getByRole('button', { name: 'OK' }).click();
    await dialogo.locator('#sel-fim-erro', { hasText: 'Data inválida: 32/12/2026' }).waitFor();
    verificar(await fim.evaluate((e) => e === document.activeElement), 'the refused date has the focus');
    await dialogo.getByRole('button', { name: 'Cancelar' }).click();
    await dialogo.waitFor({ state: 'detached' });
  });

  teste('keys the browser keeps move to Alt+Shift: the menu shows it and it opens the screen', async (page) => {
    await inicio(page);
    // Ctrl+Shift+T reopens the browser's closed tab: the page leaves it alone.
    const tomada = (tecla) => page.evaluate((t) => !document.dispatchEvent(new KeyboardEvent('keydown', { ...t, bubbles: true, cancelable: true })), tecla);
    for (const tecla of [
      { key: 'T', ctrlKey: true, shiftKey: true },
      { key: 'P', ctrlKey: true, shiftKey: true },
      { key: 'N', ctrlKey: true, shiftKey: true },
    ])
      verificar(!(await tomada(tecla)), `the page took ${JSON.stringify(tecla)}`);
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Cadastros', exact: true }).click();
    const item = page.locator('.item-menu[data-acao="actTVornDMLoteCtb"]');
    await item.waitFor();
    verificar((await item.locator('.atalho-item').textContent()) === 'Alt+Shift+T', `the entry's key: ${await item.locator('.atalho-item').textContent()}`);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Alt+Shift+T');
    await page.locator('section.vista-tela[data-classe="TVornDMLoteCtb"]').waitFor();

    // F1 lists the keys: the screens' own and the menu entries', each as the page answers it.
    await page.keyboard.press('F1');
    const ajuda = page.getByRole('dialog', { name: 'Teclas de atalho' });
    await ajuda.waitFor();
    const linhas = await ajuda.locator('tr').evaluateAll((l) => l.map((tr) => [tr.querySelector('th')?.textContent.trim(), tr.querySelector('td')?.textContent.trim()]));
    const tecla = (texto) => linhas.find(([, t]) => t === texto)?.[0];
    verificar(tecla('Lote de Lançamento') === 'Alt+Shift+T', `the batch's key in the list: ${JSON.stringify(linhas)}`);
    verificar(tecla('Inclui um registro') === 'Insert', `the insert key in the list: ${JSON.stringify(linhas)}`);
    verificar(!linhas.some(([t]) => /^Ctrl\+Shift\+[TPN]$/.test(t ?? '')), `no browser key listed: ${JSON.stringify(linhas)}`);
    await page.keyboard.press('Escape');
    await ajuda.waitFor({ state: 'detached' });
  });

  teste('Incluir focuses the first field to type, not the selected company; Tab from the last goes to Gravar', async (page) => {
    await inicio(page);
    await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMImplSaldoCtb');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMImplSaldoCtb"]');
    await tela.waitFor();
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Incluindo um registro' }).waitFor();
    const focado = () => page.evaluate(() => document.activeElement?.getAttribute('data-campo') ?? document.activeElement?.textContent ?? '');
    const primeiro = await focado();
    verificar(primeiro !== '' && primeiro !== 'CODIGOEMPRESA', `the first field to type has the focus: ${primeiro}`);
    // The last field the form offers, then Tab.
    await tela.evaluate((el) => {
      const campos = [...el.querySelectorAll('.form-tela .campo input, .form-tela .campo select, .form-tela .campo textarea')].filter((e) => !e.disabled && e.offsetParent !== null);
      campos.at(-1).focus();
    });
    await page.keyboard.press('Tab');
    verificar(await tela.getByRole('button', { name: 'Gravar', exact: true }).evaluate((b) => b === document.activeElement), `Tab from the last field: ${await focado()}`);
    await page.keyboard.press('Escape');
    await tela.locator('.aviso-tela', { hasText: 'Edição cancelada' }).waitFor();
  });

  teste('space: the grid takes the height left at 1280x800, the action bar stays in the window at 1366', async (page) => {
    await inicio(page);
    await page.getByRole('toolbar').locator('button', { hasText: 'Padrão' }).click();
    const plano = page.locator('section.vista-tela[data-classe="TVornDMPlanoPadrao"]');
    await plano.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index="0"]').waitFor();
    const medidas = await plano.evaluate((el) => {
      const grade = el.querySelector(':scope > .corpo-tela > .grade-tela').getBoundingClientRect();
      const area = document.querySelector('#area-trabalho').getBoundingClientRect();
      return { grade: grade.height, sobra: area.bottom - el.getBoundingClientRect().bottom };
    });
    verificar(medidas.grade > 380, `the grid's height: ${medidas.grade}`);
    verificar(medidas.sobra < 40, `empty space under the screen: ${medidas.sobra}`);

    await page.setViewportSize({ width: 1366, height: 768 });
    await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMLctoCtb');
    const tela = page.locator('section.vista-tela[data-classe^="TVornDMLctoCtb"]').first();
    await tela.locator('.acoes-extras button').first().waitFor();
    // The screen's own actions are one bar that scrolls sideways: the bar, not each button, ends in the window.
    const direita = await tela.locator(':scope > .acoes-tela, :scope > .acoes-tela .acoes-extras').evaluateAll((l) => Math.max(...l.map((b) => b.getBoundingClientRect().right)));
    verificar(direita <= 1366, `the action bar ends at ${direita}`);
    const ultima = tela.locator(':scope > .acoes-tela .acoes-extras > button').last();
    await ultima.scrollIntoViewIfNeeded();
    const fim = await ultima.evaluate((b) => b.getBoundingClientRect().right);
    verificar(fim <= 1366, `the bar's last action, scrolled to, ends at ${fim}`);
  });

  teste('a screen has an address with its company, period and filter; the status bar tells its filter; a reload brings the tabs back', async (page) => {
    await inicio(page);
    const { de, ate, iso } = await periodo(page);
    await abrirPeloMenu(page, 'Cadastros', 'Pessoas', 'actTNurexDMPessoa');
    await page.locator('section.vista-tela[data-classe="TNurexDMPessoa"]').waitFor();
    await page.waitForFunction(() => location.hash.includes('abrir=actTNurexDMPessoa'));
    const endereco = new URLSearchParams(await page.evaluate(() => location.hash.slice(1)));
    verificar(endereco.get('empresa') && endereco.get('inicio') === iso(de) && endereco.get('fim') === iso(ate), `the address: ${endereco}`);

    // An address with a filter opens the screen under it; the screen line and the status bar say the same.
    const filtro = JSON.stringify({ CODIGOLOTECTB: { filterType: 'number', type: 'greaterThanOrEqual', filter: 1 } });
    await page.evaluate((h) => (location.hash = h), `#abrir=actTVornDMLoteCtb&filtro=${encodeURIComponent(filtro)}`);
    const lotes = page.locator('section.vista-tela[data-classe="TVornDMLoteCtb"]');
    const linha = lotes.locator('.filtro-tela', { hasText: 'Filtro ativo: ' });
    await linha.waitFor();
    const texto = (await linha.textContent()).trim();
    await page.locator('.barra-status .painel-status', { hasText: texto }).waitFor();
    verificar(!(await page.locator('.barra-status .painel-status', { hasText: 'Não há filtros ativos' }).count()), 'the status bar does not deny the filter');
    await page.waitForFunction(() => location.hash.includes('abrir=actTVornDMLoteCtb') && location.hash.includes('filtro='));

    await page.reload();
    await page.getByRole('menubar').waitFor();
    const abas = page.locator('.abas .aba');
    await abas.nth(1).waitFor();
    const titulos = await abas.allTextContents();
    verificar(titulos.length === 2, `the tabs after the reload: ${titulos}`);
    await lotes.locator('.filtro-tela', { hasText: texto }).waitFor();
    // A new visit to the plain address starts with no screen open.
    await page.goto(url);
    await page.getByRole('menubar').waitFor();
    verificar(!(await page.locator('.abas .aba').count()), 'a new visit opens no screen');
  });

  teste('the balance panel offers no output flag as an input and no hint naming a column', async (page) => {
    await inicio(page);
    await abrirPeloMenu(page, 'Processos', null, 'actTVornDPGerarSaldoCtbIndividual');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPGerarSaldoCtbIndividual"]');
    await vista.waitFor();
    for (const saida of ['pUsouValorCotacaoInvalida', 'pImplSaldoMoedaInvalida'])
      verificar(!(await vista.locator(`[data-param="${saida}"]`).isVisible()), `${saida} is not offered`);
    const textos = await vista.locator('.painel-parametros label, .painel-parametros .hint-campo').allTextContents();
    verificar(!textos.some((t) => /CodigoEstab|Lookup/.test(t)), `captions and hints: ${textos.filter((t) => /[A-Z][a-z]+[A-Z]/.test(t))}`);
  });

  teste('the balance sheet\'s base date starts at the end of the working period', async (page) => {
    await inicio(page);
    const { ate } = await periodo(page);
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Consultas', exact: true }).click();
    await page.locator('.lista-menu.nivel-0 .item-menu', { hasText: 'Balanço Patrimonial' }).first().click();
    const vista = page.locator('section.vista-processo[data-classe="TVornDPConsultaBalancoPatrimonial"]');
    await vista.waitFor();
    const base = await vista.locator('[data-param="pDataBase"]').inputValue();
    verificar(base === ate, `the base date: ${base}, the period ends ${ate}`);
  });
}
