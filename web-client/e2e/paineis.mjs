// End-to-end tests of process panels, the menus and the layout of a narrow window. Each starts from a known
// state: the main window with no screen open, the selection set by the test, the screen opened anew.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu as abrirPeloMenu } from './seguranca.mjs';

// The session's selection through the API, as the selection dialog sets it; answers the state before.
async function definirSelecao(page, selecao) {
  return page.evaluate(async (pedido) => {
    const sessao = await (await fetch('/api/session')).json();
    const r = await fetch('/api/selection', {
      method: 'PUT',
      headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': sessao.csrf },
      body: JSON.stringify(pedido),
    });
    if (!r.ok) throw new Error(`selection: ${r.status} ${await r.text()}`);
    return sessao.selecao;
  }, selecao);
}

const isoParaBr = (iso) => iso.split('-').reverse().join('/');

export function registrarTestesPaineis({ teste, verificar, url, senha, fotos }) {
  async function inicio(page, largura = 1280) {
    await abrirJanelaPrincipal(page, url, senha, { width: largura, height: largura === 390 ? 844 : 800 });
  }

  // The panel of "Recalcular Saldos Contábeis": a company (required) and a period.
  async function abrirRecalculo(page) {
    await abrirPeloMenu(page, 'Utilitários', ['Saldos Contábeis'], 'actTVornDPRecalcularSaldoCtb');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPRecalcularSaldoCtb"]');
    await vista.waitFor();
    return vista;
  }

  // Every item a panel shows has a label a person reads, never its alias.
  async function rotulados(vista) {
    await vista.locator('.painel-parametros .campo').first().waitFor();
    const rotulos = await vista.locator('.painel-parametros .campo:not([hidden])').evaluateAll((campos) =>
      campos.map((c) => ({
        alias: c.querySelector('[data-param]')?.getAttribute('data-param') ?? '',
        rotulo: (c.querySelector('label, legend')?.textContent ?? '').trim(),
      })),
    );
    verificar(rotulos.length >= 4, `items: ${JSON.stringify(rotulos)}`);
    for (const r of rotulos) verificar(r.rotulo && r.rotulo !== r.alias && !/^p[A-Z]/.test(r.rotulo), `label of ${r.alias}: "${r.rotulo}"`);
  }

  // Runs the body with a selection of the test's own, putting the session's back after it.
  async function comSelecao(page, selecao, corpo) {
    await inicio(page);
    const anterior = await definirSelecao(page, selecao);
    try {
      await inicio(page);
      await corpo();
    } finally {
      await definirSelecao(page, Object.fromEntries(Object.entries(anterior).filter(([k, v]) => ['empresa', 'inicio', 'fim'].includes(k) && v !== null)));
    }
  }

  teste('a process panel comes with the selected company and period, every item labelled', async (page) => {
    await inicio(page);
    const empresa = await page.evaluate(async () => (await (await fetch('/api/session')).json()).empresas.at(-1).codigo);
    await comSelecao(page, { empresa, inicio: '2026-04-01', fim: '2026-06-30' }, async () => {
      const vista = await abrirRecalculo(page);
      const valor = (alias) => vista.locator(`[data-param="${alias}"]`).inputValue();
      verificar((await valor('pCodigoEmpresa')) === String(empresa), `company: ${await valor('pCodigoEmpresa')}`);
      verificar((await valor('pPeriodoInicial')) === isoParaBr('2026-04-01'), `start: ${await valor('pPeriodoInicial')}`);
      verificar((await valor('pPeriodoFinal')) === isoParaBr('2026-06-30'), `end: ${await valor('pPeriodoFinal')}`);
      await rotulados(vista);
      await page.screenshot({ path: path.join(fotos, 'processo-selecao.png') });
      await abrirPeloMenu(page, 'Processos', [], 'actTVornDPGerarSaldoCtbIndividual');
      await rotulados(page.locator('section.vista-processo[data-classe="TVornDPGerarSaldoCtbIndividual"]'));
    });
  });

  teste('a run with the company empty says why on the item and starts nothing', async (page) => {
    await comSelecao(page, { inicio: '2026-01-01', fim: '2026-12-31' }, async () => {
      const vista = await abrirRecalculo(page);
      const empresa = vista.locator('[data-param="pCodigoEmpresa"]');
      await empresa.fill('');
      await vista.getByRole('button', { name: 'Executar' }).click();
      const erro = vista.locator('.campo', { has: page.locator('[data-param="pCodigoEmpresa"]') }).locator('.erro-campo');
      await erro.filter({ hasText: 'Informe Empresa' }).waitFor();
      verificar(await empresa.evaluate((e) => e === document.activeElement), 'the item has the focus');
      verificar((await vista.locator('.texto-progresso').textContent()) === 'Informe Empresa', 'the status line says it');
      verificar(!(await page.getByRole('dialog').count()), 'no dialog over the panel');
      verificar(await vista.getByRole('button', { name: 'Executar' }).isEnabled(), 'no run started');
      await page.screenshot({ path: path.join(fotos, 'processo-vazio.png') });
    });
  });

  teste('Consultas > Plano de Contas lists the chart, and a run that reports nothing says it worked', async (page) => {
    await inicio(page);
    await abrirPeloMenu(page, 'Consultas', [], 'actTVornDPListaPlanoConta');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPListaPlanoConta"]');
    await vista.getByRole('button', { name: 'Executar' }).click();
    await vista.locator('.texto-progresso', { hasText: 'Processo executado com sucesso.' }).waitFor({ timeout: 60000 });
    const resultado = vista.locator('[data-resultado="nClientDataSet"]');
    await resultado.locator('.ag-row[row-index]').first().waitFor();
    verificar((await resultado.locator('.ag-row[row-index]').count()) > 5, 'the chart has rows');
    verificar(!(await vista.getByRole('tree', { name: 'Mensagens do processo' }).count()), 'no empty message tree');
    await page.screenshot({ path: path.join(fotos, 'consulta-plano-contas.png') });
  });

  teste('each top menu lists every entry once, categories of the same name merged', async (page) => {
    await inicio(page);
    const topos = await page.getByRole('menubar').getByRole('menuitem').allTextContents();
    verificar(new Set(topos.map((t) => t.toLowerCase())).size === topos.length, `top menus: ${topos}`);
    for (const topo of topos) {
      const botao = page.getByRole('menubar').getByRole('menuitem', { name: topo, exact: true });
      if ((await botao.getAttribute('aria-disabled')) === 'true') continue;
      await botao.click();
      const itens = await page.locator('.lista-menu.nivel-0 > li > .item-menu .caption-item').allTextContents();
      const repetidos = itens.filter((t, i) => itens.findIndex((u) => u.toLowerCase() === t.toLowerCase()) !== i);
      verificar(!repetidos.length, `${topo} repeats ${repetidos}: ${itens}`);
      await page.keyboard.press('Escape');
    }
    // "Saldos Contábeis" came twice under Utilitários; now one category holds both entries.
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Utilitários', exact: true }).click();
    await page.locator('.lista-menu.nivel-0 > li > .item-menu', { hasText: 'Saldos Contábeis' }).hover();
    const saldos = page.locator('.lista-menu.nivel-1');
    for (const acao of ['actTVornDPRecalcularSaldoCtb', 'actTVornDPRecalcularSaldoCtbHistorico'])
      verificar(await saldos.locator(`.item-menu[data-acao="${acao}"]`).count() === 1, `${acao} under the one category`);
    await page.screenshot({ path: path.join(fotos, 'menu-unido.png') });
    await page.keyboard.press('Escape');
  });

  teste('a lookup opened from the menu offers no Incluir, Alterar or Excluir', async (page) => {
    await inicio(page);
    await abrirPeloMenu(page, 'Cadastros', ['Idiomas', 'Consulta'], 'actTVornDCIdioma');
    const tela = page.locator('section.vista-tela[data-classe="TVornDCIdioma"]');
    await tela.locator('.grade-tela .ag-row[row-index="0"]').waitFor();
    for (const operacao of ['incluir', 'alterar', 'excluir', 'gravar', 'cancelar'])
      verificar(!(await tela.locator(`.acoes-tela [data-operacao="${operacao}"]`).isVisible()), `${operacao} hidden`);
    verificar(await tela.locator('.acoes-tela [data-operacao="atualizar"]').isVisible(), 'Atualizar stays');
    await page.screenshot({ path: path.join(fotos, 'consulta-idiomas.png') });
  });

  // On the company whose persons have accounts.
  teste('the browser keeps its own shortcuts; "Pesquisar pelo Nome" asks for the name', async (page) => {
    await comSelecao(page, { empresa: 2 }, async () => {
      await abrirPeloMenu(page, 'Movimentos', [], 'actTVornDMImplSaldoCtb');
      const tela = page.locator('section.vista-tela[data-classe="TVornDMImplSaldoCtb"]');
      const pesquisar = tela.getByRole('button', { name: 'Pesquisar pelo Nome' });
      await pesquisar.waitFor();
      // A key the page takes is one whose keydown it cancels.
      const tomada = (tecla) =>
        tela.evaluate((el, t) => !el.dispatchEvent(new KeyboardEvent('keydown', { ...t, bubbles: true, cancelable: true })), tecla);
      const doNavegador = [
        { key: 'p', ctrlKey: true },
        { key: 'F6' },
        { key: 'R', ctrlKey: true, shiftKey: true },
        { key: 'r', ctrlKey: true },
        { key: 'w', ctrlKey: true },
        { key: 't', ctrlKey: true },
        { key: 'F5' },
      ];
      for (const tecla of doNavegador) verificar(!(await tomada(tecla)), `the page took ${JSON.stringify(tecla)}`);
      verificar(!(await page.getByRole('dialog').count()), 'no question asked by a browser key');
      // Ctrl+Shift+F7 is the chart query's own: the page takes it and opens the query.
      verificar(await tomada({ key: 'F7', ctrlKey: true, shiftKey: true }), 'Ctrl+Shift+F7 is the page\'s');
      await page.locator('section.vista-processo[data-classe="TVornDPListaPlanoConta"]').waitFor();
      await page.locator('.abas .aba', { hasText: 'Implantação' }).click();

      // A name nobody has leaves the grid as it was: no new row, no edit.
      const linhas = tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]');
      await linhas.first().waitFor();
      const antes = await linhas.count();
      await pesquisar.click();
      const dialogo = page.getByRole('dialog');
      await dialogo.getByLabel('Informe a Razão Social').fill('Ninguém Com Este Nome');
      await dialogo.getByRole('button', { name: 'OK' }).click();
      await dialogo.waitFor({ state: 'detached' });
      await tela.locator(':scope > .acoes-tela [data-operacao="incluir"]:not([disabled])').waitFor();
      verificar(!(await tela.evaluate((el) => el.classList.contains('em-edicao'))), 'no row started for a name not found');
      verificar((await linhas.count()) === antes, `the rows stay: ${antes} -> ${await linhas.count()}`);

      // A name with an account starts a new balance with that account.
      await pesquisar.click();
      await dialogo.getByLabel('Informe a Razão Social').fill('Distribuidora Paulista');
      await dialogo.getByRole('button', { name: 'OK' }).click();
      await dialogo.waitFor({ state: 'detached' });
      await page.waitForFunction(() => document.querySelector('section[data-classe="TVornDMImplSaldoCtb"]')?.classList.contains('em-edicao'));
      const conta = await tela.locator(':scope > .corpo-tela [data-campo="CONTACTB"] input').inputValue();
      verificar(/^\d+$/.test(conta), `the account found: ${conta}`);
      // The grid keeps its rows drawn and nothing claims changes were left unsaved; the form waits for typing.
      verificar(!(await tela.locator(':scope > .corpo-tela > .grade-tela .ag-row-loading').count()), 'no row drawn blank');
      verificar((await linhas.count()) > 0, 'the rows stay drawn');
      const aviso = (await tela.locator(':scope > .linha-aviso .aviso-tela').textContent()) ?? '';
      verificar(!/altera/i.test(aviso), `the screen line: ${aviso}`);
      verificar(!(await page.getByRole('dialog').count()), 'no dialog about unsaved changes');
      await page.screenshot({ path: path.join(fotos, 'pesquisa-pelo-nome.png') });
      await tela.locator(':scope > .acoes-tela [data-operacao="cancelar"]').click();
    });
  });

  teste('at 390 px the window is usable: menus and forms stacked, nothing wider than the window', async (page) => {
    await inicio(page, 390);
    const largura = 390;
    const semRolagemLateral = () => page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
    const dentro = async (locator, nome) => {
      const caixa = await locator.boundingBox();
      verificar(caixa && caixa.x >= 0 && caixa.x + caixa.width <= largura + 1, `${nome} within the window: ${JSON.stringify(caixa)}`);
      return caixa;
    };
    verificar(await semRolagemLateral(), 'the main window does not scroll sideways');
    await page.screenshot({ path: path.join(fotos, 'janela-390.png') });

    await page.getByRole('menubar').getByRole('menuitem', { name: 'Cadastros', exact: true }).click();
    await dentro(page.locator('.lista-menu.nivel-0'), 'the menu');
    await page.locator('.lista-menu.nivel-0 > li > .item-menu', { has: page.locator('.caption-item', { hasText: /^Pessoas$/ }) }).hover();
    const submenu = page.locator('.lista-menu.nivel-1');
    const caixaSub = await dentro(submenu, 'the submenu');
    const caixaPai = await page.locator('.lista-menu.nivel-0 > li > .item-menu', { has: page.locator('.caption-item', { hasText: /^Pessoas$/ }) }).boundingBox();
    verificar(caixaSub.y >= caixaPai.y + caixaPai.height - 1, 'the submenu opens below its entry');
    await page.screenshot({ path: path.join(fotos, 'menu-390.png') });
    await submenu.locator('.item-menu[data-acao="actTNurexDMPessoa"]').click();

    const tela = page.locator('section.vista-tela[data-classe="TNurexDMPessoa"]');
    await tela.locator('.grade-tela .ag-row[row-index="0"]').waitFor();
    const grade = await dentro(tela.locator(':scope > .corpo-tela > .grade-tela'), 'the grid');
    const form = await dentro(tela.locator(':scope > .corpo-tela > .form-tela'), 'the form');
    verificar(form.y >= grade.y + grade.height - 1, 'the form comes below the grid');
    verificar(await semRolagemLateral(), 'the screen does not scroll sideways');
    await page.screenshot({ path: path.join(fotos, 'cadastro-390.png') });

    const vista = await abrirRecalculo(page);
    for (const campo of await vista.locator('.painel-parametros .campo:not([hidden])').all()) await dentro(campo, 'a panel item');
    verificar(await semRolagemLateral(), 'the panel does not scroll sideways');
    await page.screenshot({ path: path.join(fotos, 'processo-390.png') });
  });

  teste('the grid grows with the window and tabs stay on one line', async (page) => {
    await inicio(page);
    await abrirPeloMenu(page, 'Cadastros', ['Pessoas'], 'actTNurexDMPessoa');
    const grade = page.locator('section.vista-tela[data-classe="TNurexDMPessoa"] > .corpo-tela > .grade-tela');
    await grade.locator('.ag-row[row-index="0"]').waitFor();
    const pequena = await grade.boundingBox();
    await page.setViewportSize({ width: 1920, height: 1080 });
    await page.waitForFunction((altura) => {
      const g = document.querySelector('section[data-classe="TNurexDMPessoa"] > .corpo-tela > .grade-tela');
      return g && g.getBoundingClientRect().height > altura + 200;
    }, pequena.height);
    const grande = await grade.boundingBox();
    verificar(grande.width > pequena.width + 300, `wider: ${pequena.width} -> ${grande.width}`);
    // More tabs than the width holds: one line that scrolls.
    await page.setViewportSize({ width: 800, height: 800 });
    for (const [topo, categorias, acao] of [
      ['Cadastros', ['Empresas'], 'actTNurexDMEmpresa'],
      ['Cadastros', ['Empresas'], 'actTNurexDMEstab'],
      ['Cadastros', ['Bancos'], 'actTNurexDMContaBancaria'],
      ['Movimentos', [], 'actTVornDMImplSaldoCtb'],
      ['Consultas', [], 'actTVornDPListaPlanoConta'],
      ['Utilitários', ['Saldos Contábeis'], 'actTVornDPRecalcularSaldoCtb'],
    ])
      await abrirPeloMenu(page, topo, categorias, acao);
    const abas = await page.locator('.abas .aba-container').evaluateAll((as) => as.map((a) => Math.round(a.getBoundingClientRect().top)));
    verificar(new Set(abas).size === 1, `tabs on one line: ${abas}`);
    // The captions of screens loaded on demand arrive after their tabs: wait for the strip to overflow.
    const rola = await page
      .waitForFunction(() => {
        const e = document.querySelector('.abas');
        return e && e.scrollWidth > e.clientWidth;
      })
      .then(
        () => true,
        () => false,
      );
    verificar(rola, 'the tab strip scrolls');
    await page.screenshot({ path: path.join(fotos, 'abas-800.png') });
    await page.setViewportSize({ width: 1920, height: 1080 });
    await page.locator('.abas .aba', { hasText: 'Plano de Contas' }).click();
    // A process and its results take the whole width.
    const processo = await page.locator('section.vista-processo[data-classe="TVornDPListaPlanoConta"]').boundingBox();
    verificar(processo.width > 1800, `process width at 1920: ${processo.width}`);
    await page.screenshot({ path: path.join(fotos, 'processo-1920.png') });
  });
}
