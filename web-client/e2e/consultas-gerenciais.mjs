// End-to-end tests of the managerial consultations of the cost-centre company of the demo: the managerial
// ledger over the year (a group's running balance checked line by line from its previous balance), the
// managerial entries (rows newest first) and the managerial balance tree (in the browser it arrives opened:
// open nodes and leaves beneath them). What they read is found by the captions the user sees.

import path from 'node:path';
import { abrirJanelaPrincipal, selecionarEmpresa, preencherPeriodo } from './seguranca.mjs';

const EMPRESA = 2;
const CENTRO = '1'; // Administrativo, a synthetic cost centre of the demo

// "82.212,40D" -> 8221240n, "1,00C" -> -100n: debit positive, in cents, never as floats.
function centavosGer(texto) {
  const m = /^(-?)([\d.]+),(\d{2})([DC]?)$/.exec((texto ?? '').trim());
  if (!m) return null;
  const valor = BigInt(m[2].replace(/\./g, '') + m[3]);
  return (m[1] === '-') !== (m[4] === 'C') ? -valor : valor;
}

// The grid's rows in their order, each a map of column caption -> text shown.
const linhasDaGradeGer = (bloco) =>
  bloco.evaluate((b) => {
    const captions = Object.fromEntries(
      [...b.querySelectorAll('.ag-header-cell[col-id]')].map((c) => [c.getAttribute('col-id'), c.textContent.trim()]),
    );
    const linhas = new Map();
    for (const l of b.querySelectorAll('.ag-row[row-index]')) {
      const i = Number(l.getAttribute('row-index'));
      const celulas = linhas.get(i) ?? {};
      for (const c of l.querySelectorAll('.ag-cell[col-id]')) {
        const id = c.getAttribute('col-id');
        celulas[captions[id] || id] = c.textContent.trim();
      }
      linhas.set(i, celulas);
    }
    return [...linhas.entries()].sort((x, y) => x[0] - y[0]).map((e) => e[1]);
  });

export function registrarTestesConsultasGerenciais({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  async function entrar(page) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    verificar(ano > 2000, `the selected period: ${await page.locator('#resumo-selecao').textContent()}`);
    return ano;
  }

  // Opens a query of the "Consultas" menu by its class, fills the year's dates and what `preencher` fills,
  // runs it and answers the result block once its rows show.
  async function executarConsulta(page, classe, ano, preencher = async () => {}) {
    await abrirPeloMenu(page, 'Consultas', null, `act${classe}`);
    const vista = page.locator(`section.vista-processo[data-classe="${classe}"]`);
    await vista.waitFor();
    await preencherPeriodo(vista, `01/01/${ano}`, `31/12/${ano}`);
    await preencher(vista);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const tituloBloco = /^Resultado \(([\d.]+) linha\(s\)\)$/;
    const titulo = vista.getByRole('heading', { name: tituloBloco }).first();
    await titulo.waitFor({ timeout: 60000 });
    const total = Number(tituloBloco.exec(await titulo.textContent())[1].replace(/\./g, ''));
    const bloco = vista.locator('.bloco-resultado', { has: page.getByRole('heading', { name: tituloBloco }) }).first();
    if (total > 0) await bloco.locator('.ag-row[row-index="0"]').waitFor();
    return { vista, bloco, total };
  }

  teste('the managerial ledger of the cost-centre company keeps a running balance per cost centre and account', async (page) => {
    const ano = await entrar(page);
    const { bloco, total } = await executarConsulta(page, 'TVornDPConsultaRazaoGer', ano);
    verificar(total > 0, `lines of the managerial ledger: ${total}`);
    const linhas = await linhasDaGradeGer(bloco);
    // The first account of the first cost centre: its header, then its previous balance.
    const cabecalho = linhas.findIndex((l) => (l['Histórico'] ?? '').startsWith('Conta:'));
    const inicio = linhas.findIndex((l, i) => i > cabecalho && l['Histórico'] === 'Saldo anterior...');
    verificar(inicio >= 0, `an inner previous balance: ${JSON.stringify(linhas.slice(0, 4))}`);
    let saldo = centavosGer(linhas[inicio]['Saldo']);
    verificar(saldo !== null, `previous balance ${linhas[inicio]['Saldo']}`);
    let movimentos = 0;
    for (const l of linhas.slice(inicio + 1)) {
      if (l['Histórico'] === 'Saldo atual...') {
        verificar(centavosGer(l['Saldo']) === saldo, `closing balance ${l['Saldo']}, expected ${saldo} cents`);
        break;
      }
      const valor = centavosGer(l['Valor']);
      if (valor === null) continue;
      saldo += valor;
      verificar(centavosGer(l['Saldo']) === saldo, `running balance ${l['Saldo']} after ${l['Valor']}, expected ${saldo} cents`);
      movimentos += 1;
    }
    verificar(movimentos > 0, 'the first group has movement in the year');
    await page.screenshot({ path: path.join(fotos, 'razao-gerencial.png') });
  });

  teste('the managerial entries of the year are listed newest first', async (page) => {
    const ano = await entrar(page);
    const { bloco, total } = await executarConsulta(page, 'TVornDPConsultaLctoGer', ano);
    verificar(total > 0, `managerial entries: ${total}`);
    const linhas = await linhasDaGradeGer(bloco);
    const data = (l) => (l['Data'] ?? '').split('/').reverse().join('');
    for (let i = 1; i < linhas.length; i += 1)
      verificar(data(linhas[i - 1]) >= data(linhas[i]), `order: ${linhas[i - 1]['Data']} before ${linhas[i]['Data']}`);
    verificar(linhas.every((l) => /^[\d.]+,\d{2}$/.test(l['Valor'] ?? '')), `values: ${JSON.stringify(linhas[0])}`);
  });

  teste('the managerial balance tree arrives opened, with leaves beneath its nodes', async (page) => {
    const ano = await entrar(page);
    const { bloco, total } = await executarConsulta(page, 'TVornDPConsultaSaldoGer', ano, async (vista) => {
      await vista.locator('[data-param="pCodigoCentroCusto"]').fill(CENTRO);
      await vista.locator('[data-param="pCodigoCentroCusto"]').press('Tab');
      // One balance per node for the year.
      await vista.locator('[data-param="pTipoCons"]').selectOption('0');
    });
    verificar(total > 1, `rows of the tree: ${total}`);
    const linhas = await linhasDaGradeGer(bloco);
    const marca = (l) => l['CONTROLE'] ?? '';
    verificar(linhas.some((l) => marca(l) === '-'), `an open node: ${JSON.stringify(linhas[0])}`);
    verificar(!linhas.some((l) => marca(l) === '+'), 'no node left closed');
    verificar(linhas.some((l) => marca(l) === '' && (l['Conta'] ?? '') !== ''), 'an account beneath a cost centre');
    await page.screenshot({ path: path.join(fotos, 'saldos-gerenciais-arvore.png') });
  });
}
