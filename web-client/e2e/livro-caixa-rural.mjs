// End-to-end test of the rural activity cash book run from the browser on the demo's farm: the heading of the
// rural producer's establishment and the cash-book lines, each balance the previous one moved by the line's
// receipts and payments. What it reads is found by the captions the user sees.

import path from 'node:path';
import { abrirJanelaPrincipal } from './seguranca.mjs';

// The demo's farm: company 2, establishment 3, kept by a rural producer.
const EMPRESA = '2';
const FAZENDA = '3';

// "18.450,00" or "18450.00" -> 1845000n, "-6.320,50" -> -632050n: in cents, never as floats.
function centavosLivroCaixa(texto) {
  const t = (texto ?? '').trim();
  const m = t.includes(',') ? /^(-?)([\d.]+),(\d{2})$/.exec(t) : /^(-?)(\d+)\.(\d{2})$/.exec(t);
  if (!m) return null;
  const valor = BigInt(m[2].replace(/\./g, '') + m[3]);
  return m[1] === '-' ? -valor : valor;
}

export function registrarTestesLivroCaixaRural({ teste, verificar, url, senha, fotos }) {
  // The grid's rows in their order, each a map of column caption -> text shown.
  const linhasDaGrade = (bloco) =>
    bloco.evaluate((b) => {
      const captions = Object.fromEntries(
        [...b.querySelectorAll('.ag-header-cell[col-id]')].map((c) => [c.getAttribute('col-id'), c.textContent.trim()]),
      );
      const linhas = new Map();
      for (const l of b.querySelectorAll('.ag-row[row-index]')) {
        const i = Number(l.getAttribute('row-index'));
        const celulas = linhas.get(i) ?? {};
        for (const c of l.querySelectorAll('.ag-cell[col-id]')) celulas[captions[c.getAttribute('col-id')]] = c.textContent.trim();
        linhas.set(i, celulas);
      }
      return [...linhas.entries()].sort((x, y) => x[0] - y[0]).map((e) => e[1]);
    });

  teste('the rural cash book of the demo farm: its heading and a running balance over the year', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Processos', exact: true }).click();
    await page.locator('.item-menu', { hasText: 'Livro Caixa da Atividade Rural' }).first().click();
    const vista = page.locator('section.vista-processo[data-classe="TVornDPLivroCaixaAtividadeRural"]');
    await vista.waitFor();
    const ano = new Date().getFullYear();
    for (const [param, valor] of [
      ['pDataInicial', `01/01/${ano}`],
      ['pDataFinal', `31/12/${ano}`],
      ['pCodigoEmpresa', EMPRESA],
      ['pCodigoEstab', FAZENDA],
    ]) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
    await vista.getByRole('button', { name: 'Executar' }).click();

    const cabecalho = vista.locator('[data-resultado="nCdsDadosEmpresa"]');
    await cabecalho.locator('.ag-row[row-index="0"]').waitFor({ timeout: 60000 });
    const [dados] = await linhasDaGrade(cabecalho);
    verificar(dados['CPF/CNPJ'] === '529.982.247-25', `the producer's number: ${JSON.stringify(dados)}`);
    verificar(dados['Moeda'] === 'Real', `the property's currency: ${JSON.stringify(dados)}`);

    const movimento = vista.locator('[data-resultado="nCdsDadosMovimento"]');
    await movimento.locator('.ag-row[row-index="0"]').waitFor();
    // Headed by its own name; the selection's key, which only ties the report's parts, shows nowhere.
    const titulo = (await vista.locator('h2').first().textContent()).trim();
    verificar(titulo === 'Livro Caixa da Atividade Rural', `the heading: ${titulo}`);
    verificar((await vista.locator('[data-resultado="nCdsControleMultiSelecao"]').count()) === 0, 'no block of the selection');
    const cabecalhos = (await vista.locator('.ag-header-cell-text').allTextContents()).map((t) => t.trim());
    verificar(!cabecalhos.includes('Seleção'), `no selection column: ${cabecalhos}`);
    verificar(!(await vista.textContent()).includes('00002.00003'), 'no raw selection key');
    await page.screenshot({ path: path.join(fotos, 'livro-caixa-rural.png') });
    const linhas = await linhasDaGrade(movimento);
    let saldo = 0n;
    let lancamentos = 0;
    for (const l of linhas) {
      const entrada = centavosLivroCaixa(l['Entradas']);
      const saida = centavosLivroCaixa(l['Saídas']);
      verificar(entrada !== null && saida !== null, `amounts of a line: ${JSON.stringify(l)}`);
      verificar(saida <= 0n, `a payment is negative: ${JSON.stringify(l)}`);
      // A month without movement shows one line of zeros with a zero balance.
      if (entrada === 0n && saida === 0n) continue;
      saldo += entrada + saida;
      lancamentos += 1;
      verificar(centavosLivroCaixa(l['Saldo']) === saldo, `balance ${l['Saldo']} after ${JSON.stringify(l)}, expected ${saldo}`);
    }
    verificar(lancamentos > 0, `the farm's lines: ${linhas.length}`);
  });
}
