// End-to-end test of the card-receivables credentialing against a fake platform the test starts on 127.0.0.1
// (the port scripts/test-client.sh configured the program with): the wizard's "Credenciamento de Empresas"
// sends the demo's second company's branch and shows the registration code the platform gave it; then
// "Relacionamento Vendas" keeps a row for all brands of an acquirer.

import path from 'node:path';
import { digitarNaCelula, textoCelula } from './grades.mjs';
import { plataformaCartoes } from './plataforma-cartoes.mjs';
import { abrirAssistentePeloMenu, abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

// The demo's second company's branch (Ribeirão Preto), not credentialed by the demo.
const CNPJ_FILIAL = '57.587.199/0002-02';
const CNPJ_FILIAL_DIGITOS = '57587199000202';
const CODIGO_PLATAFORMA = 4567;
const EMPRESA = 2;

export function registrarTestesCredenciamentoCartoes({ teste, verificar, url, senha, fotos }) {
  // The branch's status on the platform (not registered yet) and the order that registers it.
  const rotas = {
    [`GET /api/establishment/${CNPJ_FILIAL_DIGITOS}/status`]: () => ({ dados: { equalsClientId: null } }),
    'POST /api/sales-order': () => ({ status: 201, dados: { credenciamentoId: CODIGO_PLATAFORMA } }),
  };

  const linhaDoCnpj = async (grade) => {
    const linha = grade.locator('.ag-row[row-index]', { hasText: CNPJ_FILIAL }).first();
    await linha.waitFor({ timeout: 60000 });
    return linha.getAttribute('row-index');
  };
  const semNomesDeCampo = (textos) => !textos.some((c) => /^[A-Z_]{4,}$|^Codigo|^Cnpj|^Nome[A-Z]|^email|^Gravar$/.test(c));

  teste('card platform: a demo branch credentialed up to its code, then a sales row for all brands', async (page) => {
    const estado = await plataformaCartoes(rotas);
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const { assistente, passos } = await abrirAssistentePeloMenu(page, 'Áreas de Trabalho', ['Conciliação de Cartão', 'Cadastros'], 'actTVornDPWizardCredenciamentoEquals');
    verificar(JSON.stringify(passos) === JSON.stringify(['Credenciamento de Empresas', 'Consulta Adquirentes']), `steps: ${passos}`);
    const vista = assistente.locator('.passo-assistente > section');
    await vista.waitFor();
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = vista.locator('.resultado-editavel').first();
    let indice = await linhaDoCnpj(grade);
    const cabecalhos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim()).filter((c) => c);
    verificar(['Razão Social', 'Inscrição Federal', 'Contador Responsável', 'Status Credenciamento'].every((c) => cabecalhos.includes(c)), `captions: ${cabecalhos}`);
    verificar(semNomesDeCampo(cabecalhos), `no field names: ${cabecalhos}`);
    verificar((await textoCelula(grade, indice, 'Status')) === 'NÃO CADASTRADO', `status: ${await textoCelula(grade, indice, 'Status')}`);

    await digitarNaCelula(grade, indice, 'NomeCont', 'Contadora E2E');
    await digitarNaCelula(grade, indice, 'email', 'contadora@demonstracao.com.br');
    await digitarNaCelula(grade, indice, 'emailestab', 'filial.rp@demonstracao.com.br');
    await digitarNaCelula(grade, indice, 'Gravar', '1');
    await grade.locator('button[data-acao="nActEnviar"]').click();
    const dialogo = page.getByRole('dialog');
    await dialogo.getByText('Deseja Confirmar ?').waitFor();
    await dialogo.getByRole('button', { name: 'Sim' }).click();
    // The grid is read again: the branch shows the code the platform gave it.
    await page.waitForFunction(
      (cnpj) =>
        [...document.querySelectorAll('section.vista-assistente .resultado-editavel .ag-row[row-index]')].some(
          (r) => r.textContent.includes(cnpj) && r.querySelector('.ag-cell[col-id="Status"]')?.textContent?.trim() === 'CADASTRADO',
        ),
      CNPJ_FILIAL,
      { timeout: 60000 },
    );
    indice = await linhaDoCnpj(grade);
    const codigo = await textoCelula(grade, indice, 'CodigoEquals');
    verificar(codigo.replace(/\./g, '') === String(CODIGO_PLATAFORMA), `registration code: ${codigo}`);
    const pedido = estado.pedidos.find((p) => p.caminho === '/api/sales-order');
    verificar(pedido && pedido.autorizacao === 'Bearer e2e-token-cartoes', 'the sales order is sent with the token');
    verificar(JSON.parse(pedido.corpo).documentNumber === CNPJ_FILIAL_DIGITOS, `sent: ${pedido?.corpo}`);
    verificar(estado.pedidos.some((p) => p.caminho === '/webhook/e2e-webhook-registro'), 'the registration webhook is called');
    await page.screenshot({ path: path.join(fotos, 'credenciamento-cartoes.png') });

    // "Relacionamento Vendas" of the company: one acquirer for all brands (brand 0).
    await selecionarEmpresa(page, EMPRESA);
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Conciliação de Cartão', 'Configurações'], 'actTVornDMCFGVendasEquals');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMCFGVendasEquals"]').last();
    await tela.waitFor();
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`).first();
    await page.waitForFunction(() => !document.querySelector('section.vista-tela[data-classe="TVornDMCFGVendasEquals"] [data-campo="CODIGOOPERADORA"] input')?.disabled);
    await campo('CODIGOOPERADORA').fill('17');
    await campo('CODIGOOPERADORA').press('Tab');
    await campo('CODIGOBANDEIRA').fill('0');
    await campo('CODIGOBANDEIRA').press('Tab');
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    // The grid shows the saved row: Stone for all brands.
    await tela.locator('.grade-tela:not([aria-busy])').first().waitFor();
    const linhaSalva = tela.locator('.grade-tela .ag-row[row-index]', { has: page.locator('.ag-cell[col-id="CODIGOOPERADORA"]', { hasText: /^\s*17\s*$/ }) }).first();
    await linhaSalva.waitFor();
    verificar(((await linhaSalva.locator('.ag-cell[col-id="CODIGOBANDEIRA"]').textContent()) ?? '').trim() === '0', 'brand 0 saved');
    const rotulos = (await tela.locator('.campo label, .ag-header-cell-text').allTextContents()).map((c) => c.trim()).filter((c) => c);
    verificar(semNomesDeCampo(rotulos), `no field names: ${rotulos}`);
    await page.screenshot({ path: path.join(fotos, 'relacionamento-vendas-cartoes.png') });
  });
}
