// End-to-end tests of the working period, the entry filter and the entry consultations in the browser: the
// period chosen with F8 and the filter set from the menu show in the status bar, and the filter's own
// "Cancelar" button clears it there; the entry consultation of company 1 lists its entries with the count in
// its messages; the review of what "contador" typed shows its sides and totals. Each starts from the main window
// with no screen open.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa, preencherPeriodo } from './seguranca.mjs';

const EMPRESA = 1;

export function registrarTestesConsultas({ teste, verificar, url, senha, fotos }) {
  async function entrar(page, empresa = EMPRESA) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 900 });
    const ano = await selecionarEmpresa(page, empresa);
    verificar(ano > 2000, `the selected period: ${await page.locator('#resumo-selecao').textContent()}`);
    return ano;
  }

  async function abrir(page, topo, classe) {
    await abrirPeloCaminhoDoMenu(page, topo, [], `act${classe}`);
    const vista = page.locator(`section.vista-processo[data-classe="${classe}"]`);
    await vista.waitFor();
    return vista;
  }

  const statusFiltro = (page) => page.locator('.barra-status .painel-status').allTextContents();

  const preencher = async (vista, valores) => {
    for (const [rotulo, valor] of valores) {
      await vista.getByLabel(rotulo, { exact: true }).fill(valor);
      await vista.getByLabel(rotulo, { exact: true }).press('Tab');
    }
  };

  teste('the working period chosen with F8 follows in the status bar, and a refused one changes nothing', async (page) => {
    const ano = await entrar(page);
    const painelPeriodo = page.locator('.barra-status .painel-status', { hasText: 'Período: ' });
    await painelPeriodo.waitFor();
    const anterior = /Período: (\d\d\/\d\d\/\d{4}) a (\d\d\/\d\d\/\d{4})/.exec(await painelPeriodo.textContent()).slice(1);
    await page.keyboard.press('F8');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPPeriodoMovimento"]');
    await vista.waitFor();
    await preencher(vista, [
      ['Data Inicial', `01/02/${ano}`],
      ['Data Final', `28/02/${ano}`],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    await page.locator('.barra-status .painel-status', { hasText: `Período: 01/02/${ano} a 28/02/${ano}` }).waitFor({ timeout: 30000 });
    await page.screenshot({ path: path.join(fotos, 'periodo-f8.png') });
    // The start after the end is refused on its item: the status bar keeps February.
    await preencher(vista, [
      ['Data Inicial', `01/04/${ano}`],
      ['Data Final', `31/03/${ano}`],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    await vista.getByText('A data final deve ser igual ou posterior à data inicial!').first().waitFor({ timeout: 30000 });
    const status = await statusFiltro(page);
    verificar(status.some((t) => t.includes(`Período: 01/02/${ano} a 28/02/${ano}`)), `status after a refused run: ${status}`);
    // The period is the session's, which the later tests share: the one it had goes back.
    const [inicio, fim] = anterior;
    await preencher(vista, [
      ['Data Inicial', inicio],
      ['Data Final', fim],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    await page.locator('.barra-status .painel-status', { hasText: `Período: ${inicio} a ${fim}` }).waitFor({ timeout: 30000 });
  });

  teste('the review of what contador typed today shows both sides of its entries and their totals', async (page) => {
    await entrar(page, 2);
    const vista = await abrir(page, 'Movimentos', 'TVornDPConferirLctoCtbDigitacao');
    const dia = (d) => `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
    const hoje = new Date();
    await preencher(vista, [
      ['Data e Hora Inicial', `${dia(new Date(hoje.getTime() - 86400000))} 00:00:00`],
      ['Data e Hora Final', `${dia(new Date(hoje.getTime() + 86400000))} 23:59:59`],
    ]);
    // The demo's users: the administrator first, then contador.
    await vista.locator('[data-param="pCodigoUsuario"]').fill('2');
    await vista.locator('[data-param="pCodigoUsuario"]').press('Tab');
    await vista.getByRole('button', { name: 'Executar' }).click();
    // The demo's four entries typed just now by contador, all of the head office the session opens on.
    await vista.getByText(/Lançamentos Digitados: 4 /).first().waitFor({ timeout: 60000 });
    const bloco = vista.locator('.bloco-resultado[data-resultado="cdsConfLcto"]');
    await bloco.locator('.ag-row[row-index="0"]').waitFor();
    // The grid draws only the columns in view, and a scroll's columns a frame or more later: in a window wide
    // enough for every column of an entry, all are drawn at once and read when the last one is there.
    await page.setViewportSize({ width: 2800, height: 900 });
    await bloco.locator('.ag-header-cell[col-id="NATURLCTO"]').waitFor();
    const cabecalhos = new Set((await bloco.locator('.ag-header-cell[col-id]').allTextContents()).map((c) => c.trim()));
    const lista = [...cabecalhos];
    for (const caption of ['Sequência', 'Filial', 'Conta Contábil', 'Contrapartida', 'Histórico', 'Valor', 'Natureza'])
      verificar(lista.includes(caption), `column ${caption} in ${lista}`);
    verificar(!lista.some((c) => /^[A-Z]{6,}$/.test(c)), `no column names shown: ${lista}`);
    // The header's column comes before its cells: the sides are read once every row shows its own.
    await page.waitForFunction(
      (b) =>
        new Set([...b.querySelectorAll('.ag-row[row-index]')].map((l) => l.getAttribute('row-index'))).size ===
        [...b.querySelectorAll('.ag-row[row-index] .ag-cell[col-id="NATURLCTO"]')].filter((c) => c.textContent.trim()).length,
      await bloco.elementHandle(),
    );
    const naturezas = await bloco.locator('.ag-cell[col-id="NATURLCTO"]').allTextContents();
    verificar(naturezas.includes('Débito') && naturezas.includes('Crédito'), `both sides: ${naturezas}`);
    // The entry opens from its row; the findings have their own command.
    verificar((await bloco.getByRole('button', { name: 'Cadastro' }).count()) === 1, 'the entry command on the entries');
    verificar((await bloco.getByRole('button', { name: 'Auditoria' }).count()) === 0, 'no finding command on the entries');
    await page.screenshot({ path: path.join(fotos, 'conferencia-digitacao.png') });
  });

  teste('the entry filter follows in the status bar, and its own Cancelar button, with its shortcut shown, clears it', async (page) => {
    const ano = await entrar(page);
    // F6 stays the browser's (the client binds no key the browser keeps): the button shows it and clears.
    for (const limpar of ['a primeira vez', 'de novo']) {
      const vista = await abrir(page, 'Utilitários', 'TVornDPFiltroLctoCtb');
      await preencherPeriodo(vista, `01/01/${ano}`, `31/01/${ano}`);
      await vista.getByLabel('Folha de pagamento (01)').check();
      await vista.getByRole('button', { name: 'Executar' }).click();
      await page.locator('.barra-status .painel-status', { hasText: `Filtro: 01/01/${ano} a 31/01/${ano} (01)` }).waitFor({ timeout: 30000 });
      const cancelar = vista.locator('.botoes-painel button[data-acao="actCancelar"]');
      verificar((await cancelar.textContent()) === 'Cancelar', `the button: ${await cancelar.textContent()}`);
      verificar(((await cancelar.getAttribute('title')) ?? '').includes('F6'), `its shortcut: ${await cancelar.getAttribute('title')}`);
      await page.screenshot({ path: path.join(fotos, 'filtro-cancelar.png') });
      await cancelar.click();
      await page.locator('.barra-status .painel-status', { hasText: 'Não há filtros ativos' }).waitFor({ timeout: 30000 });
      verificar(!(await statusFiltro(page)).some((t) => t.startsWith('Filtro:')), `status after ${limpar}: ${await statusFiltro(page)}`);
    }
  });

  teste('the entry consultation lists the company entries with their count', async (page) => {
    const ano = await entrar(page);
    const vista = await abrir(page, 'Consultas', 'TVornDPConsultaLcto');
    await preencherPeriodo(vista, `01/01/${ano}`, `31/03/${ano}`);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const titulo = vista.getByRole('heading', { name: /^Resultado \(\d+ linha\(s\)\)$/ });
    await titulo.waitFor({ timeout: 60000 });
    const total = Number(/\d+/.exec(await titulo.textContent())[0]);
    verificar(total > 0, `entries listed: ${total}`);
    const contagem = vista.getByText(`Foram encontrados ${total} lançamentos`);
    await contagem.first().waitFor();
    const bloco = vista.locator('.bloco-resultado', { has: page.getByRole('heading', { name: /^Resultado \(/ }) });
    await bloco.locator('.ag-row[row-index="0"]').waitFor();
    const cabecalhos = await bloco.locator('.ag-header-cell[col-id]').allTextContents();
    for (const caption of ['Número Documento', 'Débito', 'Crédito', 'Valor', 'Histórico', 'Filial', 'Usuário', 'Origem'])
      verificar(cabecalhos.some((c) => c.trim() === caption), `column ${caption} in ${cabecalhos}`);
    verificar(!cabecalhos.some((c) => /^[A-Z]{6,}$/.test(c.trim())), `no column names shown: ${cabecalhos}`);
    await page.screenshot({ path: path.join(fotos, 'consulta-lancamentos.png') });
  });

  teste('the balance tree of a month opens whole, and the day difference list opens a day of entries', async (page) => {
    const ano = await entrar(page);
    const vista = await abrir(page, 'Consultas', 'TVornDPConsultaSaldoCtb');
    await preencherPeriodo(vista, `01/01/${ano}`, `31/01/${ano}`);
    await vista.locator('[data-param="pContaCtb"]').fill('1');
    await vista.locator('[data-param="pContaCtb"]').press('Tab');
    await vista.getByRole('button', { name: 'Executar' }).click();
    const titulo = vista.getByRole('heading', { name: /^Resultado \(\d+ linha\(s\)\)$/ });
    await titulo.waitFor({ timeout: 60000 });
    const bloco = vista.locator('.bloco-resultado', { has: page.getByRole('heading', { name: /^Resultado \(/ }) });
    await bloco.locator('.ag-row[row-index="0"]').waitFor();
    // In the browser the tree comes opened whole: balance rows, then a day's entries under their account.
    const cabecalhos = await bloco.locator('.ag-header-cell[col-id]').allTextContents();
    for (const caption of ['Descrição', 'Saldo Anterior', 'Débito', 'Crédito', 'Movimento', 'Saldo Atual'])
      verificar(cabecalhos.some((c) => c.trim() === caption), `column ${caption} in ${cabecalhos}`);
    const textos = await bloco.locator('.ag-cell[col-id="DESCRCONTA"]').allTextContents();
    verificar(textos.some((t) => /^1 {3}/.test(t.trim()) || t.trim().startsWith('1   ')), `the root account: ${textos.slice(0, 3)}`);
    await page.screenshot({ path: path.join(fotos, 'consulta-saldos.png') });

    const dif = await abrir(page, 'Movimentos', 'TVornDPDiferencaLctoCtb');
    await dif.getByRole('button', { name: 'Executar' }).click();
    const tituloDif = dif.getByRole('heading', { name: /^Resultado \(\d+ linha\(s\)\)$/ });
    await tituloDif.waitFor({ timeout: 60000 });
    const dias = Number(/\d+/.exec(await tituloDif.textContent())[0]);
    verificar(dias >= 1, `the demo's day without a credit side: ${dias} rows`);
    const blocoDif = dif.locator('.bloco-resultado');
    await blocoDif.locator('.ag-row[row-index="0"] .ag-cell').first().click();
    await blocoDif.getByRole('button', { name: 'Diferença' }).click();
    // The day's entries open in a tab of their own, titled with the day.
    const aba = page.getByRole('tab', { name: /^Lançamentos Contábeis do dia \d\d\/\d\d\/\d{4}/ });
    await aba.waitFor({ timeout: 30000 });
    await page.getByRole('heading', { name: /^Lançamentos Contábeis do dia / }).waitFor();
    await page.locator('.ag-header-cell', { hasText: 'Histórico' }).last().waitFor();
    await page.screenshot({ path: path.join(fotos, 'diferenca-lancamentos.png') });
  });
}
