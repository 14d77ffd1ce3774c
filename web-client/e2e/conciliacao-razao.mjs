// End-to-end tests of the ledger-side reconciliation on the demo's company 1, in January, the month of the
// demo's customer invoices: the entry reconciliation of the bank account (two entries ticked, their totals,
// saved, read again, one unticked) and the customer reconciliation with its statement of what stays open.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA_RAZAO = 1;
const CONTA_BANCO_RAZAO = '9'; // 1.1.1.02.001 Banco do Brasil S.A., the demo's bank account
const CONTA_CLIENTES_RAZAO = '25'; // 1.1.2.01.001 Clientes Diversos
const CLASSE_LCTOS = 'TVornDPConciliarLctoCtb';
const CLASSE_CLIENTES = 'TVornDPConcilClienteFornec';

export function registrarTestesConciliacaoRazao({ teste, verificar, url, senha, fotos }) {
  const celula = (grade, linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`).first();
  const texto = async (grade, linha, campo) => (await celula(grade, linha, campo).textContent()).trim();
  const linhas = async (grade) =>
    grade.evaluate((g) => new Set([...g.querySelectorAll('.ag-row[row-index]')].map((r) => r.getAttribute('row-index'))).size);
  const coluna = async (grade, campo) => {
    const valores = [];
    const total = await linhas(grade);
    for (let i = 0; i < total; i += 1) valores.push(await texto(grade, i, campo));
    return valores;
  };
  const cabecalhos = async (grade) => (await grade.locator('.ag-header-cell .ag-header-cell-text').allTextContents()).map((t) => t.trim()).filter(Boolean);
  const numero = (t) => Number(t.replace(/\./g, '').replace(',', '.').replace(/^\((.*)\)$/, '-$1'));
  const moeda = (v) => v.toLocaleString('pt-BR', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
  const esperarCartao = async (grade, nome, valor) =>
    grade.locator(`.cartao-resultado[data-cartao="${nome}"] .valor-cartao`, { hasText: new RegExp(`^\\s*${valor.replace(/[.()]/g, '\\$&')}\\s*$`) }).waitFor();
  const esperarCelula = (grade, linha, campo, valor) =>
    grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`, { hasText: new RegExp(`^\\s*${valor}\\s*$`) }).first().waitFor();
  // The status of a grid's save or action, sent by its button.
  const enviar = async (page, grade, acao) => {
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSet\/save$/.test(r.url()) && r.status() !== 409);
    await grade.locator(`button[data-acao="${acao}"]`).click();
    return (await resposta).status();
  };
  // The mark of a line picked among its captions in the cell's list.
  const marcar = async (grade, linha, caption) => {
    await celula(grade, linha, 'Conciliar').dblclick();
    const editor = grade.locator('.ag-cell-inline-editing .ag-picker-field-wrapper');
    const lista = grade.page().locator('.ag-select-list');
    if (!(await lista.isVisible())) await editor.click();
    await lista.locator('.ag-select-list-item', { hasText: new RegExp(`^\\s*${caption}\\s*$`) }).click();
    // Leaving the cell ends its editing; the grid keeps the mark for the next action.
    await celula(grade, linha, 'DataLctoCtb').click();
    await grade.locator('.ag-cell-inline-editing').waitFor({ state: 'detached' });
    await esperarCelula(grade, linha, 'Conciliar', caption);
  };

  // The process opened through its menu entry on company 1, its panel on January of the selected year.
  async function abrirProcesso(page, classe) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const ano = await selecionarEmpresa(page, EMPRESA_RAZAO);
    await abrirPeloCaminhoDoMenu(page, 'Movimentos', [], `act${classe}`);
    const vista = page.locator(`section.vista-processo[data-classe="${classe}"]`);
    await vista.waitFor();
    await vista.locator('[data-param="pDataInicial"]').fill(`01/01/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`31/01/${ano}`);
    return vista;
  }

  // A run of the entry reconciliation; its grid once the first row is drawn.
  async function executarLctos(vista) {
    const grade = vista.locator('.bloco-resultado[data-resultado="nClientDataSet"] .resultado-editavel');
    await vista.evaluate((v) => v.querySelector('.bloco-resultado[data-resultado="nClientDataSet"]')?.setAttribute('data-antigo', ''));
    await vista.getByRole('button', { name: 'Executar' }).click();
    const nova = vista.locator('.bloco-resultado[data-resultado="nClientDataSet"]:not([data-antigo]) .resultado-editavel');
    await nova.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    return grade;
  }

  // The entry reconciliation of an account with the sides already reconciled listed too.
  async function abrirConciliacaoLctos(page, conta) {
    const vista = await abrirProcesso(page, CLASSE_LCTOS);
    await vista.locator('[data-param="pContaCtb"]').fill(conta);
    await vista.locator('[data-param="pExibirConcNormal"]').check();
    return { vista, grade: await executarLctos(vista) };
  }

  teste('the entry reconciliation screen for the demo bank account: two entries ticked, totals seen, saved, read again, one unticked', async (page) => {
    const { vista, grade: primeira } = await abrirConciliacaoLctos(page, CONTA_BANCO_RAZAO);
    let grade = primeira;
    // The header row may still be drawing its cells: read it once the last caption checked is there.
    await grade.locator('.ag-header-cell .ag-header-cell-text', { hasText: /^\s*Saldo\s*$/ }).first().waitFor();
    const captions = await cabecalhos(grade);
    for (const c of ['Conciliar', 'Data Lançamento Contábil', 'Sequência', 'Conta Contábil', 'Débito', 'Crédito', 'Histórico', 'Saldo'])
      verificar(captions.includes(c), `column "${c}" in ${captions}`);
    verificar(!captions.some((c) => /^[A-Za-z]+[A-Z][a-z]+|^[A-Z_]{4,}$/.test(c)), `no field names as captions: ${captions}`);
    const cartao = async (nome) => numero((await grade.locator(`.cartao-resultado[data-cartao="${nome}"] .valor-cartao`).textContent()).trim());
    const [contadas, debitadas, creditadas] = [await cartao('Widget2'), await cartao('Widget3'), await cartao('Widget4')];

    // Two open sides ticked: the cards count them and add their amounts once.
    const abertas = (await coluna(grade, 'Conciliar')).flatMap((m, i) => (m === 'Não' ? [i] : []));
    verificar(abertas.length >= 2, `two open sides on the bank account: ${abertas}`);
    const escolhidas = abertas.slice(0, 2);
    const chaves = [];
    let debitos = debitadas;
    let creditos = creditadas;
    for (const i of escolhidas) {
      chaves.push(await texto(grade, i, 'ChaveLctoCtb'));
      debitos += numero((await texto(grade, i, 'Debito')) || '0');
      creditos += numero((await texto(grade, i, 'Credito')) || '0');
      await marcar(grade, i, 'Sim');
    }
    verificar((await enviar(page, grade, 'actTotalizar')) === 200, 'totalled');
    await esperarCartao(grade, 'Widget2', String(contadas + 2));
    await esperarCartao(grade, 'Widget3', moeda(debitos));
    await esperarCartao(grade, 'Widget4', moeda(creditos));
    await esperarCartao(grade, 'Widget5', moeda(debitos - creditos));
    await page.screenshot({ path: path.join(fotos, 'conciliacao-lctos-marcados.png') });

    // Saved: the selection is read again with both sides reconciled.
    verificar((await enviar(page, grade, 'nActAplicarAlteracoes')) === 200, 'saved');
    await esperarCartao(grade, 'Widget2', String(contadas + 2));
    for (const i of escolhidas) await esperarCelula(grade, i, 'Conciliar', 'Sim');

    // A new run reads them from the database.
    grade = await executarLctos(vista);
    await esperarCartao(grade, 'Widget2', String(contadas + 2));
    for (const [n, i] of escolhidas.entries()) {
      verificar((await texto(grade, i, 'ChaveLctoCtb')) === chaves[n], `row ${i} is entry ${chaves[n]}`);
      verificar((await texto(grade, i, 'Conciliar')) === 'Sim', `entry ${chaves[n]} reconciled after a new run`);
    }

    // One unticked and saved: the other stays reconciled, also after a new run.
    await marcar(grade, escolhidas[1], 'Não');
    verificar((await enviar(page, grade, 'nActAplicarAlteracoes')) === 200, 'unticked and saved');
    await esperarCartao(grade, 'Widget2', String(contadas + 1));
    grade = await executarLctos(vista);
    await esperarCartao(grade, 'Widget2', String(contadas + 1));
    verificar((await texto(grade, escolhidas[0], 'Conciliar')) === 'Sim', 'the first stays reconciled');
    verificar((await texto(grade, escolhidas[1], 'Conciliar')) === 'Não', 'the second is open again');
    await esperarCartao(grade, 'Widget3', moeda(debitadas + numero((await texto(grade, escolhidas[0], 'Debito')) || '0')));
    await page.screenshot({ path: path.join(fotos, 'conciliacao-lctos-desmarcado.png') });
  });

  teste('the client reconciliation of the demo clients with its statement', async (page) => {
    const vista = await abrirProcesso(page, CLASSE_CLIENTES);
    await vista.locator('[data-param="pGrupo"] label', { hasText: 'Cliente' }).locator('input[type="checkbox"]').check();
    await vista.getByRole('button', { name: 'Executar' }).click();

    // The invoice 4711 and its receipt close; the invoice 4712 stays open in the statement.
    const mensagens = vista.getByRole('tree', { name: 'Mensagens do processo' });
    await mensagens.getByText(/Foram Conciliados [1-9]\d* Lançamentos !/).waitFor({ timeout: 60000 });
    const extrato = vista.locator('.bloco-resultado[data-resultado="cdsConciliacao"]');
    await extrato.locator('.ag-row[row-index="0"]').first().waitFor();
    await page.screenshot({ path: path.join(fotos, 'conciliacao-clientes.png') });
    const captions = await cabecalhos(extrato);
    verificar(JSON.stringify(captions) === JSON.stringify(['Conta', 'Descrição (Conta)', 'Data', 'Sequência', 'Histórico', 'Débito', 'Crédito', 'Saldo']), `statement columns: ${captions}`);
    const historicos = await coluna(extrato, 'HISTORICO');
    verificar(!historicos.some((h) => h.includes('4711')), `4711 closed: ${historicos}`);
    const aberta = historicos.findIndex((h) => h.includes('4712'));
    verificar(aberta >= 0, `4712 open: ${historicos}`);
    verificar((await texto(extrato, aberta, 'DEBITO')) === '2.300,00', 'the open invoice\'s amount');
    verificar((await texto(extrato, aberta, 'CONTACTB')) === CONTA_CLIENTES_RAZAO, 'on the customers\' account');
    // Balances in pt-BR with their side: the previous one, then the running one over the account's rows.
    const saldos = await coluna(extrato, 'SALDO');
    const anterior = historicos.indexOf('Saldo Anterior');
    verificar(anterior >= 0 && anterior < aberta, `previous balance row: ${historicos}`);
    verificar(saldos.slice(anterior).every((s) => /^\d{1,3}(\.\d{3})*,\d{2}[DC]$/.test(s)), `balances: ${saldos}`);
    const comLado = (s) => numero(s.slice(0, -1)) * (s.endsWith('C') ? -1 : 1);
    for (let i = anterior + 1; i < saldos.length; i += 1) {
      const movimento = numero((await texto(extrato, i, 'DEBITO')) || '0') - numero((await texto(extrato, i, 'CREDITO')) || '0');
      verificar(Math.abs(comLado(saldos[i - 1]) + movimento - comLado(saldos[i])) < 0.005, `running balance at row ${i}: ${saldos}`);
    }

    // The closed pair is reconciled on the customers' account; the open invoice is not.
    const ano = (await vista.locator('[data-param="pDataFinal"]').inputValue()).slice(-4);
    await abrirPeloCaminhoDoMenu(page, 'Movimentos', [], `act${CLASSE_LCTOS}`);
    const lctos = page.locator(`section.vista-processo[data-classe="${CLASSE_LCTOS}"]`);
    await lctos.waitFor();
    await lctos.locator('[data-param="pDataInicial"]').fill(`01/01/${ano}`);
    await lctos.locator('[data-param="pDataFinal"]').fill(`31/01/${ano}`);
    await lctos.locator('[data-param="pContaCtb"]').fill(CONTA_CLIENTES_RAZAO);
    await lctos.locator('[data-param="pExibirConcNormal"]').check();
    const grade = await executarLctos(lctos);
    const complementos = await coluna(grade, 'HistoricoFormat');
    const marcas = await coluna(grade, 'Conciliar');
    const marcaDe = (trecho) => complementos.flatMap((h, i) => (h.includes(trecho) ? [marcas[i]] : []));
    verificar(JSON.stringify(marcaDe('NF 4711')) === '["Sim"]', `invoice 4711: ${marcaDe('NF 4711')}`);
    verificar(JSON.stringify(marcaDe('REC 4711')) === '["Sim"]', `receipt 4711: ${marcaDe('REC 4711')}`);
    verificar(JSON.stringify(marcaDe('NF 4712')) === '["Não"]', `invoice 4712: ${marcaDe('NF 4712')}`);
  });
}
