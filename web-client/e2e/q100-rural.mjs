// End-to-end test of the Q100 generation on the demo farm (company 2, establishment 3): last month's entries,
// which the demo left without Q100 records, listed; the farm's property, origin, document and entry types and
// participant typed on one row and replicated to the others; every row marked and saved; a new run shows the
// stored values and no row marked.

import path from 'node:path';
import { celulaGrade, digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 2;
const FAZENDA = '3';
const IMOVEL = '1';

export function registrarTestesQ100Rural({ teste, verificar, url, senha, fotos }) {
  const enviar = async (page, grade, acao) => {
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/cdsQ100\/save$/.test(r.url()) && r.status() !== 409);
    await grade.locator(`button[data-acao="${acao}"]`).click();
    return (await resposta).status();
  };
  // A coded cell set by its caption in the cell's list.
  const escolher = async (grade, linha, campo, caption) => {
    await celulaGrade(grade, linha, campo).dblclick();
    const editor = grade.locator('.ag-cell-inline-editing .ag-picker-field-wrapper');
    const lista = grade.page().locator('.ag-select-list');
    if (!(await lista.isVisible())) await editor.click();
    await lista.locator('.ag-select-list-item', { hasText: caption }).first().click();
    await celulaGrade(grade, linha, 'DATALCTOCTB').click();
    await grade.locator('.ag-cell-inline-editing').waitFor({ state: 'detached' });
  };
  const linhas = (grade) => grade.evaluate((g) => new Set([...g.querySelectorAll('.ag-row[row-index]')].map((r) => r.getAttribute('row-index'))).size);

  // The generation over the demo farm's last month, its panel filled; `executar` runs it and answers its grid.
  const abrir = async (page) => {
    // Wide enough for every column of the grid to be drawn.
    await abrirJanelaPrincipal(page, url, senha, { width: 3000, height: 1100 });
    await selecionarEmpresa(page, EMPRESA);
    await abrirPeloCaminhoDoMenu(page, 'Utilitários', ['Lançamentos'], 'actTVornDPGerarLancamentosQ100');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPGerarLancamentosQ100"]');
    await vista.waitFor();
    const hoje = new Date();
    const inicio = new Date(hoje.getFullYear(), hoje.getMonth() - 1, 1);
    const fim = new Date(hoje.getFullYear(), hoje.getMonth(), 0);
    const data = (d) => `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
    for (const [param, valor] of [
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pCodigoEstab', FAZENDA],
      ['pDataInicial', data(inicio)],
      ['pDataFinal', data(fim)],
    ]) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
    const executar = async () => {
      await vista.getByRole('button', { name: 'Executar' }).click();
      const grade = vista.locator('.resultado-editavel');
      await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
      return grade;
    };
    return executar;
  };

  teste('Q100 generation: the demo farm month gets a replicated property, saved and listed again', async (page) => {
    const executar = await abrir(page);
    let grade = await executar();
    const cabecalhos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(['Código Imóvel', 'Origem Recurso', 'Tipo Lançamento'].every((c) => cabecalhos.includes(c)), `captions: ${cabecalhos}`);
    verificar(!cabecalhos.some((c) => /^(CODIGO|CHAVE|GRAVAR)/.test(c)), `no field names: ${cabecalhos}`);
    const total = await linhas(grade);
    // Some of last month's entries have no Q100 record yet: the demo's month left without them.
    let semImovel = 0;
    for (let i = 0; i < total; i += 1) if ((await textoCelula(grade, i, 'CODIGOIMOVEL')) === '') semImovel += 1;
    verificar(semImovel > 0, `rows without property: ${semImovel} of ${total}`);

    // The rows without Q100 get their entry type by what they are; the farm's property, cash origin,
    // invoice and participant are typed on the first of them and replicated column by column (the rows that
    // have their Q100 record hold the same values).
    let primeira = -1;
    for (let i = 0; i < total; i += 1) {
      if ((await textoCelula(grade, i, 'CODIGOIMOVEL')) !== '') continue;
      if (primeira < 0) primeira = i;
      const venda = (await textoCelula(grade, i, 'DESCRHISTCTB')).startsWith('Venda');
      await escolher(grade, i, 'TIPOLANCAMENTO', venda ? 'Receita da Atividade Rural' : 'Despesas de Custeio');
    }
    await digitarNaCelula(grade, primeira, 'CODIGOIMOVEL', IMOVEL);
    await escolher(grade, primeira, 'ORIGEMRECURSO', 'Caixa');
    await escolher(grade, primeira, 'TIPODOCUMENTO', 'Nota Fiscal');
    await digitarNaCelula(grade, primeira, 'CODIGOPESSOA', '1');
    for (const coluna of ['CODIGOIMOVEL', 'ORIGEMRECURSO', 'TIPODOCUMENTO', 'CODIGOPESSOA']) {
      await celulaGrade(grade, primeira, coluna).click();
      verificar((await enviar(page, grade, 'nActAplicarConfiguracaoColuna')) === 200, `${coluna} replicated`);
    }
    await page.waitForFunction(
      (n) => [...document.querySelectorAll('.resultado-editavel .ag-row[row-index] .ag-cell[col-id="CODIGOIMOVEL"]')].filter((c) => c.textContent.trim() !== '').length >= n,
      total,
    );
    verificar((await enviar(page, grade, 'ActMarcarTodosCloud')) === 200, 'marked');
    verificar((await enviar(page, grade, 'actGravar')) === 200, 'saved');
    await page.screenshot({ path: path.join(fotos, 'q100-rural.png') });

    grade = await executar();
    for (let i = 0; i < total; i += 1) {
      verificar((await textoCelula(grade, i, 'CODIGOIMOVEL')) === IMOVEL, `row ${i} property: ${await textoCelula(grade, i, 'CODIGOIMOVEL')}`);
      verificar((await textoCelula(grade, i, 'ORIGEMRECURSO')) === 'Caixa', `row ${i} origin: ${await textoCelula(grade, i, 'ORIGEMRECURSO')}`);
    }
  });

  teste('Q100 generation: a filter on the grid narrows its rows and "Marcar todos" marks only those', async (page) => {
    const executar = await abrir(page);
    const grade = await executar();
    const total = await linhas(grade);
    const vendas = [];
    for (let i = 0; i < total; i += 1) if ((await textoCelula(grade, i, 'DESCRHISTCTB')).startsWith('Venda')) vendas.push(await textoCelula(grade, i, 'CHAVELCTOCTB'));
    verificar(vendas.length > 0 && vendas.length < total, `some rows are sales: ${vendas.length} of ${total}`);
    const filtro = grade.getByRole('searchbox', { name: 'Filtrar linhas da grade' });
    await filtro.fill('Venda');
    await page.waitForFunction((n) => new Set([...document.querySelectorAll('.resultado-editavel .ag-row[row-index]')].map((r) => r.getAttribute('row-index'))).size === n, vendas.length);
    verificar((await enviar(page, grade, 'ActMarcarTodosCloud')) === 200, 'marked');
    await page.screenshot({ path: path.join(fotos, 'q100-filtro.png') });
    // The filter cleared, only the sales are marked.
    await filtro.fill('');
    await page.waitForFunction((n) => new Set([...document.querySelectorAll('.resultado-editavel .ag-row[row-index]')].map((r) => r.getAttribute('row-index'))).size === n, total);
    for (let i = 0; i < total; i += 1) {
      const chave = await textoCelula(grade, i, 'CHAVELCTOCTB');
      const marcada = await textoCelula(grade, i, 'GRAVAR');
      verificar((marcada === '1') === vendas.includes(chave), `entry ${chave} marked "${marcada}"`);
    }
  });
}
