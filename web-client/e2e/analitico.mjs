// End-to-end test of the analytic entry grid: a new transaction typed in the grid and saved, the cards of
// debit, credit and difference following each save, a value changed, a refused account shown on its row and
// field, and the whole transaction marked deleted and saved, which leaves the demo's data as it was; the
// current entry's participants opened from the entry screen in a tab of their own; and on the analytic
// transaction screen, a transaction found through its search, a row's managerial lines and activities, and a
// fiscal entry's relation to its corporate entry; and an opening balance typed on the asset tree of the
// opening-balance screen, a bad amount refused, found by the search, saved, read again and put back.

import path from 'node:path';
import { digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

export function registrarTestesAnalitico({ teste, verificar, url, senha, fotos }) {
  teste('the analytic grid: a transaction typed, changed, refused on its field and deleted', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    // Two analytic accounts of the selected company, read as the user's lookup would.
    const contas = await page.evaluate(async () => {
      const r = await fetch('/api/screens/TVornDCPlanoEspec/rows?TIPOCONTA=2&limit=2', { headers: { Accept: 'application/json' } });
      const j = await r.json();
      const i = j.campos ? j.campos.findIndex((c) => (c.nome ?? c) === 'CONTACTB') : -1;
      return (j.linhas ?? []).map((l) => (Array.isArray(l) ? l[i] : l.CONTACTB));
    });
    verificar(contas.length === 2, `two analytic accounts: ${JSON.stringify(contas)}`);
    // It hangs under the journal-entry item of "Movimentos".
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Movimentos', exact: true }).click();
    await page.locator('.item-menu[data-acao="actTVornDMLctoCtb"]').hover();
    await page.locator('.item-menu[data-acao="actTVornDPLancamentoContabilAnalitico"]').click();
    const vista = page.locator('section.vista-processo[data-classe="TVornDPLancamentoContabilAnalitico"]');
    await vista.waitFor();
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = vista.locator('.resultado-editavel');
    await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });

    const celula = (linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`);
    const digitar = async (linha, campo, texto) => {
      await celula(linha, campo).dblclick();
      const editor = grade.locator('.ag-cell-inline-editing input');
      await editor.fill(texto);
      await editor.press('Enter');
    };
    const cartao = async (nome) => (await grade.locator(`[data-cartao="${nome}"] .valor-cartao`).textContent()).trim();
    const salvar = async () => {
      const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSet\/save$/.test(r.url()));
      await grade.locator('button[data-acao="nActSalvar"]').click();
      return resposta;
    };

    // The prepared row of a new transaction, both accounts on it: balanced from the start.
    const hoje = new Date();
    const data = `${String(hoje.getDate()).padStart(2, '0')}/${String(hoje.getMonth() + 1).padStart(2, '0')}/${hoje.getFullYear()}`;
    await digitar(0, 'DATALCTOCTB', data);
    await digitar(0, 'CONTACTBDEB', String(contas[0]));
    await digitar(0, 'CONTACTBCRED', String(contas[1]));
    await digitar(0, 'CODIGOHISTCTB', '1');
    await digitar(0, 'VALORLCTOCTB', '123,45');
    verificar((await celula(0, 'VALORLCTOCTB').textContent()).trim() === '123,45', 'the typed value as the user wrote it');
    verificar((await salvar()).status() === 200, 'the new transaction saved');
    await grade.locator('.ag-row.linha-nova').waitFor({ state: 'detached' });
    const transacao = await vista.locator('[data-param="pTransCtb"]').inputValue();
    verificar(/^\d+$/.test(transacao), `the panel shows the new transaction: "${transacao}"`);
    verificar((await cartao('WidgetDebito')) === '123,45' && (await cartao('WidgetCredito')) === '123,45', 'debit and credit cards');
    verificar((await cartao('WidgetDiferenca')) === '0,00', 'no difference');

    // A value changed: the row shows it changed until the save, then the cards follow.
    await digitar(0, 'VALORLCTOCTB', '200,00');
    await grade.locator('.ag-row.linha-alterada').first().waitFor();
    verificar((await salvar()).status() === 200, 'the change saved');
    await grade.locator('.ag-row.linha-alterada').waitFor({ state: 'detached' });
    verificar((await cartao('WidgetDebito')) === '200,00', `the debit card after the change: ${await cartao('WidgetDebito')}`);
    verificar((await celula(0, 'VALORLCTOCTB').textContent()).trim() === '200,00', 'the stored value read again');

    // An account the company does not have: the refusal on the row's field, the row kept as typed.
    await digitar(0, 'CONTACTBCRED', '987654321');
    verificar((await salvar()).status() === 422, 'the unknown account refused');
    await grade.locator('.ag-cell.celula-erro[col-id="CONTACTBCRED"]').waitFor();
    const erro = (await grade.locator('.erro-grade').textContent()).trim();
    verificar(erro.startsWith('Linha 1 (Credite):'), `the refusal names its row and field: "${erro}"`);
    verificar((await celula(0, 'CONTACTBCRED').textContent()).trim() === '987654321', 'the row keeps what was typed');
    await page.screenshot({ path: path.join(fotos, 'analitico-recusa.png') });

    // Undone, then the whole transaction marked deleted and saved: nothing of it is left.
    await grade.locator('button[data-acao="descartar"]').click();
    await grade.locator('button[data-acao="nActExcluirTodos"]').click();
    await grade.locator('.ag-row.linha-excluida').first().waitFor();
    verificar((await salvar()).status() === 200, 'the deletion saved');
    await grade.locator('.ag-row').first().waitFor({ state: 'detached' });
    verificar((await cartao('WidgetDebito')) === '0,00', 'nothing left to sum');
  });
}

export function registrarTestesParticipantes({ teste, verificar, url, senha }) {
  teste('the current entry\'s participants open in a tab of their own', async (page) => {
    await abrirJanelaPrincipal(page, url, senha);
    // On the office's entries, whatever an earlier step left selected: a screen of a company asks for one
    // first when none is selected. The selection's end waits for the menu read again.
    await selecionarEmpresa(page, 1);
    await abrirPeloCaminhoDoMenu(page, 'Movimentos', [], 'actTVornDMLctoCtb');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMLctoCtb"]');
    await tela.waitFor();
    await tela.locator('.ag-row[row-index="0"]').first().click();
    const chave = (await tela.locator('.ag-row[row-index="0"] .ag-cell[col-id="CHAVELCTOCTB"]').first().textContent()).trim();
    await tela.getByRole('button', { name: 'Vincular Participantes', exact: true }).click();
    const aba = page.locator('.abas [role="tab"]', { hasText: 'Participantes do lançamento' });
    await aba.waitFor();
    const titulo = (await aba.textContent()).trim();
    verificar(titulo.includes(`Participantes do lançamento ${chave}`), `the tab names the entry ${chave}: "${titulo}"`);
    await page.locator('section.vista-tela[data-classe="TVornDMLctoCtbParticipante"]').waitFor();
  });
}

export function registrarTestesTransacaoAnalitica({ teste, verificar, url, senha, fotos }) {
  teste('the analytic transaction screen: a transaction typed under its header, a side button, and deleted', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    // Written for a company that keeps no SPED books, whatever an earlier step left selected.
    const selecaoAnterior = await lerSelecao(page);
    await selecionarEmpresa(page, 1);
    const contas = await page.evaluate(async () => {
      const r = await fetch('/api/screens/TVornDCPlanoEspec/rows?TIPOCONTA=2&limit=2', { headers: { Accept: 'application/json' } });
      const j = await r.json();
      const i = j.campos ? j.campos.findIndex((c) => (c.nome ?? c) === 'CONTACTB') : -1;
      return (j.linhas ?? []).map((l) => (Array.isArray(l) ? l[i] : l.CONTACTB));
    });
    verificar(contas.length === 2, `two analytic accounts: ${JSON.stringify(contas)}`);
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Movimentos', exact: true }).click();
    await page.locator('.item-menu[data-acao="actTVornDPLctoCtbAnalitico"]').click();
    const vista = page.locator('section.vista-processo[data-classe="TVornDPLctoCtbAnalitico"]');
    await vista.waitFor();
    verificar(await vista.getByRole('button', { name: 'Executar' }).isHidden(), 'the screen is not run: its buttons do the work');
    const grade = vista.locator('[data-grade-painel] .resultado-editavel');
    await grade.waitFor();
    const cabecalhos = await grade.locator('.ag-header-cell-text').allTextContents();
    verificar(!cabecalhos.some((c) => /^[A-Z0-9_]+$/.test(c.trim())), `captions, not column names: ${cabecalhos.join(', ')}`);

    const painel = (alias) => vista.locator(`[data-param="${alias}"]`);
    const botaoPainel = (nome) => vista.locator(`.botoes-painel button[data-acao="${nome}"]`);
    const celula = (linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`);
    const digitar = async (linha, campo, texto) => {
      await celula(linha, campo).dblclick();
      const editor = grade.locator('.ag-cell-inline-editing input');
      await editor.fill(texto);
      await editor.press('Enter');
    };
    const cartao = async (nome) => (await grade.locator(`[data-cartao="${nome}"] .valor-cartao`).textContent()).trim();
    const salvar = async () => {
      const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/grid\/save$/.test(r.url()));
      await grade.locator('button[data-acao="ActSalvarLcto"]').click();
      return resposta;
    };

    // A new transaction: its header first, then one row per side.
    await botaoPainel('ActNovoLcto').click();
    await page.waitForFunction(() => document.querySelector('[data-param="pTransCtb"]')?.value === 'Nova...');
    const hoje = new Date();
    const data = `${String(hoje.getDate()).padStart(2, '0')}/${String(hoje.getMonth() + 1).padStart(2, '0')}/${hoje.getFullYear()}`;
    const cabecalho = page.waitForResponse((r) => r.request().method() === 'PUT' && /\/params$/.test(r.url()));
    await painel('pDataLctoCtb').fill(data);
    await painel('pDataLctoCtb').press('Tab');
    verificar((await cabecalho).status() === 200, 'the header date accepted');
    // The answer reloads the grid: rows are added once it is applied.
    await vista.locator('form.painel-parametros:not([aria-busy])').waitFor();
    for (const [linha, campo, conta] of [
      [0, 'CONTACTBDEB', contas[0]],
      [1, 'CONTACTBCRED', contas[1]],
    ]) {
      await grade.locator('button[data-acao="novaLinha"]').click();
      await grade.locator(`.ag-row[row-index="${linha}"]`).first().waitFor();
      await page.keyboard.press('Escape');
      await digitar(linha, campo, String(conta));
      await digitar(linha, 'CODIGOHISTCTB', '1');
      await digitar(linha, 'VALORLCTOCTB', '321,00');
    }
    verificar((await salvar()).status() === 200, 'the transaction saved');
    await grade.locator('.ag-row.linha-nova').first().waitFor({ state: 'detached' });
    const transacao = await painel('pTransCtb').inputValue();
    verificar(/^\d+$/.test(transacao), `the header shows the new number: "${transacao}"`);
    verificar((await cartao('Debito')) === '321,00' && (await cartao('Credito')) === '321,00', 'debit and credit cards');
    verificar((await cartao('Diferenca')) === '0,00', 'no difference');

    // A side button on the row picked: the period's notes open in a tab of their own.
    await celula(0, 'VALORLCTOCTB').click();
    await botaoPainel('ActNotasExplicativasPeriodo').click();
    await page.locator('section.vista-tela[data-classe="TVornDMNotaExplicaPeriodo"]').waitFor();
    await page.locator('.abas [role="tab"]', { hasText: 'Lançamentos Contábeis - Analítico' }).first().click();
    await vista.waitFor();
    // One that has nothing to open yet says so.
    await botaoPainel('ActUltimosLancamentos').click();
    const aviso = page.locator('[role="dialog"], [role="alertdialog"]');
    await aviso.waitFor();
    verificar(((await aviso.textContent()) ?? '').includes('ainda não está disponível'), 'the missing screen is told');
    await aviso.getByRole('button').first().click();
    await page.screenshot({ path: path.join(fotos, 'transacao-analitica.png') });

    // One of its entries, changed from the entry screen: "Sim" leaves it there unedited and opens this
    // screen again in a tab of its own, on the transaction.
    const chave = await page.evaluate(async (t) => {
      const r = await fetch(`/api/screens/TVornDMLctoCtb/rows?TRANSCTB=${t}&limit=1`, { headers: { Accept: 'application/json' } });
      const j = await r.json();
      const i = j.campos ? j.campos.findIndex((c) => (c.nome ?? c) === 'CHAVELCTOCTB') : -1;
      return (j.linhas ?? []).map((l) => (Array.isArray(l) ? l[i] : l.CHAVELCTOCTB))[0];
    }, transacao);
    verificar(/^\d+$/.test(String(chave)), `an entry of the transaction: ${chave}`);
    // The saves above make the main window read its menu again, which may close it under the pointer.
    await abrirPeloCaminhoDoMenu(page, 'Movimentos', [], 'actTVornDMLctoCtb');
    const telaLcto = page.locator('section.vista-tela[data-classe="TVornDMLctoCtb"]');
    await telaLcto.waitFor();
    await telaLcto.locator(':scope > .corpo-tela > .grade-tela .ag-floating-filter[col-id="CHAVELCTOCTB"] input:not([disabled])').fill(String(chave));
    await page.waitForFunction(
      (k) => {
        const l = [...document.querySelectorAll('section[data-classe="TVornDMLctoCtb"] > .corpo-tela > .grade-tela .ag-row[row-index]')];
        return l.length === 1 && l[0].querySelector('[col-id="CHAVELCTOCTB"]')?.textContent.trim() === k;
      },
      String(chave),
      { timeout: 30000 },
    );
    await telaLcto.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index="0"] .ag-cell[col-id="CHAVELCTOCTB"]').first().click();
    await telaLcto.getByRole('button', { name: 'Alterar', exact: true }).click();
    const irAoAnalitico = page.locator('[role="dialog"], [role="alertdialog"]', { hasText: 'Lançamento Analítico' });
    await irAoAnalitico.getByRole('button', { name: 'Sim', exact: true }).click();
    // The opened screen comes as a tab of its own, as from the menu: its header on the transaction and the
    // transaction's rows in its grid, saved from there.
    const reaberta = page.locator('section.vista-processo[data-classe="TVornDPLctoCtbAnalitico"]');
    await reaberta.waitFor();
    const gradeReaberta = reaberta.locator('[data-grade-painel] .resultado-editavel');
    await gradeReaberta.locator('.ag-row[row-index="1"]').first().waitFor({ timeout: 30000 });
    verificar((await reaberta.locator('[data-param="pTransCtb"]').inputValue()) === transacao, 'the opened header shows the transaction');
    const cartaoReaberta = async (nome) => (await gradeReaberta.locator(`[data-cartao="${nome}"] .valor-cartao`).textContent()).trim();
    verificar((await cartaoReaberta('Debito')) === '321,00', 'the opened grid sums the transaction');
    for (const linha of [0, 1]) {
      await gradeReaberta.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="VALORLCTOCTB"]`).dblclick();
      const editor = gradeReaberta.locator('.ag-cell-inline-editing input');
      await editor.fill('123,00');
      await editor.press('Enter');
    }
    const salvoReaberta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/api\/openings\/[^/]+\/grid\/save$/.test(r.url()));
    await gradeReaberta.locator('button[data-acao="ActSalvarLcto"]').click();
    verificar((await salvoReaberta).status() === 200, 'the opened screen saved its own rows');
    await gradeReaberta.locator('.ag-row.linha-alterada').first().waitFor({ state: 'detached' });
    verificar((await cartaoReaberta('Debito')) === '123,00', 'the opened grid shows the saved values');
    await page.screenshot({ path: path.join(fotos, 'transacao-analitica-reaberta.png') });
    const liberada = page.waitForResponse((r) => r.request().method() === 'DELETE' && /\/api\/openings\/[^/]+$/.test(r.url()));
    await page.locator('.abas .aba-container').last().locator('.fechar-aba').click();
    await liberada;
    // The entry screen, not editing, closes too.
    await telaLcto.waitFor();
    await page.locator('.abas .aba-container').last().locator('.fechar-aba').click();
    await telaLcto.waitFor({ state: 'detached' });
    await page.locator('.abas [role="tab"]', { hasText: 'Lançamentos Contábeis - Analítico' }).first().click();
    await vista.waitFor();
    // Read again, the menu's screen shows what the other tab saved.
    await botaoPainel('ActRefreshLcto').click();
    await page.waitForFunction(
      () => document.querySelector('[data-grade-painel] [data-cartao="Debito"] .valor-cartao')?.textContent.trim() === '123,00',
      null,
      { timeout: 30000 },
    );

    // The whole transaction, after its question: nothing of it is left.
    await botaoPainel('ActExcluirLcto').click();
    const pergunta = page.locator('[role="dialog"], [role="alertdialog"]');
    await pergunta.getByRole('button', { name: 'Sim', exact: true }).click();
    await grade.locator('.ag-row').first().waitFor({ state: 'detached' });
    verificar((await cartao('Debito')) === '0,00', 'nothing left to sum');
    await devolverSelecao(page, selecaoAnterior);
  });
}

// The session's selection as the API answers it, and put back through it (the other tests read it).
async function lerSelecao(page) {
  return page.evaluate(async () => (await (await fetch('/api/session')).json()).selecao);
}
async function devolverSelecao(page, selecao) {
  await page.evaluate(async (pedido) => {
    const sessao = await (await fetch('/api/session')).json();
    const r = await fetch('/api/selection', {
      method: 'PUT',
      headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': sessao.csrf },
      body: JSON.stringify(pedido),
    });
    if (!r.ok) throw new Error(`selection: ${r.status} ${await r.text()}`);
  }, Object.fromEntries(Object.entries(selecao).filter(([, v]) => v !== null)));
}

// The body run with the session's selection put back after it.
export async function comSelecaoDevolvida(page, corpo) {
  const anterior = await lerSelecao(page);
  try {
    return await corpo();
  } finally {
    await devolverSelecao(page, anterior);
  }
}

// The analytic transaction screen of a company with cost centres and of one with activities: a transaction
// found through "Consulta Transação" (the first one listed, then one by its number), and a row's managerial
// lines and activities opened in tabs of their own on that entry.
export function registrarTestesDetalhesAnalitico({ teste, verificar, url, senha, fotos }) {
  // The body on the company's analytic screen, the session's selection put back after it.
  async function naEmpresa(page, empresa, corpo) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    await comSelecaoDevolvida(page, async () => {
      await selecionarEmpresa(page, empresa);
      await corpo();
    });
  }

  async function abrirTela(page) {
    await page.getByRole('menubar').getByRole('menuitem', { name: 'Movimentos', exact: true }).click();
    await page.locator('.item-menu[data-acao="actTVornDPLctoCtbAnalitico"]').click();
    const vista = page.locator('section.vista-processo[data-classe="TVornDPLctoCtbAnalitico"]').last();
    await vista.waitFor();
    return vista;
  }

  // "Consulta Transação": the lookup dialog, narrowed by the text when there is one; the row chosen loads.
  async function pesquisar(page, vista, texto) {
    await vista.locator('.botoes-painel button[data-acao="ActPesquisaTrans"]').click();
    const dialogo = page.getByRole('dialog');
    await dialogo.locator('.tabela-consulta tbody tr').first().waitFor();
    if (texto) {
      await dialogo.locator('#texto-consulta').fill(texto);
      await dialogo.locator('#texto-consulta').press('Enter');
      await dialogo.locator('.aviso-consulta', { hasText: '1 registro(s) encontrado(s)' }).waitFor();
    }
    const escolhida = (await dialogo.locator('.tabela-consulta tbody tr[aria-selected="true"] td').first().textContent()).trim();
    const carregada = page.waitForResponse((r) => r.request().method() === 'POST' && /\/actions\/ActPesquisaTrans$/.test(r.url()));
    await dialogo.getByRole('button', { name: 'OK', exact: true }).click();
    verificar((await carregada).status() === 200, 'the transaction chosen loaded');
    await vista.locator('[data-grade-painel] .ag-row[row-index="0"]').first().waitFor();
    return escolhida;
  }

  // The row whose cell of the field holds a value (or that value), selected; the grid may still be drawing
  // the transaction just loaded, so the page is watched at every frame until such a row is there.
  async function linhaCom(page, vista, campo, valor) {
    const seletor = `[data-grade-painel] .ag-row[row-index]:has(.ag-cell[col-id="${campo}"])`;
    const raiz = await vista.elementHandle();
    const achada = await page
      .waitForFunction(
        ({ raiz, seletor, campo, valor }) => {
          const linhas = [...raiz.querySelectorAll(seletor)];
          const i = linhas.findIndex((linha) => {
            const texto = (linha.querySelector(`.ag-cell[col-id="${campo}"]`)?.textContent ?? '').trim();
            return valor === undefined ? texto !== '' && texto !== '0' : texto === String(valor);
          });
          return i >= 0 ? i + 1 : 0;
        },
        { raiz, seletor, campo, valor },
        { polling: 'raf', timeout: 10000 },
      )
      .then((h) => h.jsonValue())
      .catch(() => 0);
    if (!achada) return false;
    await vista.locator(seletor).nth(achada - 1).locator(`.ag-cell[col-id="${campo}"]`).click();
    return true;
  }

  // An entry of the selected company on the first analytic account under one of the classifications (among the
  // first `primeiras` of them) that has one, on one of the sides: { conta, campo, transacao }, or null.
  async function lancamentoNaConta(page, prefixos, campos, primeiras = 500) {
    return page.evaluate(async ({ prefixos, campos, primeiras }) => {
      const ler = async (caminho) => {
        const r = await fetch(caminho, { headers: { Accept: 'application/json' } });
        const j = await r.json();
        const nomes = (j.campos ?? []).map((c) => c.nome ?? c);
        return (j.linhas ?? []).map((l) => (Array.isArray(l) ? Object.fromEntries(nomes.map((n, i) => [n, l[i]])) : l));
      };
      const contas = (await ler('/api/screens/TVornDCPlanoEspec/rows?TIPOCONTA=2&limit=500'))
        .filter((c) => prefixos.some((p) => String(c.CLASSIFCONTA).startsWith(p)))
        .sort((a, b) => String(a.CLASSIFCONTA).localeCompare(String(b.CLASSIFCONTA)))
        .slice(0, primeiras);
      for (const { CONTACTB: conta } of contas)
        for (const campo of campos) {
          const [lcto] = await ler(`/api/screens/TVornDMLctoCtb/rows?${campo}=${conta}&limit=1`);
          if (lcto) return { conta: String(conta), campo, transacao: String(lcto.TRANSCTB) };
        }
      return null;
    }, { prefixos, campos, primeiras });
  }

  // Company 2 keeps cost centres and distributes its industrial energy and occupation expenses over them.
  teste('the analytic screen finds the first transaction and opens a debit\'s managerial lines', (page) => naEmpresa(page, 2, async () => {
    const alvo = await lancamentoNaConta(page, ['4.1.1.01', '5.1.2.01'], ['CONTACTBDEB']);
    verificar(alvo !== null, `an entry debiting a distributed account: ${JSON.stringify(alvo)}`);
    const vista = await abrirTela(page);
    const primeira = await pesquisar(page, vista, '');
    verificar((await vista.locator('[data-param="pTransCtb"]').inputValue()) === primeira, `the header shows transaction ${primeira}`);
    verificar((await pesquisar(page, vista, alvo.transacao)) === alvo.transacao, `transaction ${alvo.transacao} chosen by its number`);
    verificar(await linhaCom(page, vista, 'CONTACTBDEB', alvo.conta), `the row debiting account ${alvo.conta}`);
    const gerencial = vista.locator('.botoes-painel button[data-acao="ActGerenciaisDebito"]');
    verificar(await gerencial.isEnabled(), 'managerial lines are offered to a company with cost centres');
    await gerencial.click();
    await page.locator('section.vista-tela[data-classe="TVornDMLctoGer"]').waitFor();
  }));

  // Company 3 splits its first revenue accounts between activities: an entry on one.
  teste('the analytic screen finds a transaction by its number and opens an entry\'s activities', (page) => naEmpresa(page, 3, async () => {
    const alvo = await lancamentoNaConta(page, ['3.1'], ['CONTACTBCRED', 'CONTACTBDEB'], 2);
    verificar(alvo !== null, `an entry on a split revenue account: ${JSON.stringify(alvo)}`);
    const vista = await abrirTela(page);
    verificar((await pesquisar(page, vista, alvo.transacao)) === alvo.transacao, `transaction ${alvo.transacao} chosen by its number`);
    verificar(await linhaCom(page, vista, alvo.campo, alvo.conta), `the row on account ${alvo.conta}`);
    const atividades = vista.locator(`.botoes-painel button[data-acao="${alvo.campo === 'CONTACTBCRED' ? 'ActLctoAtivCredito' : 'ActLctoAtivDebito'}"]`);
    verificar(await atividades.isEnabled(), 'activities are offered to a company that keeps them');
    await atividades.click();
    await page.locator('section.vista-tela[data-classe="TVornDMLctoAtivDiferenc"]').waitFor();
  }));

  // Company 3 has adopted IFRS: a fiscal entry's relation to its corporate entry opens on that entry.
  teste('the analytic screen opens a fiscal entry\'s relation to its corporate entry', (page) => naEmpresa(page, 3, async () => {
    const fiscal = await page.evaluate(async () => {
      const r = await fetch('/api/screens/TVornDMLctoCtb/rows?TIPOLANCAMENTO=LF&limit=1', { headers: { Accept: 'application/json' } });
      const j = await r.json();
      const nomes = (j.campos ?? []).map((c) => c.nome ?? c);
      const [l] = j.linhas ?? [];
      if (!l) return null;
      const linha = Array.isArray(l) ? Object.fromEntries(nomes.map((n, i) => [n, l[i]])) : l;
      return { chave: String(linha.CHAVELCTOCTB), transacao: String(linha.TRANSCTB) };
    });
    verificar(fiscal !== null, `a fiscal entry of the company: ${JSON.stringify(fiscal)}`);
    const vista = await abrirTela(page);
    verificar((await pesquisar(page, vista, fiscal.transacao)) === fiscal.transacao, `transaction ${fiscal.transacao} chosen by its number`);
    verificar(await linhaCom(page, vista, 'CHAVELCTOCTB', fiscal.chave), `the row of entry ${fiscal.chave}`);
    const relacao = vista.locator('.botoes-painel button[data-acao="ActLancamentoFiscalSocietario"]');
    verificar(await relacao.isEnabled(), 'the relation is offered to a company that adopted IFRS');
    await relacao.click();
    await page.locator('section.vista-tela[data-classe="TVornDMRelacLctoCtbIFRS"]').waitFor();
    const aba = page.locator('.abas [role="tab"]', { hasText: `Lançamento Fiscal/Societário do lançamento ${fiscal.chave}` });
    await aba.waitFor();
  }));

  // The demo's opening balance of Caixa Geral (1.1.1.01.001) for the selected company, typed over on the
  // asset tree and put back at the end.
  teste('opening balances: an amount typed on the asset tree, refused with three places, saved and read again', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    const classif = '1.1.1.01.001';
    const abrir = async () => {
      await abrirPeloCaminhoDoMenu(page, 'Movimentos', [], 'actTVornDPConfigImplantacaoSaldos');
      const vista = page.locator('section.vista-processo[data-classe="TVornDPConfigImplantacaoSaldos"]').last();
      await vista.waitFor();
      const empresa = vista.locator('[data-param="pCodigoEmpresa"]');
      if (!(await empresa.inputValue())) {
        await empresa.fill('1');
        await empresa.press('Tab');
      }
      await vista.locator('[data-param="pCodigoMoeda"]').fill('0');
      await vista.locator('[data-param="pCodigoMoeda"]').press('Tab');
      await vista.getByRole('button', { name: 'Executar' }).click();
      const ativo = vista.locator('[data-resultado="MTEhAtivo"] .resultado-editavel');
      const linha = ativo.locator('.ag-row[row-index]', { hasText: `${classif}  ` }).first();
      await linha.waitFor({ timeout: 60000 });
      return { vista, ativo, indice: await linha.getAttribute('row-index') };
    };
    const salvar = async (ativo, status) => {
      const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/MTEhAtivo\/save$/.test(r.url()));
      await ativo.locator('button[data-acao="actSalvarConfiguracoes"]').click();
      verificar((await resposta).status() === status, `save answered ${status}`);
    };
    const fecharAba = () => page.locator('.abas .aba-container').last().locator('.fechar-aba').click();

    let { vista, ativo, indice } = await abrir();
    const cabecalhos = (await ativo.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(cabecalhos.includes('Valor Saldo') && !cabecalhos.some((c) => /^[A-Z_]+$/.test(c)), `captions: ${cabecalhos}`);
    const original = await textoCelula(ativo, indice, 'VALORSALDO');
    verificar(/^[\d.]+,\d{2}$/.test(original) && original !== '0,00', `the demo's balance shows: ${original}`);

    // The search finds the row on this tree.
    await ativo.locator('button[data-acao="actPesquisar"]').click();
    const dialogo = page.getByRole('dialog');
    await dialogo.getByLabel('Informe um texto para pesquisa:').fill('Caixa Geral');
    await dialogo.getByRole('button', { name: 'OK' }).click();
    await ativo.locator(`.ag-row-selected[row-index="${indice}"]`).waitFor();

    // Three places are refused at once and by the save, on the row and field; nothing is rounded.
    await digitarNaCelula(ativo, indice, 'VALORSALDO', '15.432,105');
    await ativo.locator('.erro-grade', { hasText: 'no máximo 2 casa(s) decimal(is)' }).waitFor();
    verificar((await textoCelula(ativo, indice, 'VALORSALDO')) === '15.432,105', 'the cell keeps what was typed');
    await salvar(ativo, 422);
    await ativo.locator('.erro-grade', { hasText: 'Valor Saldo: Informe no máximo 2 casa(s) decimal(is)' }).waitFor();
    await page.screenshot({ path: path.join(fotos, 'implantacao-saldos-recusa.png') });

    await digitarNaCelula(ativo, indice, 'VALORSALDO', '15.432,10');
    await salvar(ativo, 200);
    await ativo.locator('.texto-progresso', { hasText: 'Alterações salvas.' }).waitFor();
    verificar((await textoCelula(ativo, indice, 'VALORSALDO')) === '15.432,10', 'the saved amount shows');

    // A new run reads it from the database; then the demo's balance goes back.
    await fecharAba();
    await vista.waitFor({ state: 'detached' });
    ({ vista, ativo, indice } = await abrir());
    verificar((await textoCelula(ativo, indice, 'VALORSALDO')) === '15.432,10', 'read again after the save');
    await digitarNaCelula(ativo, indice, 'VALORSALDO', original);
    await salvar(ativo, 200);
    await ativo.locator('.texto-progresso', { hasText: 'Alterações salvas.' }).waitFor();
    verificar((await textoCelula(ativo, indice, 'VALORSALDO')) === original, 'the demo balance is back');
    await fecharAba();
  });
}
