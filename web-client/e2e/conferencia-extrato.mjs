// End-to-end tests of the bank statement conference on the demo's bank account of company 1, in the open
// month after its opening balance: the statement side's four balance cards, a transfer received marked with
// its two entries and their totals, reconciled, seen reconciled after a new run, and opened again; and the
// entry grid's own actions (its dates following the marked line, a counterpart looked up and replicated,
// dropped by "Cancelar", an entry opened), which write nothing; and a Bradesco CNAB 240 file with the bank's
// categories sent to the import, whose conference opens on the file's account and reconciles its deposit.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, pesquisarNaConsulta, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA_CONFERENCIA = 1;
// The demo's bank account of a company is 9000 plus its code.
const CONTA_CONFERENCIA = 9000 + EMPRESA_CONFERENCIA;
const CLASSE = 'TVornDPConferenciaExtratoBancaria';

// A Bradesco CNAB 240 statement of the demo's Bradesco account of company 1 (bank account 9101: agency 2345,
// number 20001, digit 7), written from the published layout: file header, one lot of segment E details with
// the bank's categories between its header (the opening balance) and trailer, the file trailer.
function cnabBradesco(ano, detalhes) {
  const linha = (pecas) => {
    const l = Array(240).fill(' ');
    for (const [coluna, texto] of pecas) for (let i = 0; i < texto.length; i += 1) l[coluna - 1 + i] = texto[i];
    return `${l.join('')}\r\n`;
  };
  const conta = (tipo) => [[1, '237'], [4, '0001'], [8, tipo], [18, '2'], [19, '12345678000195'], [53, '02345'], [58, '0'], [59, '000000020001'], [71, '7'], [73, 'EMPRESA DEMONSTRACAO LTDA']];
  const centavos = (v) => String(Math.round(v * 100)).padStart(18, '0');
  let texto = linha([...conta('0'), [4, '0000'], [103, 'BANCO BRADESCO S.A.'], [143, '2'], [144, `3105${ano}`], [164, '089']]);
  texto += linha([...conta('1'), [9, 'E'], [10, '04'], [12, '40'], [14, '033'], [143, `0105${ano}`], [151, centavos(1000)], [169, 'C'], [170, 'F'], [171, 'BRL'], [174, '00001']]);
  detalhes.forEach((d, i) => {
    const data = `${d.dia}05${ano}`;
    texto += linha([...conta('3'), [9, String(i + 1).padStart(5, '0')], [14, 'E'], [109, 'DPV'], [135, data], [143, data], [151, centavos(Math.abs(d.valor))], [169, d.valor < 0 ? 'D' : 'C'], [170, d.categoria], [173, '0001'], [177, d.descricao], [202, d.documento]]);
  });
  texto += linha([...conta('5'), [143, `3105${ano}`], [151, centavos(1000)], [169, 'C'], [170, 'F'], [171, String(detalhes.length + 2).padStart(6, '0')]]);
  return texto + linha([[1, '237'], [4, '9999'], [8, '9'], [18, '000001'], [24, String(detalhes.length + 4).padStart(6, '0')]]);
}

export function registrarTestesConferenciaExtrato({ teste, verificar, url, senha, fotos }) {
  const celula = (grade, linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`);
  const texto = async (grade, linha, campo) => (await celula(grade, linha, campo).textContent()).trim();
  // A line marked by picking "Sim" in its "Selecionado" cell's list; leaving the cell for its date ends the
  // editing, and the grid keeps the mark for the next action.
  const marcar = async (grade, linha) => {
    await celula(grade, linha, 'SELECIONADO').dblclick();
    const lista = grade.page().locator('.ag-select-list');
    if (!(await lista.isVisible())) await grade.locator('.ag-cell-inline-editing .ag-picker-field-wrapper').click();
    await lista.locator('.ag-select-list-item', { hasText: /^\s*Sim\s*$/ }).click();
    await celula(grade, linha, 'DATA').click();
    await grade.locator('.ag-cell-inline-editing').waitFor({ state: 'detached' });
    await grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="SELECIONADO"]`, { hasText: /^\s*Sim\s*$/ }).first().waitFor();
  };
  // The same mark from the keyboard: Enter opens the cell's list, the arrow reaches "Sim", Enter keeps it.
  const marcarPeloTeclado = async (grade, linha) => {
    await celula(grade, linha, 'SELECIONADO').click();
    await celula(grade, linha, 'SELECIONADO').press('Enter');
    await grade.locator('.ag-cell-inline-editing').waitFor();
    await grade.page().keyboard.press('ArrowUp');
    await grade.page().keyboard.press('Enter');
    await grade.locator('.ag-cell-inline-editing').waitFor({ state: 'detached' });
    await grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="SELECIONADO"]`, { hasText: /^\s*Sim\s*$/ }).first().waitFor();
  };
  const linhas = async (grade) =>
    grade.evaluate((g) => new Set([...g.querySelectorAll('.ag-row[row-index]')].map((r) => r.getAttribute('row-index'))).size);
  const cartao = async (grade, nome) => (await grade.locator(`.cartao-resultado[data-cartao="${nome}"] .valor-cartao`).textContent()).trim();
  // The status of a grid's save or action, sent by its button.
  const enviar = async (page, grade, resultado, acao) => {
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && new RegExp(`/results/${resultado}/save$`).test(r.url()) && r.status() !== 409);
    await grade.locator(`button[data-acao="${acao}"]`).click();
    return (await resposta).status();
  };
  // A card shows the value once the answer that carries it has been drawn.
  const esperarCartao = async (grade, nome, valor) =>
    grade.locator(`.cartao-resultado[data-cartao="${nome}"] .valor-cartao`, { hasText: new RegExp(`^\\s*${valor.replace(/[.()]/g, '\\$&')}\\s*$`) }).waitFor();
  const numero = (t) => Number(t.replace(/\./g, '').replace(',', '.').replace(/^\((.*)\)$/, '-$1'));

  async function executar(vista) {
    await vista.getByRole('button', { name: 'Executar' }).click();
    const extrato = vista.locator('.bloco-resultado[data-resultado="CdsExtrato"] .resultado-editavel');
    const lctos = vista.locator('.bloco-resultado[data-resultado="CdsLctosContabeis"] .resultado-editavel');
    await extrato.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    await lctos.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    return { extrato, lctos };
  }

  // The rows of a grid whose column holds the text.
  async function linhasCom(grade, campo, trecho) {
    const achadas = [];
    const total = await linhas(grade);
    for (let i = 0; i < total; i += 1) if ((await texto(grade, i, campo)).includes(trecho)) achadas.push(i);
    return achadas;
  }

  // The conference of the demo's bank account in a month (February by default), run once.
  async function abrirConferencia(page, mes = 2) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const ano = await selecionarEmpresa(page, EMPRESA_CONFERENCIA);
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Conferência'], `act${CLASSE}`);
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE}"]`);
    await vista.waitFor();
    await vista.locator('[data-param="pCodigoContaBancaria"]').fill(String(CONTA_CONFERENCIA));
    const dois = String(mes).padStart(2, '0');
    const ultimo = new Date(Number(ano), mes, 0).getDate();
    await vista.locator('[data-param="pDataInicial"]').fill(`01/${dois}/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`${ultimo}/${dois}/${ano}`);
    return { vista, ...(await executar(vista)) };
  }

  // A row picked by its description in the lookup dialog; answers the row's cells.
  async function escolherNaConsulta(page, descricao) {
    const dialogo = page.getByRole('dialog');
    await pesquisarNaConsulta(dialogo, descricao);
    const linha = dialogo.locator('table.tabela-consulta tbody tr', { hasText: descricao }).first();
    await linha.waitFor();
    const celulas = (await linha.locator('td').allTextContents()).map((c) => c.trim());
    await linha.dblclick();
    await dialogo.waitFor({ state: 'detached' });
    return celulas;
  }

  // A cell once it shows the text (the grid re-read after an answer).
  const esperarCelula = (grade, linha, campo, valor) =>
    grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`, { hasText: new RegExp(`^\\s*${valor}\\s*$`) }).first().waitFor();

  teste('the bank conference: a line reconciled with two entries, seen after a new run, and undone', async (page) => {
    let { vista, extrato, lctos } = await abrirConferencia(page);

    // The statement side's four figures add up.
    const [inicial, debito, credito, final] = await Promise.all(
      ['ExtratoSaldoInicial', 'ExtratoDebito', 'ExtratoCredito', 'ExtratoSaldoFinal'].map((n) => cartao(extrato, n)));
    verificar(Math.abs(numero(inicial) + numero(debito) - numero(credito) - numero(final)) < 0.005, `balance cards: ${inicial} ${debito} ${credito} ${final}`);
    verificar(numero(debito) === 1500 && numero(credito) === 345.9, `the month's totals: ${debito} ${credito}`);

    verificar(await extrato.locator('button[data-acao="actGerarLctoContabil"]').isEnabled(), '"Gerar Lançamentos" offered');

    // The transfer received: its line, then its two entries marked; the totals meet.
    const [linhaTed] = await linhasCom(extrato, 'DESCRICAOBANCARIA', 'TED RECEBIDA CLIENTE');
    verificar(linhaTed !== undefined, 'the transfer received is listed');
    await marcar(extrato, linhaTed);
    verificar((await enviar(page, extrato, 'CdsExtrato', 'actMarcarExtrato')) === 200, 'the line marked');
    await esperarCartao(extrato, 'TotalLancamentoExtratoCard', '1.500,00');
    const entradas = await linhasCom(lctos, 'HISTORICO', 'TED115');
    verificar(entradas.length === 2, `the transfer's two entries: ${entradas}`);
    await marcar(lctos, entradas[0]);
    await marcarPeloTeclado(lctos, entradas[1]);
    await page.screenshot({ path: path.join(fotos, 'conferencia-selecao.png') });
    verificar((await enviar(page, lctos, 'CdsLctosContabeis', 'actConciliar')) === 200, 'reconciled');
    await esperarCartao(lctos, 'TotalLancamentoContabilCard', '0,00');

    // A new run shows it reconciled: marking the line brings both entries with it.
    ({ extrato, lctos } = await executar(vista));
    await marcar(extrato, linhaTed);
    verificar((await enviar(page, extrato, 'CdsExtrato', 'actMarcarExtrato')) === 200, 'the reconciled line marked');
    await esperarCartao(lctos, 'TotalLancamentoContabilCard', '1.500,00');
    verificar((await cartao(lctos, 'TotalDiferencaCard')) === '0,00', 'no difference');
    // The entries' grid is read again after the undo; that reading is held until a new run has replaced both
    // grids, so that its answer comes for grids already gone (the page reports any call on them).
    let soltar;
    const solta = new Promise((r) => (soltar = r));
    let releitura;
    const segurada = new Promise((r) => (releitura = r));
    const rotaReleitura = /\/api\/jobs\/[^/]+\/results\/CdsLctosContabeis\?/;
    const segurar = async (rota) => {
      if (rota.request().method() !== 'GET') return rota.fallback();
      releitura();
      await solta;
      return rota.fallback();
    };
    await page.route(rotaReleitura, segurar, { times: 1 });
    verificar((await enviar(page, extrato, 'CdsExtrato', 'actDesconciliar')) === 200, 'undone');
    await segurada;
    await page.screenshot({ path: path.join(fotos, 'conferencia-desconciliada.png') });

    // Run again: the line, open now, brings no entry with it.
    ({ extrato, lctos } = await executar(vista));
    const respostaAntiga = page.waitForResponse((r) => rotaReleitura.test(r.url()));
    soltar();
    await respostaAntiga;
    await marcar(extrato, linhaTed);
    verificar((await enviar(page, extrato, 'CdsExtrato', 'actMarcarExtrato')) === 200, 'the open line marked');
    await esperarCartao(extrato, 'TotalLancamentoExtratoCard', '1.500,00');
    await esperarCartao(lctos, 'TotalLancamentoContabilCard', '0,00');
  });

  teste('the bank conference: an uploaded CNAB 240 file with categories opens on its account, and its line is reconciled there', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const ano = await selecionarEmpresa(page, EMPRESA_CONFERENCIA);
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Importação'], 'actTVornDPConciliacaoBancariaManual');
    const importacao = page.locator('section.vista-processo[data-classe="TVornDPConciliacaoBancariaManual"]');
    await importacao.waitFor();
    for (const alias of ['pDataInicial', 'pDataFinal']) await importacao.locator(`[data-param="${alias}"]`).fill('');
    // A deposit of May the demo already holds as an entry on the account (34.035,40 on 09/05), and a fee.
    const arquivo = cnabBradesco(ano, [
      { dia: '09', valor: 34035.4, categoria: '201', descricao: 'DEPOSITO CLIENTE E2E', documento: 'DEP0905' },
      { dia: '10', valor: -12.34, categoria: '105', descricao: 'TARIFA E2E', documento: 'TAR1005' },
    ]);
    await importacao.locator('[data-param="pArquivo"]').locator('xpath=..').locator('input[type="file"]')
      .setInputFiles({ name: 'extrato-bradesco.ret', mimeType: 'text/plain', buffer: Buffer.from(arquivo, 'latin1') });
    await importacao.locator('.estado-arquivo', { hasText: 'extrato-bradesco.ret' }).waitFor();
    await importacao.getByRole('button', { name: 'Executar' }).click();

    // The conference comes in a tab of its own on the file's account over its month.
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE}"]`).last();
    await vista.waitFor({ timeout: 60000 });
    verificar((await vista.locator('[data-param="pCodigoContaBancaria"]').inputValue()) === '9101', 'the file\'s account filled in');
    const { extrato, lctos } = await executar(vista);
    const [deposito] = await linhasCom(extrato, 'DESCRICAOBANCARIA', 'DEPOSITO CLIENTE E2E');
    verificar(deposito !== undefined && (await linhasCom(extrato, 'DESCRICAOBANCARIA', 'TARIFA E2E')).length === 1, 'the file\'s two lines are listed');

    // The deposit and the demo's entry of its amount, marked together, are reconciled.
    await marcar(extrato, deposito);
    verificar((await enviar(page, extrato, 'CdsExtrato', 'actMarcarExtrato')) === 200, 'the deposit marked');
    await esperarCartao(extrato, 'TotalLancamentoExtratoCard', '34.035,40');
    const [entrada] = await linhasCom(lctos, 'VALOR', '34.035,40');
    verificar(entrada !== undefined, 'the entry of the deposit is listed');
    await marcar(lctos, entrada);
    verificar((await enviar(page, lctos, 'CdsLctosContabeis', 'actConciliar')) === 200, 'reconciled');
    await esperarCartao(lctos, 'TotalLancamentoContabilCard', '0,00');
    // A new run shows the deposit reconciled, as the fee is since the import: its description's relation
    // gave it an entry there.
    const relida = await executar(vista);
    const [depositoRelido] = await linhasCom(relida.extrato, 'DESCRICAOBANCARIA', 'DEPOSITO CLIENTE E2E');
    const [tarifa] = await linhasCom(relida.extrato, 'DESCRICAOBANCARIA', 'TARIFA E2E');
    verificar((await texto(relida.extrato, depositoRelido, 'CONCILIADO')) === 'Sim', 'the deposit reconciled');
    verificar((await texto(relida.extrato, tarifa, 'CONCILIADO')) === 'Sim', 'the fee reconciled by the import');
    await page.screenshot({ path: path.join(fotos, 'conferencia-cnab240.png') });
  });

  teste('the bank conference: "Gerar Lançamentos" for two fee lines, seen reconciled', async (page) => {
    // March: two transfers the demo already turned into entries, two fees left open with a fee relation
    // (the older screens' demonstration adds a third fee of its own to the month, left alone here).
    let { vista, extrato, lctos } = await abrirConferencia(page, 3);
    const tarifas = [
      ...(await linhasCom(extrato, 'DESCRICAOBANCARIA', 'TARIFA MANUTENCAO CONTA')),
      ...(await linhasCom(extrato, 'DESCRICAOBANCARIA', 'TARIFA TED')),
    ];
    verificar(tarifas.length === 2, `the two fee lines: ${tarifas}`);
    for (const i of tarifas) verificar((await texto(extrato, i, 'DESCRCONTACPARTE')) === 'Despesas Bancárias', 'the fee relation proposes the bank fees');
    for (const i of tarifas) await marcar(extrato, i);
    verificar((await enviar(page, extrato, 'CdsExtrato', 'actGerarLctoContabil')) === 200, 'entries generated');
    // The first fee comes back selected with its new entry marked beside it: the totals meet.
    await lctos.locator('.ag-cell[col-id="HISTORICO"]', { hasText: 'TARIFA MANUTENCAO CONTA - TAR204' }).first().waitFor();
    await esperarCartao(lctos, 'TotalDiferencaCard', '0,00');
    await page.screenshot({ path: path.join(fotos, 'conferencia-gerar.png') });

    // A new run: the second fee, marked alone, is reconciled and brings its own new entry with it.
    ({ extrato, lctos } = await executar(vista));
    const [tarifaTed] = await linhasCom(extrato, 'DESCRICAOBANCARIA', 'TARIFA TED');
    await marcar(extrato, tarifaTed);
    verificar((await enviar(page, extrato, 'CdsExtrato', 'actMarcarExtrato')) === 200, 'the second fee marked');
    await esperarCartao(extrato, 'TotalLancamentoExtratoCard', '-10,50');
    await lctos.locator('.ag-cell[col-id="HISTORICO"]', { hasText: 'TARIFA TED - TAR212' }).first().waitFor();
    await esperarCartao(lctos, 'TotalLancamentoContabilCard', '-10,50');
    await esperarCartao(lctos, 'TotalDiferencaCard', '0,00');
  });

  teste('the bank conference entry grid: the marked line\'s date, a counterpart looked up and replicated, Cancelar, an entry opened', async (page) => {
    const { extrato, lctos } = await abrirConferencia(page);
    const todas = await linhas(lctos);

    // The transfer's line marked: the entry grid shows its date alone.
    const [linhaTed] = await linhasCom(extrato, 'DESCRICAOBANCARIA', 'TED RECEBIDA CLIENTE');
    const dataTed = await texto(extrato, linhaTed, 'DATA');
    await marcar(extrato, linhaTed);
    verificar((await enviar(page, extrato, 'CdsExtrato', 'actMarcarExtrato')) === 200, 'the line marked');
    await lctos.locator(`.ag-row[row-index="${todas - 1}"]`).first().waitFor({ state: 'detached' });
    const mostradas = await linhas(lctos);
    for (let i = 0; i < mostradas; i += 1) verificar((await texto(lctos, i, 'DATA')) === dataTed, `entry row ${i} of ${dataTed}`);
    const guardadas = [];
    for (let i = 0; i < mostradas; i += 1) guardadas.push(await texto(lctos, i, 'CONTACTBCPART'));

    // A counterpart picked in the cell's lookup, then replicated to every entry shown.
    await celula(lctos, 0, 'CONTACTBCPART').click();
    await lctos.locator('button[data-acao="consultarCelula"]').click();
    const escolhida = await escolherNaConsulta(page, 'Caixa Geral');
    const conta = await texto(lctos, 0, 'CONTACTBCPART');
    verificar(conta !== '' && escolhida.some((c) => c.includes(conta)), `the cell took the account chosen: ${conta} from ${escolhida}`);
    await celula(lctos, 0, 'CONTACTBCPART').click();
    verificar((await enviar(page, lctos, 'CdsLctosContabeis', 'nActDatasetReplicar')) === 200, 'replicated');
    await esperarCelula(lctos, mostradas - 1, 'CONTACTBCPART', conta);
    for (let i = 0; i < mostradas; i += 1) verificar((await texto(lctos, i, 'CONTACTBCPART')) === conta, `entry row ${i} replicated`);
    await page.screenshot({ path: path.join(fotos, 'conferencia-replicar.png') });

    // "Cancelar" drops the edits and the selection: every entry again, as stored.
    verificar((await enviar(page, lctos, 'CdsLctosContabeis', 'actCancelar')) === 200, 'cancelled');
    await lctos.locator(`.ag-row[row-index="${todas - 1}"]`).first().waitFor();
    const depois = [];
    for (const i of await linhasCom(lctos, 'DATA', dataTed)) depois.push(await texto(lctos, i, 'CONTACTBCPART'));
    verificar(JSON.stringify(depois) === JSON.stringify(guardadas), `counterparts as stored: ${depois} / ${guardadas}`);
    await esperarCartao(extrato, 'TotalLancamentoExtratoCard', '0,00');

    // The first entry opened in the entry register, on a screen of its own.
    const codigo = (await texto(lctos, 0, 'CODIGO')).replace(/\D/g, '');
    await celula(lctos, 0, 'HISTORICO').click();
    await lctos.locator('button[data-acao="actEditarLcto"]').click();
    await page.locator('.abas [role="tab"]', { hasText: `Lançamento ${codigo}` }).waitFor();
    await page.locator('section.vista-tela[data-classe="TVornDMLctoCtb"]').last().waitFor();
  });
}
