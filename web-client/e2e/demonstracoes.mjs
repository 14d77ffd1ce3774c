// End-to-end tests of the statements as documents: the income statement of a demo company with a comparative
// period (its heading bands, a figure, last year's figures, the agglutination description, the lines stated
// under IFRS adding up, the PDF and the laid-out XLSX), the two-column balance sheet, the ledger opened from
// an account row of both, and IFRS values typed, saved, read again and cleared. They start from a known
// state: the main window with no screen open, the company selected; the session's selection is put back after each (the
// other tests read it), and the IFRS value typed is cleared again.

import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { comSelecaoDevolvida } from './analitico.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';
import { centavos } from './totais.mjs';

const executarDemonstracoes = promisify(execFile);
const EMPRESA_DEMONSTRACOES = 4;

// Captions, never a class or column name.
export const semNomeInterno = (textos) => textos.every((t) => !/T[A-Z][a-z]+D[MPC][A-Z]/.test(t) && !/^[A-Z]{6,}$/.test(t.trim()));

// The column headers of a result block: every one a caption, none blank; the columns of options not asked
// for are not among them.
async function cabecalhosComLegenda(bloco, verificar, naoPedidas) {
  const cabecalhos = (await bloco.locator('.ag-header-cell').evaluateAll((celulas) => celulas.map((c) => ({
    coluna: c.getAttribute('col-id'),
    texto: c.querySelector('.ag-header-cell-text')?.textContent?.trim() ?? '',
  }))));
  const textos = cabecalhos.map((c) => c.texto);
  verificar(textos.length > 0 && textos.every((t) => t !== ''), `no blank header: ${JSON.stringify(cabecalhos)}`);
  verificar(semNomeInterno(textos), `column captions: ${textos}`);
  verificar(!textos.some((t) => /Período de\s+a\s*$/.test(t)), `no period caption without dates: ${textos}`);
  // Each shown column has a caption of its own; a column that only lays the rows out is not shown.
  const visiveis = (await bloco.locator('.ag-header-cell:not(.ag-hidden) .ag-header-cell-text').allTextContents()).map((t) => t.trim());
  verificar(new Set(visiveis).size === visiveis.length, `no two columns with one caption: ${visiveis}`);
  verificar(!visiveis.includes('Estilo'), `no layout column: ${visiveis}`);
  const mostradas = cabecalhos.map((c) => c.coluna);
  verificar(!naoPedidas.some((c) => mostradas.includes(c)), `columns not asked for stay hidden: ${mostradas}`);
  return textos;
}

// The income statement's options that add columns, other than the comparative period, left unasked.
async function semOpcoesDeColunas(vista) {
  for (const param of ['pGerarSomenteContasSinteticas', 'pGerarCentroCusto', 'pGerarNiveisContas']) await vista.locator(`[data-param="${param}"]`).uncheck();
}

// Cadastros > Demonstrações Contábeis > Demonstrações (or the categories named) > the action.
export async function abrirCadastroDemonstracoes(page, acao, categorias = ['Demonstrações Contábeis', 'Demonstrações']) {
  await abrirPeloCaminhoDoMenu(page, 'Cadastros', categorias, acao);
}

// A cell of an editable result grid typed and the grid saved through its "actGravar"; the save answers 200
// and no row stays marked as changed.
export async function gravarCelula(page, grade, celula, texto, resultado, verificar) {
  await celula.dblclick();
  const editor = grade.locator('.ag-cell-inline-editing input');
  await editor.fill(texto);
  await editor.press('Enter');
  await grade.locator('.ag-row.linha-alterada').first().waitFor();
  const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && new RegExp(`/results/${resultado}/save$`).test(r.url()));
  await grade.locator('button[data-acao="actGravar"]').click();
  verificar((await resposta).status() === 200, `saved ${texto}`);
  await grade.locator('.ag-row.linha-alterada').waitFor({ state: 'detached' });
}

// What the statement tests share: the company selected, a consultation opened from "Consultas", its items
// filled, its run waited for until the document's bands show, and a download saved.
export function ferramentasDemonstracoes({ verificar, url, senha, downloads }) {
  // The consultation's view, found by its class or, without one, by its caption.
  async function abrir(page, caption, classe) {
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Consultas', exact: true }).click();
    await page.locator('.lista-menu.nivel-0 .item-menu', { hasText: caption }).first().click();
    const vista = page.locator(classe ? `section.vista-processo[data-classe="${classe}"]` : `section.vista-processo[aria-label="${caption}"]`);
    await vista.waitFor();
    return vista;
  }

  async function preencher(vista, param, valor) {
    const campo = vista.locator(`[data-param="${param}"]`);
    await campo.fill(valor);
    await campo.press('Tab');
  }

  async function executar(page, vista) {
    await vista.getByRole('button', { name: 'Executar' }).click();
    // The first company's block of a per-company statement (the documents of all companies aside), or the
    // result of another one: with its document's bands, its downloads and the statement's row actions.
    const bloco = vista.locator('.bloco-resultado:not([data-documentos])').first();
    await bloco.locator('.banda-documento').first().waitFor({ timeout: 60000 });
    return bloco;
  }

  async function baixar(page, bloco, formato) {
    await mkdir(downloads, { recursive: true });
    const [download] = await Promise.all([page.waitForEvent('download'), bloco.locator(`[data-exportar="${formato}"]`).click()]);
    const arquivo = path.join(downloads, download.suggestedFilename());
    await download.saveAs(arquivo);
    verificar(download.suggestedFilename().endsWith(`.${formato}`), `${formato} file name ${download.suggestedFilename()}`);
    return arquivo;
  }

  // The body with the company selected, the session's selection put back after it.
  async function naEmpresa(page, corpo, empresa = EMPRESA_DEMONSTRACOES) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    await comSelecaoDevolvida(page, async () => corpo(await selecionarEmpresa(page, empresa)));
  }

  // The text of a downloaded PDF, and every part of a downloaded workbook as one text.
  const textoPDF = async (arquivo) => (await executarDemonstracoes('pdftotext', ['-layout', arquivo, '-'])).stdout;
  const textoXLSX = async (arquivo, parte) => (await executarDemonstracoes('unzip', ['-p', arquivo, ...(parte ? [parte] : [])])).stdout;

  return { abrir, preencher, executar, baixar, naEmpresa, textoPDF, textoXLSX };
}

export function registrarTestesDemonstracoes({ teste, verificar, url, senha, fotos, downloads }) {
  const { abrir, preencher, executar, baixar, naEmpresa, textoPDF, textoXLSX } = ferramentasDemonstracoes({ verificar, url, senha, downloads });

  teste('the income statement with a comparative period shows its bands and downloads as PDF and XLSX', (page) => naEmpresa(page, async (ano) => {
    const vista = await abrir(page, 'Demonstração do Resultado do Exercício');
    // Every yes/no item draws its box before its caption, on the caption's first line, short or long.
    const caixas = await vista.locator('.campo-check:not([hidden])').evaluateAll((l) =>
      l.map((c) => {
        const caixa = c.querySelector('input[type="checkbox"]').getBoundingClientRect();
        const rotulo = c.querySelector('label').getBoundingClientRect();
        return { texto: c.querySelector('label').textContent.trim(), antes: caixa.right <= rotulo.left + 1, mesmaLinha: caixa.top < rotulo.top + 20 && caixa.bottom > rotulo.top };
      }),
    );
    verificar(caixas.length >= 3 && caixas.every((c) => c.antes && c.mesmaLinha), `the yes/no items' boxes: ${JSON.stringify(caixas)}`);
    await preencher(vista, 'pDataInicial', `01/01/${ano}`);
    await preencher(vista, 'pDataFinal', `31/12/${ano}`);
    await semOpcoesDeColunas(vista);
    await vista.locator('[data-param="pIncluirPeriodoAnterior"]').check();
    await preencher(vista, 'pDataInicialPeriodoAnterior', `01/01/${ano - 1}`);
    await preencher(vista, 'pDataFinalPeriodoAnterior', `31/12/${ano - 1}`);
    const linhasEmpresa = page.waitForResponse((r) => /\/api\/jobs\/[^/]+\/results\/Cds\d+\?/.test(r.url()), { timeout: 60000 });
    const bloco = await executar(page, vista);
    await bloco.locator('.ag-row[row-index="0"]').waitFor();
    // The demo states lines 20 and 40 under IFRS in January: they show the stated values, and the results
    // above them add up with what the statement shows (each line signed by its nature).
    let descricoesContas = [];
    const linhas = await page.evaluate(async (endereco) => {
      const todas = [];
      let campos = [];
      for (let total = 1; todas.length < total; ) {
        const p = await (await fetch(`${endereco}?offset=${todas.length}&limit=1000`)).json();
        (total = p.total), (campos = p.campos.map((c) => c.nome));
        todas.push(...p.linhas);
        if (!p.linhas.length) break;
      }
      const [tipo, conta, saldo, descricao] = ['TIPOCLASSIFDREAS', 'CONTADRE', 'SALDOATUAL', 'DESCRCONTADRE'].map((n) => campos.indexOf(n));
      const sinteticas = Object.fromEntries(todas.filter((l) => l[tipo] === 'S').map((l) => [String(l[conta]), String(l[saldo] ?? '0')]));
      return { sinteticas, descricoesContas: todas.filter((l) => l[tipo] === 'A').map((l) => String(l[descricao])) };
    }, (await linhasEmpresa).url().split('?')[0]).then((r) => ((descricoesContas = r.descricoesContas), r.sinteticas));
    const completas = ['10', '20', '30', '40', '50'].every((c) => c in linhas);
    verificar(completas, `the statement lines 10 to 50: ${JSON.stringify(linhas)}`);
    if (completas) {
      const linha = (conta) => centavos(linhas[conta]);
      verificar(linha('20') === -125000n && linha('40') === -843055n, `the IFRS values on lines 20 and 40: ${JSON.stringify(linhas)}`);
      verificar(linha('30') === linha('10') + linha('20'), `line 30 adds up with the stated line 20: ${JSON.stringify(linhas)}`);
      verificar(linha('50') === linha('30') + linha('40'), `line 50 adds up with the stated line 40: ${JSON.stringify(linhas)}`);
    }
    // Gross revenue and its deductions under the demo's agglutination description; last year has figures.
    await bloco.locator('.ag-cell[col-id="DESCRCONTADRE"]', { hasText: 'RECEITA BRUTA E DEDUÇÕES' }).first().waitFor();
    // The accounts under it keep their own descriptions; the row kind reads by its caption.
    verificar(descricoesContas.length > 0 && !descricoesContas.includes('RECEITA BRUTA E DEDUÇÕES'), `the accounts' own descriptions: ${descricoesContas}`);
    const tipos = new Set((await bloco.locator('.ag-cell[col-id="TIPOCLASSIFDRE"]').allTextContents()).map((t) => t.trim()));
    verificar(tipos.has('Linha da Demonstração') && [...tipos].every((t) => ['Linha da Demonstração', 'Conta Contábil'].includes(t)), `the row kinds: ${[...tipos]}`);
    const cabecalhos = await cabecalhosComLegenda(bloco, verificar, ['CODIGOCENTROCUSTO', 'DESCRCENTROCUSTO', 'NIVEL']);
    verificar(cabecalhos.includes(`Período de 01/01/${ano - 1} a 31/12/${ano - 1}`), `the comparative column's caption: ${cabecalhos}`);
    const anteriores = (await bloco.locator('.ag-cell[col-id="SALDOANTERIOR"]').allTextContents()).map((t) => t.trim());
    verificar(anteriores.some((t) => t !== '' && t !== '0,00'), `last year's column has figures: ${anteriores}`);
    const bandas = await bloco.locator('.banda-documento').allTextContents();
    verificar(bandas[0]?.startsWith(`${EMPRESA_DEMONSTRACOES} - `), `company band: ${bandas}`);
    verificar(bandas.includes(`Período: 01/01/${ano} a 31/12/${ano}`), `period band: ${bandas}`);
    verificar(bandas.includes(`Período Comparativo: 01/01/${ano - 1} a 31/12/${ano - 1}`), `comparative band: ${bandas}`);
    verificar(bandas.some((b) => b.startsWith('Emissão: ')), `issue band: ${bandas}`);
    await page.screenshot({ path: path.join(fotos, 'dre-documento.png') });

    const pdf = await baixar(page, bloco, 'pdf');
    const texto = await textoPDF(pdf);
    verificar(texto.includes('Demonstração do Resultado do Exercício'), 'the PDF has its title');
    verificar(texto.includes(`Período Comparativo: 01/01/${ano - 1} a 31/12/${ano - 1}`), 'the PDF has the comparative caption');
    // A figure of the grid's first line is in the document.
    const primeira = (await bloco.locator('.ag-row[row-index="0"] .ag-cell[col-id="SALDOATUAL"]').first().textContent()).trim();
    verificar(primeira !== '' && texto.includes(primeira.replace(/^-(.*)$/, '($1)')), `the first line's figure ${primeira} in the PDF`);

    const xlsx = await baixar(page, bloco, 'xlsx');
    const planilha = await textoXLSX(xlsx, 'xl/worksheets/sheet1.xml');
    verificar(planilha.includes('state="frozen"'), 'the XLSX freezes its headings');
    const estilos = await textoXLSX(xlsx, 'xl/styles.xml');
    verificar(estilos.includes('#,##0.00;(#,##0.00)'), 'the XLSX amounts use the statement format');
  }));

  teste('the income statement of two companies shows a block per company with its caption, bands and figures', (page) => naEmpresa(page, async (ano) => {
    const vista = await abrir(page, 'Demonstração do Resultado do Exercício');
    await preencher(vista, 'pCodigoEmpresa', `1;${EMPRESA_DEMONSTRACOES}`);
    await preencher(vista, 'pDataInicial', `01/01/${ano}`);
    await preencher(vista, 'pDataFinal', `31/12/${ano}`);
    // The panel keeps the last run's choices: the comparative period of the test before is taken back.
    await semOpcoesDeColunas(vista);
    await vista.locator('[data-param="pIncluirPeriodoAnterior"]').uncheck();
    await executar(page, vista);
    const blocos = vista.locator('.bloco-resultado[data-publicado]');
    for (const [i, empresa] of [1, EMPRESA_DEMONSTRACOES].entries()) {
      const bloco = blocos.nth(i);
      await bloco.locator('.ag-row[row-index="0"]').waitFor({ timeout: 60000 });
      const titulo = (await bloco.locator('h3').textContent()) ?? '';
      verificar(titulo.startsWith(`Empresa ${empresa} - `), `block ${i} caption: ${titulo}`);
      const bandas = await bloco.locator('.banda-documento').allTextContents();
      verificar(bandas[0]?.startsWith(`${empresa} - `), `block ${i} company band: ${bandas}`);
      const figuras = (await bloco.locator('.ag-cell[col-id="SALDOATUAL"]').allTextContents()).map((t) => t.trim());
      verificar(figuras.some((t) => t !== '' && t !== '0,00'), `block ${i} has figures: ${figuras}`);
      // Neither cost centres, levels nor a comparative period were asked for.
      await cabecalhosComLegenda(bloco, verificar, ['CODIGOCENTROCUSTO', 'DESCRCENTROCUSTO', 'NIVEL', 'SALDOANTERIOR']);
      verificar((await bloco.locator('[data-exportar="pdf"]').count()) === 1, `block ${i} offers its PDF`);
    }
    verificar((await blocos.count()) === 2, `two company blocks: ${await blocos.count()}`);
    // No company shows twice: the declared result offers only the documents of both.
    const todas = vista.locator('.bloco-resultado[data-documentos]');
    await todas.locator('[data-exportar="pdf"]').waitFor();
    verificar((await todas.locator('.ag-root').count()) === 0, 'the documents of both companies without a grid');
    verificar((await vista.locator('.bloco-resultado').count()) === 3, `three blocks: ${await vista.locator('.bloco-resultado').count()}`);
    const texto = await textoPDF(await baixar(page, todas, 'pdf'));
    for (const titulo of await blocos.locator('h3').allTextContents()) {
      const nome = /^Empresa \d+ - (.+) \(\d+ linha\(s\)\)$/.exec(titulo)?.[1] ?? titulo;
      verificar(texto.includes(nome), `the PDF of both has ${nome}`);
    }
    await page.screenshot({ path: path.join(fotos, 'dre-duas-empresas.png') });
  }));

  teste('the two-column balance sheet shows assets beside liabilities and downloads as PDF', (page) => naEmpresa(page, async (ano) => {
    const vista = await abrir(page, 'Balanço Patrimonial');
    await preencher(vista, 'pDataBase', `31/12/${ano}`);
    const bloco = await executar(page, vista);
    const bandas = await bloco.locator('.banda-documento').allTextContents();
    verificar(bandas.includes(`Data Base: 31/12/${ano}`), `base date band: ${bandas}`);
    // Its rows show in the company's own block.
    const empresa = vista.locator('.bloco-resultado[data-publicado]').first();
    await empresa.locator('.ag-row[row-index="0"]').waitFor({ timeout: 60000 });
    const celulas = (await empresa.locator('.ag-row .ag-cell').allTextContents()).map((t) => t.trim());
    verificar(celulas.some((t) => /\d,\d\d$/.test(t)), `the two-column rows show figures: ${celulas.slice(0, 20)}`);
    await page.screenshot({ path: path.join(fotos, 'balanco-documento.png') });
    const pdf = await baixar(page, bloco, 'pdf');
    const texto = await textoPDF(pdf);
    verificar(/ATIVO\s+PASSIVO/.test(texto), 'asset and liability sides on the same line');
    verificar(texto.includes('Balanço Patrimonial'), 'the PDF has its title');
  }));

  // An account row of a statement opens the ledger of its account in a tab of its own, on the statement's
  // company; the tab is closed again.
  async function abrirRazaoDaLinha(page, bloco, colunaTipo, colunaConta, empresa = EMPRESA_DEMONSTRACOES) {
    const linha = bloco.locator('.ag-row', { has: page.locator(`.ag-cell[col-id="${colunaTipo}"]`, { hasText: /^A$/ }) }).first();
    await linha.waitFor({ timeout: 60000 });
    const conta = (await linha.locator(`.ag-cell[col-id="${colunaConta}"]`).textContent()).trim();
    await linha.locator(`.ag-cell[col-id="${colunaConta}"]`).click();
    await bloco.locator('button[data-acao="nActConsultarRazao"]').click();
    const razao = page.locator('section.vista-processo[data-classe="TVornDPConsultaContaCtb"]').last();
    await razao.waitFor({ timeout: 60000 });
    const painel = async (param) => ((await razao.locator(`dd[data-param="${param}"]`).textContent()) ?? '').trim();
    verificar((await painel('pContaCtb')) === conta, `the ledger of account ${conta}: ${await painel('pContaCtb')}`);
    verificar((await painel('pCodigoEmpresa')) === String(empresa), `on the block's company ${empresa}: ${await painel('pCodigoEmpresa')}`);
    await razao.locator('.bloco-resultado .ag-row').first().waitFor({ timeout: 60000 });
    await page.locator('.abas .aba-container').last().locator('.fechar-aba').click();
    await razao.waitFor({ state: 'detached' });
    return painel;
  }

  teste('"Consultar Razão" on an account row of the income statement and of the standard balance sheet', (page) => naEmpresa(page, async (ano) => {
    // Over two companies, the first company's block opens that company's ledger.
    const dre = await abrir(page, 'Demonstração do Resultado do Exercício');
    await preencher(dre, 'pCodigoEmpresa', `1;${EMPRESA_DEMONSTRACOES}`);
    await preencher(dre, 'pDataInicial', `01/01/${ano}`);
    await preencher(dre, 'pDataFinal', `31/12/${ano}`);
    await abrirRazaoDaLinha(page, await executar(page, dre), 'TIPOCLASSIFDREAS', 'CONTADRE', 1);

    const balanco = await abrir(page, 'Balanço Patrimonial');
    await preencher(balanco, 'pCodigoEmpresa', String(EMPRESA_DEMONSTRACOES));
    await balanco.locator('[data-param="pModelo"]').selectOption({ label: 'Padrão' });
    await preencher(balanco, 'pDataBase', `31/12/${ano}`);
    await abrirRazaoDaLinha(page, await executar(page, balanco), 'TipoConta', 'CodigoConta');
    await page.screenshot({ path: path.join(fotos, 'balanco-razao.png') });
  }));

  teste('IFRS values: a value typed on a line is saved, read again and cleared', (page) => naEmpresa(page, async (ano) => {
    await abrirCadastroDemonstracoes(page, 'actTVornDPConfigurarValoresIFRS');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPConfigurarValoresIFRS"]');
    await vista.waitFor();
    await preencher(vista, 'pCodigoEmpresa', String(EMPRESA_DEMONSTRACOES));
    await preencher(vista, 'pTipoPlano', '1');
    await preencher(vista, 'pPeriodo', `06/${ano}`);
    const grade = vista.locator('.resultado-editavel');
    const rodar = async () => {
      await vista.getByRole('button', { name: 'Executar' }).click();
      await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    };
    await rodar();
    const cabecalhos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(['Conta', 'Classificação', 'Descrição', 'Valor'].every((c) => cabecalhos.includes(c)), `column captions: ${cabecalhos}`);
    verificar(!cabecalhos.some((c) => /^(Operacao|ValorOriginal|CodigoDRE|Data)$/.test(c)), `hidden columns stay hidden: ${cabecalhos}`);
    const valor = () => grade.locator('.ag-row', { has: page.locator('.ag-cell[col-id="ContaDRE"]', { hasText: /^30$/ }) }).first().locator('.ag-cell[col-id="Valor"]');
    const digitarESalvar = (texto) => gravarCelula(page, grade, valor(), texto, 'cdsPlano', verificar);
    await digitarESalvar('321,45');
    await page.screenshot({ path: path.join(fotos, 'valores-ifrs.png') });
    // A new run reads it from the database.
    await rodar();
    await page.waitForFunction(() => [...document.querySelectorAll('.resultado-editavel .ag-row')].some((r) =>
      r.querySelector('.ag-cell[col-id="ContaDRE"]')?.textContent?.trim() === '30' && r.querySelector('.ag-cell[col-id="Valor"]')?.textContent?.trim() === '321,45'));
    // Cleared: the stored value is deleted, the demo as it was.
    await digitarESalvar('');
    await rodar();
    verificar(((await valor().textContent()) ?? '').trim() === '', 'the line has no value again');
  }));
}
