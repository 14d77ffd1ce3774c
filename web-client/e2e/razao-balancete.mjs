// End-to-end tests of two accounting queries run from the browser: the ledger of one account over the fiscal
// year (its running balance with the D/C suffix, its "Total" line, its CSV export) and the movement trial
// balance (its CSV export, the year's debits equal to its credits). Both start from a known state: the main
// window with no screen open. What they read is found by the captions the user sees.

import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa, preencherPeriodo } from './seguranca.mjs';

// Company 4 of the demo keeps no cost centres: every entry debits one account and credits another.
const EMPRESA = 4;
const CONTA = '5'; // 1.1.1.01.001 Caixa Geral

// "82.212,40D" -> 8221240n, "1,00C" -> -100n: debit positive, in cents, never as floats.
function centavosComNatureza(texto) {
  const m = /^(-?)([\d.]+),(\d{2})([DC]?)$/.exec(texto.trim());
  if (!m) return null;
  const valor = BigInt(m[2].replace(/\./g, '') + m[3]);
  return (m[1] === '-') !== (m[4] === 'C') ? -valor : valor;
}

// A simple CSV reader: ';' separated, quoted values with doubled quotes.
function lerCsvRazao(texto) {
  const linhas = [];
  let linha = [];
  let valor = '';
  let aspas = false;
  for (let i = 0; i < texto.length; i += 1) {
    const c = texto[i];
    if (aspas) {
      if (c === '"' && texto[i + 1] === '"') (valor += '"'), (i += 1);
      else if (c === '"') aspas = false;
      else valor += c;
    } else if (c === '"') aspas = true;
    else if (c === ';') linha.push(valor), (valor = '');
    else if (c === '\r' && texto[i + 1] === '\n') {
      linha.push(valor);
      linhas.push(linha);
      (linha = []), (valor = ''), (i += 1);
    } else valor += c;
  }
  if (valor || linha.length) linhas.push([...linha, valor]);
  return linhas;
}

export function registrarTestesRazaoBalancete({ teste, verificar, url, senha, fotos, downloads }) {
  // Logs in, selects the company and answers the fiscal year of the selected period.
  async function entrar(page) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    verificar(ano > 2000, `the selected period: ${await page.locator('#resumo-selecao').textContent()}`);
    return ano;
  }

  // Opens a query of the "Consultas" menu by its caption, fills the year's dates, runs it and answers the
  // result block once its rows show.
  async function executarConsulta(page, caption, ano, preencher = async () => {}) {
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Consultas', exact: true }).click();
    await page.locator('.lista-menu.nivel-0 .item-menu', { hasText: caption }).first().click();
    const vista = page.locator(`section.vista-processo[aria-label="${caption}"]`);
    await vista.waitFor();
    await preencherPeriodo(vista, `01/01/${ano}`, `31/12/${ano}`);
    await preencher(vista);
    await vista.getByRole('button', { name: 'Executar' }).click();
    // A per-company consultation (the trial balance) shows its company's block instead ("Empresa 1 - ...").
    const tituloBloco = /^(Resultado|Empresa \d+ - .+) \(([\d.]+) linha\(s\)\)$/;
    const titulo = vista.getByRole('heading', { name: tituloBloco }).first();
    await titulo.waitFor({ timeout: 60000 });
    const total = Number(tituloBloco.exec(await titulo.textContent())[2].replace(/\./g, ''));
    const bloco = vista.locator('.bloco-resultado', { has: page.getByRole('heading', { name: tituloBloco }) }).first();
    await bloco.locator('.ag-row[row-index="0"]').waitFor();
    // The run's end leaves the focus on its messages or on the panel's first field, never on the page.
    await page.waitForFunction(
      (rotulo) => {
        const a = document.activeElement;
        const vista = document.querySelector(`section.vista-processo[aria-label="${rotulo}"]`);
        return !!a && !!vista?.contains(a) && (a.closest('[role="tree"]') || (a.matches('input, select, textarea') && a.id));
      },
      caption,
      { timeout: 5000 },
    );
    return { vista, bloco, total };
  }

  // The grid's rows in their order, each a map of column caption -> text shown.
  const linhasDaGrade = (bloco) =>
    bloco.evaluate((b) => {
      const captions = Object.fromEntries(
        [...b.querySelectorAll('.ag-header-cell[col-id]')].map((c) => [c.getAttribute('col-id'), c.textContent.trim()]),
      );
      // A row may be split over the grid's containers: its cells are gathered by its index.
      const linhas = new Map();
      for (const l of b.querySelectorAll('.ag-row[row-index]')) {
        const i = Number(l.getAttribute('row-index'));
        const celulas = linhas.get(i) ?? {};
        for (const c of l.querySelectorAll('.ag-cell[col-id]')) celulas[captions[c.getAttribute('col-id')]] = c.textContent.trim();
        linhas.set(i, celulas);
      }
      return [...linhas.entries()].sort((x, y) => x[0] - y[0]).map((e) => e[1]);
    });

  // Downloads the result's CSV and answers its lines (BOM checked and removed).
  async function baixarCsv(page, bloco) {
    await mkdir(downloads, { recursive: true });
    const [download] = await Promise.all([page.waitForEvent('download'), bloco.getByRole('link', { name: 'Exportar CSV' }).click()]);
    const arquivo = path.join(downloads, download.suggestedFilename());
    await download.saveAs(arquivo);
    verificar(download.suggestedFilename().endsWith('.csv'), `CSV file name ${download.suggestedFilename()}`);
    const bytes = await readFile(arquivo);
    verificar(bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf, 'the CSV starts with a UTF-8 BOM');
    return lerCsvRazao(bytes.subarray(3).toString('utf8'));
  }

  teste('the ledger of an account over the year shows its running balance with D/C and exports every line to CSV', async (page) => {
    const ano = await entrar(page);
    const { bloco, total } = await executarConsulta(page, 'Razão de Contas Contábeis', ano, async (vista) => {
      await vista.getByLabel('Conta Contábil', { exact: true }).fill(CONTA);
      await vista.getByLabel('Conta Contábil', { exact: true }).press('Tab');
    });
    verificar(total > 0 && total <= 100, `lines of the ledger: ${total}`);
    await page.screenshot({ path: path.join(fotos, 'razao.png') });
    const linhas = await linhasDaGrade(bloco);
    verificar(linhas.length === total, `rows shown ${linhas.length}, result ${total}`);
    for (const caption of ['Data', 'Histórico', 'Contrapartida', 'Valor', 'Débito', 'Crédito', 'Saldo'])
      verificar(caption in linhas[0], `column ${caption} in ${Object.keys(linhas[0])}`);

    // From the previous balance on, each entry's value moves the balance shown on its line.
    const anterior = linhas.findIndex((l) => l['Histórico'] === 'Saldo anterior...');
    verificar(anterior >= 0, `the previous balance line: ${JSON.stringify(linhas.slice(0, 3))}`);
    let saldo = centavosComNatureza(linhas[anterior]['Saldo']);
    verificar(saldo !== null, `previous balance ${linhas[anterior]['Saldo']}`);
    let lancamentos = 0;
    for (const l of linhas.slice(anterior + 1)) {
      if (!/^\d\d\/\d\d\/\d{4}$/.test(l['Data'] ?? '')) continue;
      const valor = centavosComNatureza(l['Valor']);
      verificar(valor !== null && /[DC]$/.test(l['Valor']), `an entry's value with its side: ${JSON.stringify(l)}`);
      saldo += valor;
      verificar(/^[\d.]+,\d{2}[DC]$/.test(l['Saldo']) || (saldo === 0n && l['Saldo'] === '0,00'), `balance with its suffix: ${l['Saldo']}`);
      verificar(centavosComNatureza(l['Saldo']) === saldo, `running balance ${l['Saldo']} after ${l['Valor']}, expected ${saldo} cents`);
      lancamentos += 1;
    }
    verificar(lancamentos > 0, 'the account has entries in the year');

    // The ledger's own "Total" line closes it with the period's debits and credits, each the sum of the
    // entries on its side; the grid adds no totals row of its own, which would count that line again.
    const ultima = linhas[linhas.length - 1];
    verificar(ultima['Histórico'] === 'Total', `the last line: ${JSON.stringify(ultima)}`);
    const somarLado = (sufixo) =>
      linhas.filter((l) => /^\d\d\/\d\d\/\d{4}$/.test(l['Data'] ?? '') && l['Valor']?.endsWith(sufixo)).reduce((s, l) => s + (centavosComNatureza(l['Valor'].slice(0, -1)) ?? NaN), 0n);
    const [debitos, creditos] = [somarLado('D'), somarLado('C')];
    verificar(centavosComNatureza(ultima['Débito'] || '0,00') === debitos, `total debits ${ultima['Débito']}, entries ${debitos} cents`);
    verificar(centavosComNatureza(ultima['Crédito'] || '0,00') === creditos, `total credits ${ultima['Crédito']}, entries ${creditos} cents`);
    verificar(debitos + creditos > 0n, 'the total line carries the movement');
    verificar((await bloco.locator('.rodape-totais .linha-total').count()) === 0, 'no totals row under the ledger');

    // The export: the captions' header and as many lines as the grid shows, in its order.
    const csv = await baixarCsv(page, bloco);
    const cabecalho = csv[0];
    verificar(['Data', 'Histórico', 'Saldo'].every((c) => cabecalho.includes(c)), `CSV header: ${cabecalho}`);
    verificar(csv.length - 1 === total, `CSV lines ${csv.length - 1}, shown ${total}`);
    const colSaldo = cabecalho.indexOf('Saldo');
    const saldosCsv = csv.slice(1).map((l) => l[colSaldo] ?? '');
    const saldosGrade = linhas.map((l) => l['Saldo'] ?? '');
    verificar(JSON.stringify(saldosCsv) === JSON.stringify(saldosGrade), `CSV balances ${saldosCsv} | grid ${saldosGrade}`);
  });

  teste('the movement trial balance of the company runs over the year, balances and exports to CSV', async (page) => {
    const ano = await entrar(page);
    const { bloco, total } = await executarConsulta(page, 'Balancete Débito Crédito Movimento', ano);
    verificar(total > 0, 'the trial balance has lines');
    await page.screenshot({ path: path.join(fotos, 'balancete-movimento.png') });
    const linhas = await linhasDaGrade(bloco);
    for (const caption of ['Classificação Conta', 'Saldo Anterior', 'Débito', 'Crédito', 'Saldo Atual'])
      verificar(caption in linhas[0], `column ${caption} in ${Object.keys(linhas[0])}`);

    const csv = await baixarCsv(page, bloco);
    const cabecalho = csv[0];
    verificar(['Classificação Conta', 'Débito', 'Crédito', 'Saldo Atual'].every((c) => cabecalho.includes(c)), `CSV header: ${cabecalho}`);
    verificar(csv.length - 1 === total, `CSV lines ${csv.length - 1}, shown ${total}`);
    // Every entry debits and credits the same amount: over the chart's top-level groups the year's debits
    // equal its credits.
    const [classif, debito, credito] = ['Classificação Conta', 'Débito', 'Crédito'].map((c) => cabecalho.indexOf(c));
    const grupos = csv.slice(1).filter((l) => /^\d+$/.test(l[classif]));
    verificar(grupos.length > 1, `top-level groups: ${grupos.length}`);
    const somar = (coluna) => grupos.reduce((s, l) => s + (centavosComNatureza(l[coluna] || '0,00') ?? NaN), 0n);
    const [d, c] = [somar(debito), somar(credito)];
    verificar(d > 0n && d === c, `debits ${d}, credits ${c} (cents)`);

    // The totals row under the grid: debits and credits of the top-level groups, which hold every posting
    // account (the client and supplier accounts the trial balance shows through their title only
    // included), so it balances; balances and movements, each signed by its own account's nature, are
    // not added into a figure that means nothing.
    const rodape = bloco.locator('.rodape-totais .linha-total').first();
    await rodape.waitFor();
    const celulasTotal = await rodape.locator('.celula-total').evaluateAll((cs) => cs.map((c) => [c.dataset.colId.toLowerCase(), c.textContent.trim()]));
    const celulaTotal = async (colId) => celulasTotal.find(([id]) => id === colId.toLowerCase())?.[1] ?? '';
    const [totalDebito, totalCredito] = [await celulaTotal('DEBITO'), await celulaTotal('CREDITO')];
    verificar(centavosComNatureza(totalDebito) === d && centavosComNatureza(totalCredito) === c, `totals ${totalDebito} / ${totalCredito}, groups ${d} / ${c} (cents)`);
    for (const colId of ['SaldoAnterior', 'MOVIMENTO', 'SaldoAtual'])
      verificar((await celulaTotal(colId)) === '', `no total under ${colId}: ${await celulaTotal(colId)}`);
  });

  // The company chart's lookup, opened from "Cadastros" > "Plano de Contas Específico" > "Consultas": its
  // filter line offers "Sintética", which brings the synthetic accounts above the accounts found.
  teste('the chart lookup lists the synthetic accounts above a match when "Sintética" is "Sim"', async (page) => {
    await entrar(page);
    await abrirPeloCaminhoDoMenu(page, 'Cadastros', ['Plano de Contas Específico', 'Consultas'], 'actTVornDCPlanoEspecFiltro');
    const tela = page.locator('section.vista-tela[data-classe="TVornDCPlanoEspecFiltro"]');
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index="0"]').waitFor();
    const sintetica = tela.getByLabel('Sintética', { exact: true });
    verificar((await sintetica.locator('option:checked').textContent()) === 'Não', 'the option starts at "Não"');

    // The grid's rows once a read of `quantas` rows settled, as {classification, type}.
    const linhas = async (quantas) => {
      await page.waitForFunction(
        ({ quantas }) => {
          const tela = document.querySelector('section[data-classe="TVornDCPlanoEspecFiltro"]');
          const grade = tela?.querySelector(':scope > .corpo-tela > .grade-tela');
          const contagem = tela?.querySelector(':scope > .linha-aviso > .contagem-tela')?.textContent ?? '';
          if (!grade || grade.getAttribute('aria-busy') === 'true' || Number(contagem.match(/[\d.]+/)?.[0].replace(/\./g, '')) !== quantas) return false;
          const classifs = new Set([...grade.querySelectorAll('.ag-row[row-index] .ag-cell[col-id="CLASSIFCONTA"]')].map((c) => c.textContent.trim()).filter(Boolean));
          return classifs.size === quantas;
        },
        { quantas },
      );
      const porLinha = await tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]').evaluateAll((rs) =>
        rs.map((r) => ({
          indice: r.getAttribute('row-index'),
          classif: r.querySelector('.ag-cell[col-id="CLASSIFCONTA"]')?.textContent.trim() ?? '',
          tipo: r.querySelector('.ag-cell[col-id="TIPOCONTA"]')?.textContent.trim() ?? '',
        })),
      );
      const unicas = new Map();
      for (const l of porLinha) if (l.classif) unicas.set(l.indice, { classif: l.classif, tipo: l.tipo });
      return [...unicas.values()];
    };
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-floating-filter[col-id="CONTACTB"] input:not([disabled])').fill(CONTA);
    const [conta] = await linhas(1);
    verificar(conta.classif.split('.').length > 2 && conta.tipo !== 'S', `the account found: ${JSON.stringify(conta)}`);

    await sintetica.selectOption({ label: 'Sim' });
    const niveis = conta.classif.split('.');
    const todas = await linhas(niveis.length);
    const esperadas = niveis.map((_, i) => niveis.slice(0, i + 1).join('.'));
    const achadas = todas.map((l) => l.classif).sort();
    verificar(JSON.stringify(achadas) === JSON.stringify([...esperadas].sort()), `rows ${achadas} for ${conta.classif}`);
    verificar(todas.filter((l) => l.classif !== conta.classif).every((l) => l.tipo === 'S'), `synthetic above: ${JSON.stringify(todas)}`);
    await page.screenshot({ path: path.join(fotos, 'plano-contas-sintetica.png') });

    await sintetica.selectOption({ label: 'Não' });
    await linhas(1);
  });
}
