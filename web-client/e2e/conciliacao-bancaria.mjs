// End-to-end test of the bank reconciliation registers on the demo's company 2: a bank account of the
// suite's register linked to the ledger account "Banco Itaú S.A." with its opening balance on the detail page
// (saved, then read back), two statement lines typed and a synthetic account refused under its field, and a
// description rule copied into relations by the relations screen's button. The rows typed carry a number of
// their own.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloTeclado, comMenuRelido, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 2;
const CONTA_ITAU = '11'; // 1.1.1.02.003 Banco Itaú S.A.
const CONTA_DESPESAS = '272'; // 5.3.1.01.002 Despesas Bancárias
const CONTA_SINTETICA = '1';

export function registrarTestesConciliacaoBancaria({ teste, verificar, url, senha, fotos }) {
  const campo = (tela, nome) => tela.locator(`[data-campo="${nome}"] input`);
  const digitar = async (tela, campos) => {
    for (const [nome, valor] of campos) {
      const select = tela.locator(`[data-campo="${nome}"] select`);
      if (await select.count()) await select.selectOption({ label: valor });
      else {
        await campo(tela, nome).fill(valor);
        await campo(tela, nome).press('Tab');
      }
    }
  };
  const incluir = async (tela) => {
    await tela.getByRole('button', { name: 'Incluir', exact: true }).first().click();
    await tela.locator('[data-campo] input:not([disabled]):visible').first().waitFor();
  };
  // A save makes the main window read its menu again: the next screen is opened from the new one. The
  // screen then reads its rows again; the next step starts once they are in.
  const gravar = async (tela) => {
    const page = tela.page();
    const linhas = `/${await tela.getAttribute('data-classe')}/rows`;
    const releitura = page.waitForResponse((r) => r.request().method() === 'GET' && new URL(r.url()).pathname.endsWith(linhas));
    // Awaited below; a failed save must not leave it unhandled.
    releitura.catch(() => {});
    await comMenuRelido(page, async () => {
      await tela.getByRole('button', { name: 'Gravar', exact: true }).first().click();
      await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).first().waitFor();
    });
    await releitura;
  };
  const abrir = async (page, topo, caminho, classe) => {
    await page.keyboard.press('Escape');
    await abrirPeloTeclado(page, topo, caminho, `act${classe}`);
    const tela = page.locator(`section.vista-tela[data-classe="${classe}"]`).last();
    await tela.waitFor();
    return tela;
  };

  teste('bank reconciliation: a linked bank account with its opening balance, statement lines, a rule copied into relations', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1366, height: 900 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    const numero = String(7000 + (Date.now() % 1000));

    // The bank account in the suite's register.
    const contas = await abrir(page, 'Cadastros', ['Bancos'], 'TNurexDMContaBancaria');
    await incluir(contas);
    await digitar(contas, [['CODIGOCONTABANCARIA', numero], ['CODIGOBANCO', '1'], ['NUMEROAGENCIA', '77'], ['NUMEROCONTA', numero]]);
    await gravar(contas);

    // Its link to the ledger account, then the opening balance on the detail page.
    const vinculo = await abrir(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Configurações'], 'TVornDMBANCOCONTA');
    await incluir(vinculo);
    await digitar(vinculo, [['CODIGOCONTABANCARIA', numero], ['CODIGOESTAB', '1'], ['CONTACTB', CONTA_ITAU]]);
    await gravar(vinculo);
    await vinculo.locator('.abas-detalhes [role="tab"]', { hasText: 'Implantação de Saldo Bancário' }).click();
    const saldo = vinculo.locator('section.vista-tela.detalhe[data-classe="TVornDMBANCOCONTASALDO"]');
    await saldo.waitFor();
    await incluir(saldo);
    await digitar(saldo, [['DATASALDO', `01/01/${ano}`], ['VALOR', '1.500,00']]);
    await gravar(saldo);

    // Read back: the screen opened anew, the link found by its bank account, the balance on its page.
    const relido = await abrir(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Configurações'], 'TVornDMBANCOCONTA');
    await relido.locator('.ag-floating-filter[col-id="CODIGOCONTABANCARIA"] input').first().fill(numero);
    const linhaVinculo = relido.locator('.grade-tela .ag-row[row-index]', { hasText: numero }).first();
    await linhaVinculo.waitFor();
    await linhaVinculo.click();
    await page.waitForFunction((n) => document.querySelector('section.vista-tela[data-classe="TVornDMBANCOCONTA"] [data-campo="CODIGOCONTABANCARIA"] input')?.value === n, numero);
    verificar((await campo(relido, 'CONTACTB').inputValue()) === CONTA_ITAU, 'the link keeps its ledger account');
    await relido.locator('.abas-detalhes [role="tab"]', { hasText: 'Implantação de Saldo Bancário' }).click();
    const saldoRelido = relido.locator('section.vista-tela.detalhe[data-classe="TVornDMBANCOCONTASALDO"]');
    await saldoRelido.locator('.grade-tela .ag-row[row-index]', { hasText: '1.500,00' }).first().waitFor();

    // Two statement lines of one day, numbered 1 and 2.
    const linhas = await abrir(page, 'Movimentos', ['Conciliação Bancária e Financeira'], 'TVornDMConcBancLcto');
    const sequencias = [];
    for (const [natureza, valor, descricao] of [
      ['Débito', '45,90', `TARIFA PACOTE SERVICOS ${numero}`],
      ['Crédito', '800,00', `PIX RECEBIDO ${numero}`],
    ]) {
      await incluir(linhas);
      await digitar(linhas, [
        ['CODIGOESTAB', '1'],
        ['CONTACTB', CONTA_ITAU],
        ['DATALCTOBANC', `10/03/${ano}`],
        ['NATURLCTO', natureza],
        ['VALORLCTO', valor],
        ['DESCRBANCO', descricao],
      ]);
      await gravar(linhas);
      sequencias.push(await campo(linhas, 'SEQLCTOBANC').inputValue());
    }
    verificar(sequencias[0] !== '' && Number(sequencias[1]) === Number(sequencias[0]) + 1, `the day's lines are numbered in turn: ${sequencias}`);

    // A synthetic account is refused under its field, in the user's words.
    await incluir(linhas);
    await digitar(linhas, [['CODIGOESTAB', '1'], ['CONTACTB', CONTA_SINTETICA], ['DATALCTOBANC', `10/03/${ano}`], ['NATURLCTO', 'Débito'], ['VALORLCTO', '1,00']]);
    await linhas.getByRole('button', { name: 'Gravar', exact: true }).first().click();
    const erro = linhas.locator('[data-campo="CONTACTB"] .erro-campo').filter({ hasText: 'A conta contábil deve ser do tipo analítica' });
    await erro.waitFor();
    verificar(!/SQL|sqlite|postgres/i.test(await erro.textContent()), 'no database text in the refusal');
    await page.screenshot({ path: path.join(fotos, 'conciliacao-bancaria.png') });
    await linhas.getByRole('button', { name: 'Cancelar', exact: true }).first().click();

    // A description rule for the line's bank text, with its counterpart for credits.
    const regras = await abrir(page, 'Cadastros', ['Conciliação Bancária', 'actTVornDMConcBancDef'], 'TVornDMConcBancDefCompl');
    const descricao = `TARIFA E2E ${numero}`;
    await incluir(regras);
    await digitar(regras, [
      ['CONTACTB', CONTA_ITAU],
      ['CODIGOHISTCTB', '1'],
      ['DESCRBANCO', descricao],
      ['AVALIARDESCR', 'Parcial'],
      ['CONTACTBCPARTCRED', CONTA_DESPESAS],
    ]);
    await gravar(regras);

    // The relations screen's button copies it into a relation of the account.
    const relacoes = await abrir(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Configurações'], 'TVornDMRELACAOEXTRATOLCTO');
    await relacoes.getByRole('button', { name: 'Copiar Descrições', exact: true }).click();
    const copia = page.locator('section.vista-processo[data-classe="TVornDPRelacaoExtratoLcto"]').last();
    await copia.waitFor();
    const mensagens = copia.getByRole('tree', { name: 'Mensagens do processo' });
    await comMenuRelido(page, async () => {
      await copia.getByRole('button', { name: 'Executar' }).click();
      await mensagens.getByText('Cópia das descrições bancárias realizada com sucesso.').waitFor({ timeout: 30000 });
    });
    verificar((await mensagens.getByText(/Quantidade de Registros copiados: [1-9]/).count()) === 1, 'the rule was copied');
    const copiadas = await abrir(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Configurações'], 'TVornDMRELACAOEXTRATOLCTO');
    await copiadas.locator('.ag-floating-filter[col-id="DESCRICAOBANCARIA"] input').first().fill(descricao);
    await copiadas.locator('.grade-tela .ag-row[row-index]', { hasText: descricao }).first().waitFor();
  });
}
