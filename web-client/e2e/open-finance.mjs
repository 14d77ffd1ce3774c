// End-to-end test of the Open Finance registration wizard against a fake finance service the test starts on
// 127.0.0.1 (the port scripts/test-client.sh configured the program with; the demo registered the office):
// "Cadastro Empresas" lists the demo's establishments, "Vincular Bancos" on the second company's branch
// registers it, offers it the demo's banks and keeps the one ticked, "Solicitar Permissão" sends it, and the consent the
// service then reports shows on the branch's row.

import http from 'node:http';
import path from 'node:path';
import { celulaGrade, digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu } from './seguranca.mjs';

// The demo's second company's branch (Ribeirão Preto), not registered by the demo.
const CNPJ_FILIAL = '57.587.199/0002-02';
const CNPJ_FILIAL_DIGITOS = '57587199000202';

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
      resposta.writeHead(200, { 'Content-Type': 'application/json; charset=utf-8' });
      resposta.end(JSON.stringify({ success: true, data: dados, messages: [] }));
    });
  });
  return new Promise((pronto) => servidor.listen(porta, '127.0.0.1', () => pronto(servidor)));
}

export function registrarTestesOpenFinance({ teste, verificar, url, senha, fotos }) {
  const porta = Number(process.env.VORN_E2E_PORTA_OPENFINANCE);
  const estado = { pedidos: [], conectores: [] };
  let servidor = null;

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
    if (!servidor) servidor = await iniciarFinanceiraFalsa(porta, estado);
    estado.pedidos = [];
    estado.conectores = [];
    await page.setViewportSize({ width: 1600, height: 1000 });
    await abrirJanelaPrincipal(page, url, senha);
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Configurações'], 'actTVornDPWizardOpenFinanceCadastros');
    const assistente = page.locator('section.vista-assistente').last();
    await assistente.waitFor();
    const passos = (await assistente.locator('.passos-assistente li').allTextContents()).map((c) => c.trim());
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

  return async () => {
    if (servidor) await new Promise((r) => servidor.close(r));
  };
}
