// End-to-end tests of the chart maintenance tools on the demonstration's company 10 (kept apart from the
// others' figures): the supplier's account created outside its reserve moved onto the reserved code, its
// entries following it; then the account planted in the standard chart's range moved above the range. And the
// demo standard chart duplicated with a new DVA structure (registered last: it adds a chart).

import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { celulaGrade, digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal } from './seguranca.mjs';

const EMPRESA = 10;
// The demonstration's last person of the group and its wrong supplier account (200000 + 50000 + person).
const PESSOA = 12;
const CONTA_ERRADA = 250012;
const RESERVA = 200012;

// The company's accounts as the chart screen reads them, on the company's selection.
async function contasDaEmpresa(page) {
  return comSelecaoDevolvida(page, () =>
    page.evaluate(async (empresa) => {
      const sessao = await (await fetch('/api/session')).json();
      const sel = await fetch('/api/selection', {
        method: 'PUT',
        headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': sessao.csrf },
        body: JSON.stringify({ empresa }),
      });
      if (!sel.ok) throw new Error(`selection: ${sel.status}`);
      const resp = await fetch(`/api/screens/TVornDMPlanoEspec/rows?tag=e2e-manutencao-${Date.now()}&limit=1000`, {
        headers: { Accept: 'application/json' },
      });
      if (!resp.ok) throw new Error(`chart: ${resp.status} ${await resp.text()}`);
      return ((await resp.json()).linhas ?? []).map((l) => Number(l.CONTACTB));
    }, EMPRESA),
  );
}

export function registrarTestesManutencaoPlano({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  async function abrir(page, acao, classe, valores) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloMenu(page, 'Utilitários', 'Plano de Contas', acao);
    const vista = page.locator(`section.vista-processo[data-classe="${classe}"]`);
    await vista.waitFor();
    for (const [param, valor] of valores) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
    return vista;
  }

  teste('chart maintenance: a supplier account moved to its reserve, a planted account out of the range', async (page) => {
    const vista = await abrir(page, 'actTVornDPManutencaoContaCtb', 'TVornDPManutencaoContaCtb', [
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pContaCtb', String(CONTA_ERRADA)],
      ['pCodigoPessoa', String(PESSOA)],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    await vista.getByText(/Foram realizadas \d+ alterações com sucesso!/).first().waitFor({ timeout: 120000 });
    const contas = await contasDaEmpresa(page);
    verificar(contas.includes(RESERVA) && !contas.includes(CONTA_ERRADA), `the account moved to ${RESERVA}`);
    verificar(!/TVorn|CODIGO[A-Z]/.test(await vista.textContent()), 'no class or column names shown');
    await page.screenshot({ path: path.join(fotos, 'manutencao-conta-pessoa.png') });

    const limpar = await abrir(page, 'actTVornDPLimparContaPadraoPlanoEspec', 'TVornDPLimparContaPadraoPlanoEspec', [
      ['pCodigoEmpresa', String(EMPRESA)],
    ]);
    await limpar.getByRole('button', { name: 'Executar' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Sim' }).click({ timeout: 60000 });
    await limpar.getByText('Operação Concluída!').first().waitFor({ timeout: 120000 });
    await limpar.getByText(/Alterada Conta Inválida: \d+ {2}Nova Conta: \d+ - CONTA CRIADA NA FAIXA DO PADRAO/).first().waitFor();
    verificar(!/TVorn|CODIGO[A-Z]/.test(await limpar.textContent()), 'no class or column names shown');
    await page.screenshot({ path: path.join(fotos, 'limpar-conta-padrao.png') });
  });

  // Persons 1 and 2 have client codes reserved in the group but no account in company 10's chart yet.
  teste('chart maintenance: two client accounts created with their opening balances', async (page) => {
    const vista = await abrir(page, 'actTVornDPCriarContaPessoaSaldo', 'TVornDPCriarContaPessoaSaldo', [
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pCodigoEstab', '1'],
      ['pPessoa', '1;2'],
    ]);
    await vista.locator('select[data-param="pTipoPessoa"]').selectOption('1');
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = vista.locator('.resultado-editavel');
    await grade.locator('.ag-row[row-index="1"]').first().waitFor({ timeout: 60000 });
    const contas = [];
    for (const [linha, valor] of [[0, '1500,00'], [1, '320,50']]) {
      contas.push(Number((await textoCelula(grade, linha, 'ContaCtb')).replace(/\D/g, '')));
      await digitarNaCelula(grade, linha, 'SaldoCtb', valor);
    }
    await celulaGrade(grade, 0, 'DescrConta').click();
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSet\/save$/.test(r.url()) && r.status() !== 409);
    await grade.locator('button[data-acao="actGravar"]').click();
    verificar((await resposta).status() === 200, 'saved');
    await vista.getByText('Alterações salvas.').first().waitFor({ timeout: 60000 });
    const plano = await contasDaEmpresa(page);
    verificar(contas.every((c) => c > 0 && plano.includes(c)), `accounts ${contas} created in the chart`);
    verificar(!/TVorn|CODIGO[A-Z]/.test(await vista.textContent()), 'no class or column names shown');
    await page.screenshot({ path: path.join(fotos, 'contas-pessoa-saldo.png') });
  });

  teste('chart maintenance: the demo standard chart duplicated with a new DVA', async (page) => {
    const vista = await abrir(page, 'actTVornDPDuplicarPlanoPadrao', 'TVornDPDuplicarPlanoPadrao', [['pCodigoPadrao', '1']]);
    await vista.locator('select[data-param="pDVA"]').selectOption('2');
    await vista.locator('fieldset[data-param="pListaDuplicar"] input[value="0"]').check();
    await vista.getByRole('button', { name: 'Executar' }).click();
    await vista.getByText('Operação concluída!').first().waitFor({ timeout: 120000 });
    const texto = await vista.textContent();
    verificar(/Código do novo Plano Padrão: \d+/.test(texto), 'the new chart code is shown');
    verificar(/Código da nova DVA: \d+/.test(texto), 'the new DVA structure code is shown');
    verificar(!/TVorn|CODIGO[A-Z]/.test(texto), 'no class or column names shown');
    await page.screenshot({ path: path.join(fotos, 'duplicar-plano-padrao.png') });
  });
}
