// End-to-end test of the journal-entry screen: an entry typed with a date outside the fiscal year is refused
// on its date, the corrected entry is saved, shows in the grid and moves the account's stored balance, read
// through the "Gerar Saldos Contábeis - Individual" process. Starts from a known state of its own.

import path from 'node:path';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

// Company 4 of the demo keeps no batches, cost centres or IFRS option: an entry needs only its own fields.
const EMPRESA = 4;
const CONTA_DEBITO = '5'; // 1.1.1.01.001 Caixa Geral, debit nature
const CONTA_CREDITO = '9'; // 1.1.1.02.001 Banco do Brasil S.A.
const VALOR = '1234,56';
const VALOR_CENTAVOS = 123456n;

// "82.212,40" -> 8221240n, a balance's "1.500,00C" -> -150000n: amounts compared in cents, never as floats.
function centavosDeReais(texto) {
  const natureza = /[DC]$/.exec(texto.trim())?.[0];
  const limpo = texto.trim().replace(/[DC]$/, '').replace(/\./g, '').replace(',', '.');
  const negativo = limpo.startsWith('-') || natureza === 'C';
  const [inteiro, decimais = ''] = limpo.replace('-', '').split('.');
  const valor = BigInt(inteiro) * 100n + BigInt(`${decimais}00`.slice(0, 2));
  return negativo ? -valor : valor;
}

export function registrarTestesLancamentos({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  // Runs the balance process for the debit account and returns its row's cells (column -> text), once its
  // current balance differs from `saldoAnterior` (the earlier run's result is replaced).
  async function lerSaldo(page, saldoAnterior = null) {
    await abrirPeloMenu(page, 'Processos', null, 'actTVornDPGerarSaldoCtbIndividual');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPGerarSaldoCtbIndividual"]');
    await vista.waitFor();
    await vista.locator('[data-param="pContaCtb"]').fill(CONTA_DEBITO);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const linha = await page.waitForFunction(
      ({ conta, anterior }) => {
        const linhas = document.querySelectorAll('[data-classe="TVornDPGerarSaldoCtbIndividual"] [data-resultado="nClientDataSet"] .ag-row[row-index]');
        for (const l of linhas) {
          const celulas = Object.fromEntries([...l.querySelectorAll('[col-id]')].map((e) => [e.getAttribute('col-id'), e.textContent.trim()]));
          if (celulas.CONTACTB === conta && celulas.SALDOATUAL && celulas.SALDOATUAL !== anterior) return celulas;
        }
        return null;
      },
      { conta: CONTA_DEBITO, anterior: saldoAnterior },
      { timeout: 30000 },
    );
    return linha.jsonValue();
  }

  teste('an entry dated outside the fiscal year is refused on its date; corrected, it is saved, listed and moves the stored balance', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1280, height: 800 });
    await selecionarEmpresa(page, EMPRESA);
    const periodo = await page.locator('#resumo-selecao').textContent();
    const ano = Number(/Período: \d\d\/\d\d\/(\d{4})/.exec(periodo)?.[1]);
    verificar(ano > 2000, `the selected period: ${periodo}`);

    const antes = await lerSaldo(page);
    // The balance grid: the account's kind by its caption, balances with D/C, the working columns hidden.
    verificar(antes.TIPOCONTA === 'Analítica', `the kind: ${antes.TIPOCONTA}`);
    verificar(/^[\d.]+,\d\d[DC]$/.test(antes.SALDOATUAL), `the balance with its nature: ${antes.SALDOATUAL}`);
    for (const oculta of ['SEMSALDOMOV', 'SINTFILIAL', 'TIPOCONTACALC', 'CODIGOESTAB']) verificar(!(oculta in antes), `${oculta} hidden: ${Object.keys(antes)}`);
    const saldoAntes = centavosDeReais(antes.SALDOATUAL);
    const debitoAntes = centavosDeReais(antes.DEBITO);

    await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMLctoCtb');
    // The demo puts this company on the older entry module, which the menu's action opens for it.
    const tela = page.locator('section.vista-tela[data-classe="TVornDMLctoCtbAntigo"]');
    await tela.waitFor();
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`);
    const erro = (nome) => tela.locator(`[data-campo="${nome}"] .erro-campo`);
    await page.waitForFunction(() => !document.querySelector('[data-campo="DATALCTOCTB"] input')?.disabled);
    for (const [nome, valor] of [
      ['CODIGOESTAB', '1'],
      ['DATALCTOCTB', `31/12/${ano - 1}`],
      ['CONTACTBDEB', CONTA_DEBITO],
      ['CONTACTBCRED', CONTA_CREDITO],
      ['VALORLCTOCTB', VALOR],
    ]) {
      await campo(nome).fill(valor);
      await campo(nome).press('Tab');
    }
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await erro('DATALCTOCTB').filter({ hasText: `fora do exercício social (01/01/${ano} a 31/12/${ano})` }).waitFor();
    verificar((await campo('DATALCTOCTB').getAttribute('aria-invalid')) === 'true', 'the date is marked invalid');
    verificar(await campo('DATALCTOCTB').evaluate((e) => e === document.activeElement), 'the date has the focus');
    await page.screenshot({ path: path.join(fotos, 'lancamento-erro.png') });

    await campo('DATALCTOCTB').fill(`15/06/${ano}`);
    await campo('DATALCTOCTB').press('Tab');
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    verificar((await erro('DATALCTOCTB').textContent()) === '', 'the error is gone');
    const chave = await campo('CHAVELCTOCTB').inputValue();
    verificar(/^\d+$/.test(chave), `the entry's sequence: ${chave}`);

    // The grid, filtered on the new sequence, lists the saved entry.
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-floating-filter[col-id="CHAVELCTOCTB"] input:not([disabled])').fill(chave);
    await page.waitForFunction(
      ({ chave, data }) => {
        const l = [...document.querySelectorAll('section[data-classe="TVornDMLctoCtbAntigo"] > .corpo-tela > .grade-tela .ag-row[row-index]')];
        const celula = (coluna) => l[0]?.querySelector(`[col-id="${coluna}"]`)?.textContent.trim();
        return l.length === 1 && celula('CHAVELCTOCTB') === chave && celula('DATALCTOCTB') === data;
      },
      { chave, data: `15/06/${ano}` },
      { timeout: 30000 },
    );
    verificar((await campo('VALORLCTOCTB').inputValue()) === '1.234,56', 'the saved value');
    await page.screenshot({ path: path.join(fotos, 'lancamentos.png') });

    // The stored balance of the debited account grows by the entry's value.
    const esperado = saldoAntes + VALOR_CENTAVOS;
    const depois = await lerSaldo(page, antes.SALDOATUAL);
    verificar(centavosDeReais(depois.SALDOATUAL) === esperado, `balance ${antes.SALDOATUAL} -> ${depois.SALDOATUAL}`);
    verificar(centavosDeReais(depois.DEBITO) === debitoAntes + VALOR_CENTAVOS, `debits ${antes.DEBITO} -> ${depois.DEBITO}`);
    await page.locator('[data-classe="TVornDPGerarSaldoCtbIndividual"] [data-resultado="nClientDataSet"]').scrollIntoViewIfNeeded();
    await page.screenshot({ path: path.join(fotos, 'lancamento-saldo.png') });
  });
}
