// End-to-end tests of what an accountant checks on a grid: the totals row (debits, credits, D = C), the
// export of a register's grid read back, the filter shown in the status line, the lookup that offers only
// the rows a field may take, and the export of a lookup's rows. Each starts from a known state: the main
// window with no screen open, the screen opened anew.

import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

const executar = promisify(execFile);

// "1234.5" -> 123450n: amounts compared in cents, never as floats.
export function centavos(texto) {
  const [inteiro, decimais = ''] = String(texto).split('.');
  const valor = BigInt(inteiro.replace('-', '')) * 100n + BigInt(`${decimais}00`.slice(0, 2));
  return inteiro.startsWith('-') ? -valor : valor;
}

// 123450n -> "1.234,50", as the grid shows money.
function emReais(c) {
  const abs = c < 0n ? -c : c;
  const inteiro = (abs / 100n).toString().replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  return `${c < 0n ? '-' : ''}${inteiro},${(abs % 100n).toString().padStart(2, '0')}`;
}

// A simple CSV reader: ';' separated, quoted values with doubled quotes.
function lerCsv(texto) {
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

export function registrarTestesTotais({ teste, verificar, url, senha, fotos, downloads, abrirPeloMenu }) {
  async function abrir(page, topo, categoria, acao, classe) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 900 });
    await abrirPeloMenu(page, topo, categoria, acao);
    const tela = page.locator(`section.vista-tela[data-classe="${classe}"]`);
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index="0"]').waitFor();
    return tela;
  }

  const abrirSaldos = (page) => abrir(page, 'Movimentos', null, 'actTVornDMImplSaldoCtb', 'TVornDMImplSaldoCtb');

  // Waits until the totals rows under the screen's grid read `esperado` (label -> the text in `coluna`).
  async function esperarTotais(page, classe, coluna, esperado) {
    try {
      await page.waitForFunction(
        ({ classe, coluna, esperado }) => {
          const grade = document.querySelector(`section[data-classe="${classe}"] > .corpo-tela > .grade-tela`);
          if (!grade || grade.getAttribute('aria-busy') === 'true') return false;
          const lidas = {};
          for (const l of grade.querySelectorAll('.rodape-totais .linha-total')) {
            const rotulo = [...l.querySelectorAll('.celula-total')].map((c) => c.textContent.trim()).find((t) => /^(Total|Diferença)/.test(t));
            if (rotulo) lidas[rotulo] = l.querySelector(`[data-col-id="${coluna}"]`)?.textContent.trim();
          }
          window.totaisLidos = lidas;
          return Object.entries(esperado).every(([k, v]) => lidas[k] === v);
        },
        { classe, coluna, esperado },
        { timeout: 30000 },
      );
    } catch {
      const lidas = await page.evaluate(() => window.totaisLidos);
      verificar(false, `totals read ${JSON.stringify(lidas)}, expected ${JSON.stringify(esperado)}`);
    }
  }

  // The next read of the screen's rows whose query holds `parte`.
  const leitura = (page, parte) => page.waitForResponse((r) => /\/rows\?/.test(r.url()) && decodeURIComponent(r.url()).includes(parte));

  // The opening balances of the selected company as the server reads them, debits and credits in cents.
  const saldosNoServidor = (page, filtro = '') =>
    page.evaluate(async (filtro) => {
      const linhas = [];
      for (let total = 1; linhas.length < total; ) {
        const r = await fetch(`/api/screens/TVornDMImplSaldoCtb/rows?offset=${linhas.length}&limit=1000${filtro}`);
        const p = await r.json();
        total = p.total;
        linhas.push(...p.linhas);
        if (!p.linhas.length) break;
      }
      return linhas.map((l) => ({ natureza: l.NATUREZASALDO, valor: l.VALORSALDO }));
    }, filtro);

  teste('opening balances show debit and credit totals of every row, and whether D = C', async (page) => {
    const tela = await abrirSaldos(page);
    const saldos = await saldosNoServidor(page);
    verificar(saldos.length > 0, 'the demonstration has opening balances');
    let debito = 0n;
    let credito = 0n;
    for (const s of saldos) {
      if (s.natureza === 1) debito += centavos(s.valor);
      if (s.natureza === -1) credito += centavos(s.valor);
    }
    const diferenca = debito === credito ? 'Diferença (D = C)' : 'Diferença (D ≠ C)';
    await esperarTotais(page, 'TVornDMImplSaldoCtb', 'VALORSALDO', {
      'Total a débito': emReais(debito),
      'Total a crédito': emReais(credito),
      [diferenca]: emReais(debito - credito),
    });
    const fonte = await tela.locator('.rodape-totais').evaluate((l) => Number(getComputedStyle(l).fontWeight));
    verificar(fonte >= 600, 'the totals rows are bold');
    for (const largura of [1280, 1920, 390]) {
      await page.setViewportSize({ width: largura, height: largura === 390 ? 844 : 900 });
      await page.screenshot({ path: path.join(fotos, `saldos-totais-${largura}.png`) });
    }
  });

  teste('a grid filter shows in the status line and the totals follow it; old messages clear', async (page) => {
    const tela = await abrirSaldos(page);
    const filtro = tela.locator(':scope > .linha-aviso > .filtro-tela');
    verificar(await filtro.isHidden(), 'no filter indicator without a filter');
    const lida = leitura(page, 'NATUREZASALDO=1');
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-floating-filter[col-id="NATUREZASALDO"] input').fill('Débito');
    await filtro.filter({ hasText: 'Natureza do Saldo = Débito' }).waitFor();
    verificar((await filtro.textContent()).startsWith('Filtro ativo:'), `indicator: ${await filtro.textContent()}`);
    await lida;
    const saldos = await saldosNoServidor(page, '&NATUREZASALDO=1');
    const debito = saldos.reduce((s, l) => s + centavos(l.valor), 0n);
    await esperarTotais(page, 'TVornDMImplSaldoCtb', 'VALORSALDO', { 'Total a débito': emReais(debito), 'Total a crédito': '0,00' });
    await page.screenshot({ path: path.join(fotos, 'saldos-filtro.png') });
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-floating-filter[col-id="NATUREZASALDO"] input').fill('');
    await filtro.waitFor({ state: 'hidden' });

    // A message stays until the next action.
    const aviso = tela.locator(':scope > .linha-aviso > .aviso-tela');
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await aviso.filter({ hasText: 'Incluindo um registro' }).waitFor();
    await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
    await aviso.filter({ hasText: 'Edição cancelada' }).waitFor();
    await tela.getByRole('button', { name: 'Atualizar', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('section[data-classe="TVornDMImplSaldoCtb"] > .linha-aviso > .aviso-tela')?.textContent);
  });

  // `onde`: the export links' container, a screen's toolbar or the lookup dialog.
  async function baixar(page, tela, formato, onde = ':scope > .acoes-tela') {
    await mkdir(downloads, { recursive: true });
    const [download] = await Promise.all([page.waitForEvent('download'), tela.locator(`${onde} [data-exportar="${formato}"]`).click()]);
    const arquivo = path.join(downloads, download.suggestedFilename());
    await download.saveAs(arquivo);
    return { nome: download.suggestedFilename(), arquivo };
  }

  teste('a register grid exports its filtered rows to CSV and XLSX named after the screen and company', async (page) => {
    const tela = await abrir(page, 'Cadastros', 'Plano de Contas Específico', 'actTVornDMPlanoEspec', 'TVornDMPlanoEspec');
    const empresa = await page.evaluate(async () => (await (await fetch('/api/session')).json()).selecao?.empresa);
    verificar(empresa, 'a company is selected');
    // Only the titles: the export takes the grid's filter.
    const lida = leitura(page, 'TIPOCONTA=1');
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-floating-filter[col-id="TIPOCONTA"] input').fill('Sintética');
    await tela.locator(':scope > .linha-aviso > .filtro-tela', { hasText: 'Sintética' }).waitFor();
    await lida;
    await page.waitForFunction(() => !document.querySelector('.grade-tela[aria-busy="true"]'));
    const contagem = Number((await tela.locator(':scope > .linha-aviso > .contagem-tela').textContent()).match(/[\d.]+/)[0].replace(/\./g, ''));

    const csv = await baixar(page, tela, 'csv');
    verificar(csv.nome === `plano-de-contas-empresa-${empresa}.csv`, `CSV file name ${csv.nome}`);
    const bytes = await readFile(csv.arquivo);
    verificar(bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf, 'the CSV starts with a UTF-8 BOM');
    const linhas = lerCsv(bytes.subarray(3).toString('utf8'));
    const cabecalho = linhas[0];
    verificar(cabecalho.includes('Classificação') && !cabecalho.includes('CLASSIFCONTA'), `CSV header: ${cabecalho}`);
    verificar(linhas.length - 1 === contagem, `CSV rows ${linhas.length - 1}, grid ${contagem}`);
    const tipo = cabecalho.indexOf('Tipo');
    verificar(tipo >= 0 && linhas.slice(1).every((l) => l[tipo] === 'Sintética' || l[tipo] === '1'), `only synthetic rows: ${linhas.slice(1, 4).join(' | ')}`);

    const xlsx = await baixar(page, tela, 'xlsx');
    verificar(xlsx.nome === `plano-de-contas-empresa-${empresa}.xlsx`, `XLSX file name ${xlsx.nome}`);
    const planilha = (await executar('unzip', ['-p', xlsx.arquivo, 'xl/worksheets/sheet1.xml'])).stdout;
    const registros = (planilha.match(/<row /g) ?? []).length;
    verificar(registros - 1 === contagem, `XLSX rows ${registros - 1}, grid ${contagem}`);
    verificar(/<c r="[A-Z]+2"[^>]*><v>\d+<\/v><\/c>/.test(planilha), 'codes are number cells');
  });

  teste('a process result shows the sum of every row under its column', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1280, height: 800 });
    await abrirPeloMenu(page, 'Testes', null, 'actTTesteDPProcessoWeb');
    const vista = page.locator('section.vista-processo[data-classe="TTesteDPProcessoWeb"]');
    await vista.waitFor();
    await vista.locator('[data-param="pQuantidade"]').fill('3');
    await vista.getByRole('button', { name: 'Executar' }).click();
    const dialogo = page.getByRole('dialog');
    await dialogo.getByText('Incluir a linha de totais?').waitFor();
    await dialogo.getByRole('button', { name: 'Não' }).click();
    const resultado = vista.locator('[data-resultado="cdsResultado"]');
    const total = (coluna) => resultado.locator(`.rodape-totais [data-col-id="${coluna}"]`);
    await total('VALOR').waitFor({ timeout: 30000 });
    verificar((await resultado.locator('.ag-row[row-index]').count()) === 3, 'the grid holds the three rows only');
    // 10,50 + 20,50 + 30,50, under its column.
    const valor = (await total('VALOR').textContent()).trim();
    const rotulo = (await total('CODIGO').textContent()).trim();
    verificar(valor === '61,50' && rotulo === 'Total', `totals row: ${rotulo} ${valor}`);
    const [celula, soma] = await Promise.all([resultado.locator('.ag-header-cell[col-id="VALOR"]').boundingBox(), total('VALOR').boundingBox()]);
    verificar(Math.abs(celula.x - soma.x) < 2 && Math.abs(celula.width - soma.width) < 2, `the sum sits under its column: ${JSON.stringify([celula, soma])}`);
    const data = (await total('DATA').textContent()).trim();
    verificar(data === '', `dates are not summed: ${data}`);
  });

  teste('the balance process totals its posting accounts only, not each amount once per chart level', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1280, height: 800 });
    await selecionarEmpresa(page, 2);
    await abrirPeloMenu(page, 'Processos', null, 'actTVornDPGerarSaldoCtbIndividual');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPGerarSaldoCtbIndividual"]');
    await vista.waitFor();
    const pagina = page.waitForResponse((r) => /\/api\/jobs\/[^/]+\/results\/nClientDataSet\?/.test(r.url()), { timeout: 60000 });
    await vista.getByRole('button', { name: 'Executar' }).click();
    const endereco = (await pagina).url().split('?')[0];
    // Every row of the result as the server holds it: debits of the posting rows, and of all rows.
    const somas = await page.evaluate(async (endereco) => {
      const linhas = [];
      let campos = [];
      for (let total = 1; linhas.length < total; ) {
        const p = await (await fetch(`${endereco}?offset=${linhas.length}&limit=1000`)).json();
        (total = p.total), (campos = p.campos.map((c) => c.nome));
        linhas.push(...p.linhas);
        if (!p.linhas.length) break;
      }
      const [tipo, debito] = ['TIPOCONTA', 'DEBITO'].map((n) => campos.indexOf(n));
      return { analiticas: linhas.filter((l) => Number(l[tipo]) === 2).map((l) => String(l[debito] ?? '0')), todas: linhas.map((l) => String(l[debito] ?? '0')) };
    }, endereco);
    const soma = (valores) => valores.reduce((t, v) => t + centavos(v), 0n);
    const [analiticas, todas] = [soma(somas.analiticas), soma(somas.todas)];
    verificar(analiticas > 0n && todas > analiticas, `the result has title rows over its postings: ${todas} / ${analiticas}`);
    const total = vista.locator('[data-resultado="nClientDataSet"] .rodape-totais [data-col-id="DEBITO"]');
    await total.waitFor({ timeout: 30000 });
    const lido = (await total.textContent()).trim();
    verificar(lido === emReais(analiticas), `debits totals row: ${lido}, posting accounts ${emReais(analiticas)}, all rows ${emReais(todas)}`);
  });

  teste('a lookup for an analytic account does not offer a title, and says how many rows match', async (page) => {
    const tela = await abrirSaldos(page);
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('[data-campo="CONTACTB"] input')?.disabled);
    await tela.locator('[data-campo="CONTACTB"] .botao-consulta').click();
    const dialogo = page.getByRole('dialog');
    const aviso = dialogo.locator('.aviso-consulta');
    await aviso.filter({ hasText: /registro\(s\) encontrado\(s\)|Nenhum registro/ }).waitFor();
    const linhas = await dialogo.locator('.tabela-consulta tbody tr').evaluateAll((ls) =>
      ls.map((l) => ({ selecionada: l.getAttribute('aria-selected') === 'true', bloqueada: l.getAttribute('aria-disabled') === 'true' })),
    );
    const total = Number((await aviso.textContent()).match(/^(\d+)/)?.[1]);
    verificar(total >= linhas.length && linhas.length > 0, `count ${await aviso.textContent()} for ${linhas.length} rows`);
    verificar(linhas.some((l) => l.bloqueada), 'the chart titles are shown but not offered');
    const escolhida = linhas.findIndex((l) => l.selecionada);
    verificar(escolhida >= 0 && !linhas[escolhida].bloqueada, `the row chosen first may be taken: ${JSON.stringify(linhas.slice(0, 5))}`);
    verificar(linhas.slice(0, escolhida).every((l) => l.bloqueada), 'it is the first row that may be taken');
    // Clicking a title chooses nothing: OK does not close the dialog with it.
    // (Playwright does not click what says it is disabled: the click is sent as a user's would be.)
    await dialogo.locator('.tabela-consulta tbody tr[aria-disabled="true"]').first().dispatchEvent('click');
    verificar((await dialogo.locator('.tabela-consulta tbody tr[aria-selected="true"]').count()) === 0, 'a title cannot be chosen');
    await page.screenshot({ path: path.join(fotos, 'consulta-conta.png') });
    await dialogo.getByRole('button', { name: 'Cancelar' }).click();
    await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
  });

  teste('a lookup exports every row it finds for the text searched to CSV and XLSX, named after the lookup', async (page) => {
    const tela = await abrirSaldos(page);
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('[data-campo="CONTACTB"] input')?.disabled);
    await tela.locator('[data-campo="CONTACTB"] .botao-consulta').click();
    const dialogo = page.getByRole('dialog');
    const texto = dialogo.getByLabel('Texto a pesquisar');
    const aviso = dialogo.locator('.aviso-consulta');
    await aviso.filter({ hasText: /registro\(s\) encontrado\(s\)|Nenhum registro/ }).waitFor();
    const pesquisa = page.waitForResponse((r) => /\/lookup\/CONTACTB\?texto=caixa$/.test(r.url()));
    await texto.fill('caixa');
    await texto.press('Enter');
    const pagina = await (await pesquisa).json();
    await aviso.filter({ hasText: `${pagina.total} registro(s) encontrado(s)` }).waitFor();
    verificar(pagina.total > 0, 'the demonstration chart has cash accounts');
    const cabecalhos = await dialogo.locator('table.tabela-consulta th').allTextContents();
    const descricoes = await dialogo.locator('table.tabela-consulta tbody tr td:last-child').allTextContents();
    await page.screenshot({ path: path.join(fotos, 'consulta-exportar.png') });
    // A text typed but not searched yet does not change what the export holds.
    await texto.fill('nenhuma conta assim');

    const csv = await baixar(page, dialogo, 'csv', '.consulta');
    verificar(/^[a-z0-9]+(-[a-z0-9]+)*\.csv$/.test(csv.nome) && !/tvorn|dc/.test(csv.nome), `CSV file name ${csv.nome}`);
    const bytes = await readFile(csv.arquivo);
    verificar(bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf, 'the CSV starts with a UTF-8 BOM');
    const linhas = lerCsv(bytes.subarray(3).toString('utf8'));
    verificar(cabecalhos.every((c) => linhas[0].includes(c)), `CSV header ${linhas[0]} holds the dialog's ${cabecalhos}`);
    verificar(linhas.length - 1 === pagina.total, `CSV rows ${linhas.length - 1}, lookup ${pagina.total}`);
    verificar(descricoes.every((d) => linhas.some((l) => l.includes(d))), `the rows shown are exported: ${descricoes}`);

    const xlsx = await baixar(page, dialogo, 'xlsx', '.consulta');
    verificar(xlsx.nome === csv.nome.replace(/\.csv$/, '.xlsx'), `XLSX file name ${xlsx.nome}`);
    const planilha = (await executar('unzip', ['-p', xlsx.arquivo, 'xl/worksheets/sheet1.xml'])).stdout;
    const registros = (planilha.match(/<row /g) ?? []).length;
    verificar(registros - 1 === pagina.total, `XLSX rows ${registros - 1}, lookup ${pagina.total}`);
    await dialogo.getByRole('button', { name: 'Cancelar' }).click();
    await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
  });
}
