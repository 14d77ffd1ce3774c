// End-to-end test of the Open Finance registration wizard against a fake finance service the test starts on
// 127.0.0.1 (the port scripts/test-client.sh configured the program with; the demo registered the office):
// "Cadastro Empresas" lists the demo's establishments, "Vincular Bancos" on the second company's branch
// registers it, offers it the demo's banks and keeps the one ticked, "Solicitar Permissão" sends it, and the consent the
// service then reports shows on the branch's row. Then "Importação" with "Open Finance" on the demo's consented head
// office reads a month of bank transactions from the service, shows its counts, and the bank conference of that
// account and month lists the new lines; a month with a card invoice stores its purchases and the card register
// lists them. "Integrar Contratos" on the same head office stores its new loan
// contract from the service, the contract register lists it and, given an accounting table, its plan is made.
// The banks' register of an establishment takes both demo banks chosen at once in its bank lookup.

import http from 'node:http';
import path from 'node:path';
import { celulaGrade, digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirAssistentePeloMenu, abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, comMenuRelido } from './seguranca.mjs';

// The demo's second company's branch (Ribeirão Preto), not registered by the demo.
const CNPJ_FILIAL = '57.587.199/0002-02';
const CNPJ_FILIAL_DIGITOS = '57587199000202';
// The demo's consented establishment: the second company's head office, consented from January 2026. Its bank
// account is the demo's 9000 plus the company, number 10000 plus the company, digit 1.
const EMPRESA_IMPORTACAO_OF = 2;
const CNPJ_MATRIZ_DIGITOS = '57587199000113';
const CONTA_IMPORTACAO_OF = 9000 + EMPRESA_IMPORTACAO_OF;
const NUMERO_CONTA_OF = `${10000 + EMPRESA_IMPORTACAO_OF}-1`;
// October of the consent's year: a month without the demo's own statement, card or investment lines, so the
// automatic matching after the import touches nothing other tests read.
const ANO_IMPORTACAO_OF = 2026;
const MES_IMPORTACAO_OF = 10;
// A company whose head office has no banks in the demo: the bank register's multiple choice adds them.
const EMPRESA_BANCOS_VARIOS = 3;

// The bank transactions the service answers for the head office's account in the month asked, as its
// transaction request reads them: descriptions no reconciliation history matches, so no entry is made of them.
function transacoesBancariasFalsas(ano) {
  const dia = (d) => `${ano}-${String(MES_IMPORTACAO_OF).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
  return [
    { descricao: 'PIX RECEBIDO CLIENTE BETA', valor: 1250, data: dia(5), tipoTransacao: 1, identificador: 'of-e2e-001' },
    { descricao: 'PAGTO BOLETO ENERGIA', valor: -389.9, data: dia(12), tipoTransacao: 2, identificador: 'of-e2e-002' },
    { descricao: 'TED ENVIADA FORNECEDOR GAMA', valor: -2100.45, data: dia(20), tipoTransacao: 2, identificador: 'of-e2e-003' },
  ];
}

// The bank request's answer: the month's page when the head office asks for the month, nothing otherwise.
function paginaBancariaFalsa(corpo, estado) {
  const pedido = corpo ?? {};
  const inscricao = String(pedido.inscFederalEmpresa ?? '').replace(/\D/g, '');
  const transacoes = (estado.transacoes ?? []).filter((t) => inscricao === CNPJ_MATRIZ_DIGITOS && t.data >= pedido.dataInicial && t.data <= pedido.dataFinal);
  const items = transacoes.length
    ? [{ contaBancaria: { numero: NUMERO_CONTA_OF, proprietario: 'Empresa da demonstração', nome: 'Banco do Brasil (demonstração)', tipo: 'BANK' }, transacoes }]
    : [];
  return { items, hasNextPage: false };
}

// The head office's loans as the service's loans request reads them: a monthly PRICE loan of February of the
// consent's year and an overdraft, which is never stored.
const CONTRATO_EMPRESTIMO_OF = 'OF-E2E-4471';
function emprestimosFalsos(caminho) {
  if (!caminho.endsWith(`/${CNPJ_MATRIZ_DIGITOS}`)) return [];
  const emprestimo = (numero, tipo, parceiro) => ({
    numeroContrato: numero,
    tipo,
    valorContrato: 24000,
    dataContrato: `${ANO_IMPORTACAO_OF}-02-06T00:00:00Z`,
    amortizacaoProgramada: 'PRICE',
    informacaoAdicionalAmortizacaoProgramada: null,
    parcelas: { numeroTotalDeParcelas: 12 },
    dataVencimentoPrimeiraParcela: `${ANO_IMPORTACAO_OF}-03-06`,
    periodicidadeParcela: 'MONTHLY',
    nomeProduto: 'Capital de giro',
    taxasJuros: [{ taxaPreFixada: 0.0149, taxaPosFixada: 0 }],
    taxasContratadas: [],
    identificadorParceiro: parceiro,
    pagamentos: { lancamentos: [] },
  });
  return [{ nomeBanco: 'Banco do Brasil (demonstração)', emprestimos: [emprestimo(CONTRATO_EMPRESTIMO_OF, 'EMPRESTIMO', 'of-e2e-emp-1'), emprestimo('OF-E2E-CHEQUE', 'CHEQUE_ESPECIAL', 'of-e2e-emp-2')] }];
}

// September of the consent's year for the card step: no demo line, and no bank transaction of the fake service.
const MES_CARTAO_OF = 9;
// The head office's card invoice due in the month asked (the month after the import's): two purchases of
// September and the invoice's own payment, which is never recorded.
function faturasFalsas(parametros, estado) {
  const inscricao = String(parametros.get('InscricaoFederal') ?? '').replace(/\D/g, '');
  if (!estado.faturas || inscricao !== CNPJ_MATRIZ_DIGITOS || Number(parametros.get('MesVencimento')) !== MES_CARTAO_OF + 1) return [];
  const dia = (d) => `${ANO_IMPORTACAO_OF}-${String(MES_CARTAO_OF).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
  const compra = (identificador, descricao, valor, data, categoria = 'Shopping') => ({ identificador, descricao, valor, valorMoedaCorrente: valor, moedaCorrente: 'BRL', data, categoria });
  return [
    {
      fatura: { contaBancariaPrincipalNumero: NUMERO_CONTA_OF, contaBancariaNome: 'Banco do Brasil (demonstração)', dataFechamento: dia(28) },
      transacoes: [
        compra('of-e2e-cc-1', 'POSTO RODOVIA COMBUSTIVEL', 312.4, dia(8)),
        compra('of-e2e-cc-2', 'PAPELARIA CENTRAL MATERIAL', 87.15, dia(17)),
        compra('of-e2e-cc-3', 'PAGAMENTO RECEBIDO', -1500, dia(10), 'Credit card payment'),
      ],
    },
  ];
}

function iniciarFinanceiraFalsa(porta, estado) {
  const servidor = http.createServer((pedido, resposta) => {
    let corpo = '';
    pedido.setEncoding('utf8');
    pedido.on('data', (parte) => (corpo += parte));
    pedido.on('end', () => {
      const caminho = new URL(pedido.url, 'http://127.0.0.1').pathname;
      const json = corpo ? JSON.parse(corpo) : null;
      estado.pedidos.push({ metodo: pedido.method, caminho, corpo: json, chave: pedido.headers['x-api-key'] });
      let dados = null;
      if (caminho === '/api/v1/autenticacao/token') dados = { bearerToken: 'e2e-token' };
      else if (caminho === '/api/v1/Conector/Listar') dados = [{ id: 201, name: 'Banco do Brasil (demonstração)' }, { id: 202, name: 'Itaú (demonstração)' }];
      else if (caminho === '/api/v1/Cliente/ListarConexoes')
        dados = estado.conectores.length ? [{ inscricaoFederal: CNPJ_FILIAL_DIGITOS, situacaoConexao: 0, id: 90 }] : [];
      else if (caminho === '/api/v1/conexaobancaria/quem-consentiu')
        dados = estado.conectores.length
          ? [{ inscricaoFederal: CNPJ_FILIAL_DIGITOS, consentimentoValido: true, dataConsentimento: '2026-03-04T10:00:00-03:00', venceuUrlConsentimento: false, conexaoCancelada: false, dataInativacao: null, contas: [{ nome: 'Banco do Brasil', tipo: 'BANK', numero: '0004321' }] }]
          : [];
      else if (caminho === '/api/v2/conexaobancaria/criar-conexao-por-widget') estado.conectores.push(json.conectorId);
      else if (caminho === '/api/v1/transacao/pegar-transacoes') dados = paginaBancariaFalsa(json, estado);
      // No card invoice nor investment in the month.
      else if (caminho === '/api/v1/Fatura/pegar-transacoes-fatura') dados = faturasFalsas(new URL(pedido.url, 'http://127.0.0.1').searchParams, estado);
      else if (caminho.startsWith('/api/v1/Emprestimo/pegar-emprestimos/')) dados = emprestimosFalsos(caminho);
      resposta.writeHead(200, { 'Content-Type': 'application/json; charset=utf-8' });
      resposta.end(JSON.stringify({ success: true, data: dados, messages: [] }));
    });
  });
  return new Promise((pronto) => servidor.listen(porta, '127.0.0.1', () => pronto(servidor)));
}

export function registrarTestesOpenFinance({ teste, verificar, url, senha, fotos }) {
  const porta = Number(process.env.VORN_E2E_PORTA_OPENFINANCE);
  const estado = { pedidos: [], conectores: [], transacoes: [] };
  let servidor = null;
  const iniciar = async () => {
    if (!servidor) servidor = await iniciarFinanceiraFalsa(porta, estado);
  };

  const linhaDoCnpj = async (grade) => {
    const linha = grade.locator('.ag-row[row-index]', { hasText: CNPJ_FILIAL }).first();
    await linha.waitFor({ timeout: 60000 });
    return linha.getAttribute('row-index');
  };
  const executar = async (vista) => {
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = vista.locator('.resultado-editavel').first();
    await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    return grade;
  };

  teste('Open Finance wizard: banks linked to a demo branch, permission asked, the consent shown', async (page) => {
    await iniciar();
    estado.pedidos = [];
    estado.conectores = [];
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const { assistente, passos } = await abrirAssistentePeloMenu(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Configurações'], 'actTVornDPWizardOpenFinanceCadastros');
    verificar(JSON.stringify(passos) === JSON.stringify(['Cadastro Empresas', 'Consulta de Bancos Ativos']), `steps: ${passos}`);
    const vista = assistente.locator('.passo-assistente > section');
    await vista.waitFor();
    let grade = await executar(vista);
    const cabecalhos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(['Razão Social', 'Inscrição Federal', 'E-mail', 'Responsável', 'Status', 'Data Consentimento'].every((c) => cabecalhos.includes(c)), `captions: ${cabecalhos}`);
    verificar(!cabecalhos.some((c) => /^[A-Z_]+$|^Codigo|^Cnpj|^Nome[A-Z]/.test(c)), `no field names: ${cabecalhos}`);
    // The demo's connected head office shows its consent; the branch is not registered.
    verificar((await grade.locator('.ag-row', { hasText: '02/01/2026' }).count()) > 0, 'the demo consent shows');
    let indice = await linhaDoCnpj(grade);
    verificar((await textoCelula(grade, indice, 'StatusCadastro')) === 'Não Cadastrada', `status: ${await textoCelula(grade, indice, 'StatusCadastro')}`);
    await digitarNaCelula(grade, indice, 'email', 'filial.rp@demonstracao.com.br');
    await digitarNaCelula(grade, indice, 'NomeResponsavel', 'Responsável E2E');

    // "Vincular Bancos": the branch is registered and offered every bank; one is ticked and saved.
    await celulaGrade(grade, indice, 'NomeRazao').click();
    await grade.locator('button[data-acao="nActVincularBancos"]').click();
    const vincular = page.locator('section.vista-processo[data-classe="TVornDPOpenFinanceVincularBancos"]').last();
    await vincular.waitFor();
    const bancos = vincular.locator('.resultado-editavel').first();
    // The demo's banks, none sent for the branch yet.
    const bb = bancos.locator('.ag-row[row-index]', { hasText: 'Banco do Brasil (demonstração)' }).first();
    await bb.waitFor({ timeout: 60000 });
    verificar((await bancos.locator('.ag-row', { hasText: 'Itaú (demonstração)' }).count()) > 0, 'both demo banks offered');
    const linhaBanco = await bb.getAttribute('row-index');
    verificar((await textoCelula(bancos, linhaBanco, 'ENVIADO')) === 'Não', 'not sent yet');
    verificar(await bancos.locator('button[data-acao="nActAtualizar"]', { hasText: 'Atualizar Dados' }).isVisible(), 'the bank list refresh is offered');
    await digitarNaCelula(bancos, linhaBanco, 'SELECIONADO', '1');
    const salvo = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/cdsBancos\/save$/.test(r.url()));
    await bancos.locator('button[data-acao="nActSalvarProcesso"]').click();
    verificar((await salvo).status() === 200, 'banks saved');
    await bancos.locator('.texto-progresso', { hasText: 'Alterações salvas.' }).waitFor();
    await page.screenshot({ path: path.join(fotos, 'open-finance-bancos.png') });
    await page.locator('.abas .aba-container').last().locator('.fechar-aba').click();

    // "Solicitar Permissão" on the ticked branch sends the ticked bank.
    grade = await executar(vista);
    indice = await linhaDoCnpj(grade);
    await digitarNaCelula(grade, indice, 'Gravar', '1');
    const enviado = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/cdsEmpresas\/save$/.test(r.url()));
    await grade.locator('button[data-acao="nActEnviar"]').click();
    verificar((await enviado).status() === 200, 'permission asked');
    verificar(JSON.stringify(estado.conectores) === JSON.stringify([201]), `banks sent: ${JSON.stringify(estado.conectores)}`);
    const widget = estado.pedidos.find((p) => p.caminho === '/api/v2/conexaobancaria/criar-conexao-por-widget');
    verificar(widget.corpo.InscricaoFederal === CNPJ_FILIAL_DIGITOS && widget.corpo.Email === 'filial.rp@demonstracao.com.br', `sent: ${JSON.stringify(widget.corpo)}`);

    // The next run reads the consent the service now reports.
    grade = await executar(vista);
    indice = await linhaDoCnpj(grade);
    await page.waitForFunction(
      (i) => document.querySelector(`.resultado-editavel .ag-row[row-index="${i}"] .ag-cell[col-id="DataConsentimento"]`)?.textContent?.trim() === '04/03/2026',
      indice,
    );
    verificar((await textoCelula(grade, indice, 'StatusCadastro')) === 'Cadastrada', `status: ${await textoCelula(grade, indice, 'StatusCadastro')}`);
    verificar(estado.pedidos.every((p) => p.chave && p.chave !== 'e2e-openfinance-chave'), 'the office key, not the installation key, is sent');
    await page.screenshot({ path: path.join(fotos, 'open-finance-consentimento.png') });
  });

  // The head office of the second company and its establishment 1, chosen in the selection dialog.
  async function selecionarMatriz(page) {
    await page.getByRole('button', { name: 'Alterar seleção…' }).click();
    const dialogo = page.getByRole('dialog');
    await dialogo.locator('#sel-empresa').selectOption(String(EMPRESA_IMPORTACAO_OF));
    const estab = dialogo.locator('#sel-estab');
    await estab.locator('option[value="1"]').waitFor({ state: 'attached' });
    await estab.selectOption('1');
    await page.evaluate(() => document.querySelector('[role="menubar"]').setAttribute('data-antigo', ''));
    await dialogo.getByRole('button', { name: 'OK' }).click();
    await page.locator('[role="menubar"]:not([data-antigo])').waitFor();
    const resumo = page.locator('#resumo-selecao', { hasText: `Empresa: ${EMPRESA_IMPORTACAO_OF} - ` });
    await resumo.waitFor();
  }

  teste('Open Finance month import: the bank transactions of the consented head office, their counts, then its conference lists them', async (page) => {
    await iniciar();
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    await selecionarMatriz(page);
    const ano = ANO_IMPORTACAO_OF;
    estado.transacoes = transacoesBancariasFalsas(ano);
    estado.pedidos = [];
    const mes = String(MES_IMPORTACAO_OF).padStart(2, '0');
    const ultimo = new Date(ano, MES_IMPORTACAO_OF, 0).getDate();

    const classe = 'TVornDPConciliacaoBancariaManual';
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Importação'], `act${classe}`);
    const vista = page.locator(`section.vista-processo[data-classe="${classe}"]`).last();
    await vista.waitFor();
    await vista.locator('[data-param="pTipoLocal"]').selectOption({ label: 'Open Finance' });
    // The panel's rules answer the change (the file items disabled) before the dates are typed.
    await vista.locator('[aria-busy="true"]').waitFor({ state: 'detached' });
    await vista.locator('[data-param="pDataInicial"]').fill(`01/${mes}/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`${ultimo}/${mes}/${ano}`);
    await vista.getByRole('button', { name: 'Executar' }).click();

    // The run's counts: the three transactions stored on the account, none there before.
    const arvore = vista.locator('[role="tree"]');
    await arvore.locator('text=Quantidade de lançamentos bancários importados: 3').first().waitFor({ timeout: 60000 });
    const texto = (await arvore.textContent()) ?? '';
    verificar(texto.includes('Arquivo Open Finance Bancário'), `the bank run is named: ${texto}`);
    verificar(!texto.includes('ignorados, existentes'), `nothing was there before: ${texto}`);
    verificar(texto.includes('não conciliados: 3') && !texto.includes('contábeis gerados'), `the new lines wait in the conference, no entry made: ${texto}`);
    verificar(!/Houve problema|SQL|Exception|TVorn/.test(texto), `no failure nor internal text: ${texto}`);
    const pedido = estado.pedidos.find((p) => p.caminho === '/api/v1/transacao/pegar-transacoes');
    verificar(
      pedido && pedido.corpo.dataInicial === `${ano}-${mes}-01` && pedido.corpo.dataFinal === `${ano}-${mes}-${ultimo}` && String(pedido.corpo.inscFederalEmpresa).replace(/\D/g, '') === CNPJ_MATRIZ_DIGITOS,
      `the month and the head office asked: ${JSON.stringify(pedido?.corpo)}`,
    );
    await page.screenshot({ path: path.join(fotos, 'open-finance-importacao.png') });

    // The bank conference of the account over that month lists the lines with captions and pt-BR values.
    const classeConferencia = 'TVornDPConferenciaExtratoBancaria';
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Conferência'], `act${classeConferencia}`);
    const conferencia = page.locator(`section.vista-processo[data-classe="${classeConferencia}"]`).last();
    await conferencia.waitFor();
    await conferencia.locator('[data-param="pCodigoContaBancaria"]').fill(String(CONTA_IMPORTACAO_OF));
    await conferencia.locator('[data-param="pDataInicial"]').fill(`01/${mes}/${ano}`);
    await conferencia.locator('[data-param="pDataFinal"]').fill(`${ultimo}/${mes}/${ano}`);
    await conferencia.getByRole('button', { name: 'Executar' }).click();
    const extrato = conferencia.locator('.bloco-resultado[data-resultado="CdsExtrato"] .resultado-editavel');
    for (const { descricao, dia, valor } of [
      { descricao: 'PIX RECEBIDO CLIENTE BETA', dia: '05', valor: '1.250,00' },
      { descricao: 'PAGTO BOLETO ENERGIA', dia: '12', valor: '389,90' },
      { descricao: 'TED ENVIADA FORNECEDOR GAMA', dia: '20', valor: '2.100,45' },
    ]) {
      const celula = extrato.locator('.ag-cell[col-id="DESCRICAOBANCARIA"]', { hasText: descricao }).first();
      await celula.waitFor({ timeout: 60000 });
      const indice = await celula.locator('xpath=ancestor::*[@row-index][1]').getAttribute('row-index');
      const data = await textoCelula(extrato, indice, 'DATA');
      const quantia = await textoCelula(extrato, indice, 'VALOR');
      verificar(data === `${dia}/${mes}/${ano}`, `${descricao}: the date ${data}`);
      verificar(quantia.replace(/[-()\s]/g, '') === valor, `${descricao}: the amount ${quantia}`);
    }
    const cabecalhos = (await extrato.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim()).filter(Boolean);
    verificar(cabecalhos.includes('Valor') && !cabecalhos.some((c) => /^[A-Z_]{4,}$/.test(c)), `captions, not field names: ${cabecalhos}`);
    await page.screenshot({ path: path.join(fotos, 'open-finance-conferencia.png') });
  });

  teste('Open Finance month import: the head office\'s card invoice of September, its purchases stored and the card register lists them', async (page) => {
    await iniciar();
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 2000 });
    await selecionarMatriz(page);
    estado.faturas = true;
    const ano = ANO_IMPORTACAO_OF;
    const mes = String(MES_CARTAO_OF).padStart(2, '0');
    const classe = 'TVornDPConciliacaoBancariaManual';
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Importação'], `act${classe}`);
    const vista = page.locator(`section.vista-processo[data-classe="${classe}"]`).last();
    await vista.waitFor();
    await vista.locator('[data-param="pTipoLocal"]').selectOption({ label: 'Open Finance' });
    await vista.locator('[aria-busy="true"]').waitFor({ state: 'detached' });
    await vista.locator('[data-param="pDataInicial"]').fill(`01/${mes}/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`30/${mes}/${ano}`);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const arvore = vista.locator('[role="tree"]');
    await arvore.locator('text=Quantidade de lançamentos de Extrato Cartão importados: 2').first().waitFor({ timeout: 60000 });
    const texto = (await arvore.textContent()) ?? '';
    verificar(texto.includes('Importação dos lançamentos de Cartão de Crédito concluído!'), `the card run ends: ${texto}`);
    verificar(!/Houve problema|SQL|Exception|TVorn/.test(texto), `no failure nor internal text: ${texto}`);
    await page.screenshot({ path: path.join(fotos, 'open-finance-cartao-importacao.png') });

    // The card register: both purchases on their dates with their amounts, the invoice's payment absent.
    const registro = 'TVornDMOpenFinanceConcCartaoLcto';
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Facilitadores'], `act${registro}`);
    const tela = page.locator(`section.vista-tela[data-classe="${registro}"]`).last();
    await tela.waitFor();
    const grade = tela.locator('.grade-tela');
    for (const { descricao, dia, valor } of [
      { descricao: 'POSTO RODOVIA COMBUSTIVEL', dia: '08', valor: '312,40' },
      { descricao: 'PAPELARIA CENTRAL MATERIAL', dia: '17', valor: '87,15' },
    ]) {
      const linha = grade.locator('.ag-row[row-index]', { hasText: descricao }).first();
      await linha.waitFor({ timeout: 60000 });
      const textoLinha = (await linha.textContent()) ?? '';
      verificar(textoLinha.includes(`${dia}/${mes}/${ano}`) && textoLinha.includes(valor), `${descricao}: ${textoLinha}`);
    }
    verificar((await grade.locator('.ag-row', { hasText: 'PAGAMENTO RECEBIDO' }).count()) === 0, 'the invoice payment is not recorded');
    await page.screenshot({ path: path.join(fotos, 'open-finance-cartao-registro.png') });
    estado.faturas = false;
  });

  teste('Open Finance loans: the consented head office\'s contracts read from the service, the new monthly one stored, listed in its register and its plan made', async (page) => {
    await iniciar();
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await selecionarMatriz(page);
    estado.pedidos = [];
    const ano = ANO_IMPORTACAO_OF;
    const classe = 'TVornDPEmprestimosContratoOpenFinance';
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Empréstimos e Financiamentos'], `act${classe}`);
    const vista = page.locator(`section.vista-processo[data-classe="${classe}"]`).last();
    await vista.waitFor();
    // Company and branch come from the selection.
    verificar((await vista.locator('[data-param="pCodigoEmpresa"]').inputValue()) === String(EMPRESA_IMPORTACAO_OF), 'the selected company');
    await vista.locator('[data-param="pDataInicial"]').fill(`01/02/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`28/02/${ano}`);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const arvore = vista.locator('[role="tree"]');
    await arvore.locator('text=Foram importados: 1 novos Acordos').first().waitFor({ timeout: 60000 });
    const texto = (await arvore.textContent()) ?? '';
    verificar(texto.includes('Acordos Open Finance Emprestimos') && !texto.includes('OF-E2E-CHEQUE'), `the overdraft passed over: ${texto}`);
    verificar(!/Houve problema|SQL|Exception|TVorn/.test(texto), `no failure nor internal text: ${texto}`);
    verificar(estado.pedidos.some((p) => p.metodo === 'GET' && p.caminho === `/api/v1/Emprestimo/pegar-emprestimos/${CNPJ_MATRIZ_DIGITOS}`), 'the head office\'s loans asked');
    await page.screenshot({ path: path.join(fotos, 'open-finance-emprestimos.png') });

    // The contract register of the head office lists it, marked as coming from Open Finance.
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Empréstimos e Financiamentos', 'Cadastros'], 'actTVornDMAcordoEmprestimo');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMAcordoEmprestimo"]').last();
    await tela.waitFor();
    const linha = tela.locator('.grade-tela .ag-row[row-index]', { hasText: CONTRATO_EMPRESTIMO_OF }).first();
    await linha.waitFor({ timeout: 60000 });
    await linha.click();
    await page.waitForFunction(
      (numero) => document.querySelector('section[data-classe="TVornDMAcordoEmprestimo"] [data-campo="NUMEROCONTRATO"] input')?.value === numero,
      CONTRATO_EMPRESTIMO_OF,
    );
    const origem = tela.locator('[data-campo="ORIGEM"]');
    const textoOrigem = (await origem.locator('select').count()) ? await origem.locator('select option:checked').textContent() : await origem.locator('input').inputValue();
    verificar((textoOrigem ?? '').trim() === 'Open Finance', `origin: ${textoOrigem}`);
    verificar((await tela.locator('[data-campo="NOMEBANCO"] input').inputValue()) === 'BANCO DO BRASIL (DEM', 'the bank cut to 20 characters, in upper case');
    const codigo = await tela.locator('[data-campo="CODIGOACORDO"] input').inputValue();
    await page.screenshot({ path: path.join(fotos, 'open-finance-emprestimo-contrato.png') });

    // The import leaves the accounting table to the user: the standard one created for the company and given to
    // the contract, then its plan made in "Parcelas".
    const criar = 'TVornDPCriarTabelaContabilPadrao';
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Empréstimos e Financiamentos'], `act${criar}`);
    const processoTabela = page.locator(`section.vista-processo[data-classe="${criar}"]`).last();
    await processoTabela.waitFor();
    await processoTabela.getByRole('button', { name: 'Executar' }).click();
    const dialogo = page.getByRole('dialog');
    await dialogo.getByText(/Tabela Contábil \d+ criada com Sucesso!/).waitFor({ timeout: 60000 });
    const tabela = /Tabela Contábil (\d+) criada/.exec((await dialogo.textContent()) ?? '')[1];
    await dialogo.getByRole('button', { name: 'Ok' }).click();
    await page.locator('.abas .aba-container', { hasText: 'Acordo Contratual' }).first().click();
    await tela.waitFor();
    await tela.locator('.grade-tela .ag-row[row-index]', { hasText: CONTRATO_EMPRESTIMO_OF }).first().click();
    await tela.getByRole('button', { name: 'Alterar', exact: true }).click();
    const campoTabela = tela.locator('[data-campo="CODIGOTABCTBFIS"] input');
    await page.waitForFunction(() => !document.querySelector('section[data-classe="TVornDMAcordoEmprestimo"] [data-campo="CODIGOTABCTBFIS"] input')?.disabled);
    await campoTabela.fill(tabela);
    await campoTabela.press('Tab');
    // A save makes the main window read its menu again.
    await comMenuRelido(page, async () => {
      await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
      await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    });

    const parcelas = 'TVornDPGerarParcelasFinanciamento';
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Empréstimos e Financiamentos'], `act${parcelas}`);
    const vistaParcelas = page.locator(`section.vista-processo[data-classe="${parcelas}"]`).last();
    await vistaParcelas.waitFor();
    const acordo = vistaParcelas.locator('[data-param="pCodigoAcordo"]');
    await acordo.fill(codigo);
    await acordo.press('Tab');
    await vistaParcelas.getByRole('button', { name: 'Executar' }).click();
    const plano = vistaParcelas.locator('.resultado-editavel');
    await plano.locator('.ag-row[row-index="12"]').waitFor({ timeout: 60000 });
    verificar((await plano.locator('.ag-row[row-index]').count()) === 13, 'the contract row and twelve installments');
    verificar((await textoCelula(plano, 1, 'DATAVENCIMENTO')) === `06/03/${ano}`, `first due date: ${await textoCelula(plano, 1, 'DATAVENCIMENTO')}`);
    await page.screenshot({ path: path.join(fotos, 'open-finance-emprestimo-plano.png') });
  });

  // The banks of an establishment's register: on a new row, both demo banks ticked in the bank lookup at once
  // make one row each, with the company and establishment typed once.
  teste('Open Finance bank register: two banks chosen at once for an establishment, one row each', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await page.evaluate((h) => (location.hash = h), '#abrir=actTVornDMOpenFinanceCadastroEmpBco');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMOpenFinanceCadastroEmpBco"]').first();
    await tela.waitFor();
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('[data-campo="BANCOPLUGGY"] input')?.disabled);
    const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`).first();
    for (const [nome, valor] of [
      ['CODIGOEMPRESA', String(EMPRESA_BANCOS_VARIOS)],
      ['CODIGOESTAB', '1'],
    ]) {
      await campo(nome).fill(valor);
      await campo(nome).press('Tab');
    }
    await tela.locator('[data-campo="BANCOPLUGGY"] .botao-consulta').first().click();
    const dialogo = page.getByRole('dialog');
    const linhas = dialogo.locator('table.tabela-consulta tbody tr');
    await linhas.first().waitFor();
    verificar((await dialogo.locator('.dica-consulta').count()) === 1, 'the lookup says several may be ticked');
    for (const banco of ['Banco do Brasil (demonstração)', 'Itaú (demonstração)']) {
      const linha = linhas.filter({ hasText: banco }).first();
      await linha.click();
      verificar((await linha.getAttribute('aria-checked')) === 'true', `${banco} ticked`);
    }
    await page.screenshot({ path: path.join(fotos, 'open-finance-bancos-varios.png') });
    await dialogo.getByRole('button', { name: 'OK', exact: true }).click();
    await dialogo.waitFor({ state: 'detached' });
    await tela.locator('.aviso-tela, [role="status"]', { hasText: '2 registros incluídos' }).first().waitFor({ timeout: 30000 });
    // Both rows stored, as the register reads them.
    const bancos = await page.evaluate(async (empresa) => {
      const r = await fetch(`/api/screens/TVornDMOpenFinanceCadastroEmpBco/rows?CODIGOEMPRESA=${empresa}&CODIGOESTAB=1`, { headers: { Accept: 'application/json' } });
      const j = await r.json();
      const nomes = (j.campos ?? []).map((c) => c.nome ?? c);
      return (j.linhas ?? []).map((l) => Number(Array.isArray(l) ? l[nomes.indexOf('BANCOPLUGGY')] : l.BANCOPLUGGY)).sort();
    }, EMPRESA_BANCOS_VARIOS);
    verificar(JSON.stringify(bancos) === JSON.stringify([201, 202]), `the establishment's banks: ${JSON.stringify(bancos)}`);
  });

  return async () => {
    if (servidor) await new Promise((r) => servidor.close(r));
  };
}
