// End-to-end tests of the bulk entry maintenance on the demo's one-sided entries of 10 February: the entry
// types corrected in their grid, one row by hand and the rest with "Alterar Todos", then saved; the day's
// unbalanced transactions marked and merged into one; and the clean-up run as a job, its question answered
// "Não" (nothing deleted) and then "Sim", with the count it deleted. They run in this order on the same rows.

import path from 'node:path';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

// The demo's company that keeps its entries in monthly lots: it has the day to merge and opts for no IFRS.
const EMPRESA_MANUTENCAO = 1;
const COMPLEMENTO_DEMO = 'Pagamento a aglutinar';

export function registrarTestesManutencaoLancamentos({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  // Logged in with the company selected; the year of the selected period.
  async function entrar(page) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    return selecionarEmpresa(page, EMPRESA_MANUTENCAO);
  }

  async function abrirProcesso(page, categoria, classe) {
    await abrirPeloMenu(page, 'Utilitários', categoria, `act${classe}`);
    const vista = page.locator(`section.vista-processo[data-classe="${classe}"]`);
    await vista.waitFor();
    return vista;
  }

  // The editable grid of a run, once its rows have come.
  async function executarGrade(page, vista) {
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = vista.locator('.resultado-editavel');
    await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    return grade;
  }

  const celula = (grade, linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`);
  const texto = async (grade, linha, campo) => (await celula(grade, linha, campo).textContent()).trim();
  const digitar = async (grade, linha, campo, valor) => {
    await celula(grade, linha, campo).dblclick();
    const editor = grade.locator('.ag-cell-inline-editing input');
    await editor.fill(valor);
    await editor.press('Enter');
  };
  // The status of the grid's save (or whole-grid action) the button sends, once its questions are answered.
  const gravar = async (page, grade, acao = 'actGravar') => {
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSet\/save$/.test(r.url()) && r.status() !== 409);
    await grade.locator(`button[data-acao="${acao}"]`).click();
    return (await resposta).status();
  };
  // The grid's rows (a row may be drawn in more than one of the grid's containers), or those of a class.
  const linhas = async (grade, classe = '') =>
    grade.evaluate((g, c) => new Set([...g.querySelectorAll(`.ag-row${c}[row-index]`)].map((r) => r.getAttribute('row-index'))).size, classe);

  // Headers are captions: no column or class names reach the page.
  async function verificarCabecalhos(grade, esperados) {
    const cabecalhos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(esperados.every((e) => cabecalhos.includes(e)), `column captions: ${cabecalhos}`);
    verificar(!cabecalhos.some((c) => /^(Alterado|ChaveLctoCTB|TipoLancamento|Transacao|Diferenca)$/.test(c)), `no field names: ${cabecalhos}`);
  }

  teste('the type correction: one row by hand, "Alterar Todos" for the rest, then saved', async (page) => {
    const ano = await entrar(page);
    const vista = await abrirProcesso(page, 'Lançamentos', 'TVornDPCorrigirTipoLcto');
    await vista.locator('[data-param="pCodigoEmpresa"]').fill(String(EMPRESA_MANUTENCAO));
    await vista.locator('[data-param="pDataInicial"]').fill(`10/02/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`10/02/${ano}`);
    await vista.locator('[data-param="pComplementoHist"]').fill(COMPLEMENTO_DEMO);
    const grade = await executarGrade(page, vista);
    verificar((await linhas(grade)) === 4, `the demo's four entries of the day: ${await linhas(grade)}`);
    await verificarCabecalhos(grade, ['Chave', 'Data Lançamento', 'Tipo']);
    verificar((await celula(grade, 0, 'Alterado').count()) === 0 && (await celula(grade, 0, 'TipoOriginal').count()) === 0, 'the marks are hidden');

    // Only the type is typed; a code outside the list is refused on its row and field.
    await digitar(grade, 0, 'TipoLancamento', 'XX');
    verificar((await gravar(page, grade)) === 422, 'an unknown type refused');
    await grade.locator('.ag-cell.celula-erro[col-id="TipoLancamento"]').waitFor();
    await digitar(grade, 0, 'TipoLancamento', 'LF');

    // "Alterar Todos" asks for the type in a list; the row changed by hand keeps its own.
    const acao = gravar(page, grade, 'actAlterarTodos');
    const dialogo = page.getByRole('dialog');
    await dialogo.getByText('Tipo do Lançamento').waitFor();
    await dialogo.locator('#resposta-lista').selectOption({ label: 'Lançamento Societário' });
    await dialogo.getByRole('button', { name: 'OK' }).click();
    verificar((await acao) === 200, 'the action ran over the grid');
    await grade.locator('.texto-progresso', { hasText: 'Ação executada.' }).waitFor();
    const tipos = async () => Promise.all([0, 1, 2, 3].map((i) => texto(grade, i, 'TipoLancamento')));
    let lidos = await tipos();
    verificar(lidos[0] === 'LF' && lidos.slice(1).every((t) => t === 'LS'), `types after "Alterar Todos": ${lidos}`);
    verificar((await linhas(grade, '.linha-alterada')) === 4, 'the changed rows are marked');
    await page.screenshot({ path: path.join(fotos, 'corrigir-tipo-alterar-todos.png') });

    // Saved: the answer is the grid read again from the database.
    verificar((await gravar(page, grade)) === 200, 'the types saved');
    await grade.locator('.texto-progresso', { hasText: 'Alterações salvas.' }).waitFor();
    lidos = await tipos();
    verificar(lidos[0] === 'LF' && lidos.slice(1).every((t) => t === 'LS'), `types read again: ${lidos}`);
    verificar((await linhas(grade, '.linha-alterada')) === 0, 'the saved rows are no longer marked');
  });

  teste('the merge: the day\'s one-sided transactions marked and merged into a new one', async (page) => {
    const ano = await entrar(page);
    const vista = await abrirProcesso(page, 'ECD - SPED Contábil', 'TVornDPAglutinarTransCtb');
    await vista.locator('[data-param="pCodigoEmpresa"]').fill(String(EMPRESA_MANUTENCAO));
    await vista.locator('[data-param="pData"]').fill(`10/02/${ano}`);
    await vista.locator('[data-param="pTransInicial"]').fill('1');
    await vista.locator('[data-param="pTransFinal"]').fill('999999999');
    // No destination: the merge draws a new transaction number.
    await vista.locator('[data-param="pTransDest"]').fill('0');
    const grade = await executarGrade(page, vista);
    await verificarCabecalhos(grade, ['Transação', 'Débito', 'Crédito', 'Diferença']);

    // Above the grid: the destination with its day, then its running totals, the difference in red.
    const cartao = (nome) => grade.locator(`.cartao-resultado[data-cartao="${nome}"]`);
    const totaisDestino = async () =>
      Promise.all(['Debito', 'Credito', 'Diferenca'].map(async (n) => (await cartao(n).locator('.valor-cartao').textContent()).trim()));
    const rotulo = (await cartao('TransDest').textContent()).trim();
    verificar(new RegExp(`^Transação Destino: \\d+ - 10/02/${ano}$`).test(rotulo), `destination label: ${rotulo}`);
    const iniciais = await totaisDestino();
    verificar(iniciais.join(' ') === '0,00 0,00 0,00', `a new destination starts at zero: ${iniciais}`);
    const corDiferenca = await cartao('Diferenca').locator('.valor-cartao').evaluate((e) => getComputedStyle(e).color);
    verificar(corDiferenca === 'rgb(179, 38, 30)', `the difference in red: ${corDiferenca}`);

    // The transactions that do not balance alone: the demo's four.
    const total = await linhas(grade);
    const desbalanceadas = [];
    for (let i = 0; i < total; i += 1) if ((await texto(grade, i, 'Diferenca')) !== '0,00') desbalanceadas.push(i);
    verificar(desbalanceadas.length === 4, `four one-sided transactions: ${desbalanceadas}`);
    const transacoes = await Promise.all(desbalanceadas.map((i) => texto(grade, i, 'Transacao')));

    // "Marcar Todas" marks every row, each painted green; run again, it clears every mark.
    verificar((await gravar(page, grade, 'actMarcarTodas')) === 200, '"Marcar Todas" ran');
    await grade.locator('.ag-row.linha-alterada').first().waitFor();
    const verdes = await linhas(grade, '.linha-alterada');
    verificar(verdes === total, `every marked row green: ${verdes} of ${total}`);
    const todas = await totaisDestino();
    verificar(todas.join(' ') !== iniciais.join(' '), `every mark counted in the destination: ${todas}`);
    verificar((await gravar(page, grade, 'actMarcarTodas')) === 200, '"Marcar Todas" ran again');
    await grade.locator('.ag-row.linha-alterada').first().waitFor({ state: 'detached' });
    const desmarcadas = await totaisDestino();
    verificar(desmarcadas.join(' ') === iniciais.join(' '), `unmarked, the totals come back: ${desmarcadas}`);

    // A mark other than 0 or 1 is refused on its row and field.
    await digitar(grade, desbalanceadas[0], 'Aglutinar', '7');
    verificar((await gravar(page, grade)) === 422, 'a mark of 7 refused');
    await grade.locator('.ag-cell.celula-erro[col-id="Aglutinar"]').waitFor();

    for (const i of desbalanceadas) await digitar(grade, i, 'Aglutinar', '1');
    await page.screenshot({ path: path.join(fotos, 'aglutinar-marcadas.png') });
    verificar((await gravar(page, grade)) === 200, 'the merge saved');
    await grade.locator('.texto-progresso', { hasText: 'Alterações salvas.' }).waitFor();
    // The merged transactions now carry the destination's number, which is never listed.
    const restantes = await Promise.all(Array.from({ length: await linhas(grade) }, (_, i) => texto(grade, i, 'Transacao')));
    verificar(transacoes.every((t) => !restantes.includes(t)), `merged transactions gone from the list: ${restantes}`);
    // The destination now holds the merged entries and balances.
    const [debito, credito, diferenca] = await totaisDestino();
    verificar(debito === credito && debito !== '0,00' && diferenca === '0,00', `the merged destination: ${debito} ${credito} ${diferenca}`);
    verificar((await cartao('TransDest').textContent()).trim() === rotulo, 'the same destination after the save');
  });

  teste('the clean-up as a job: "Não" deletes nothing, "Sim" deletes and counts', async (page) => {
    const ano = await entrar(page);
    const vista = await abrirProcesso(page, 'Lançamentos', 'TVornDPLimpezaLctoCtb');
    await vista.locator('[data-param="pDataInicial"]').fill(`10/02/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`10/02/${ano}`);
    await vista.locator('[data-param="pComplementoHist"]').fill(COMPLEMENTO_DEMO);
    const executar = async (resposta) => {
      await vista.getByRole('button', { name: 'Executar' }).click();
      const dialogo = page.getByRole('dialog');
      await dialogo.getByText('Deseja realmente excluir os lançamentos?').waitFor({ timeout: 30000 });
      await dialogo.getByRole('button', { name: resposta, exact: true }).click();
      await vista.locator('.texto-progresso', { hasText: /Concluído|Processo executado com sucesso/ }).waitFor({ timeout: 60000 });
    };

    await executar('Não');
    verificar((await vista.getByRole('tree', { name: 'Mensagens do processo' }).getByText(/Foram excluídos/).count()) === 0, '"Não" deletes nothing');

    await executar('Sim');
    const arvore = vista.getByRole('tree', { name: 'Mensagens do processo' });
    await arvore.getByText('Limpeza concluída com sucesso!').waitFor();
    await arvore.getByText('Foram excluídos 4 lançamentos.').waitFor();
    await page.screenshot({ path: path.join(fotos, 'limpeza-lancamentos.png') });

    // Nothing of the day's demo entries is left to delete.
    await executar('Sim');
    await vista.getByRole('tree', { name: 'Mensagens do processo' }).getByText('Foram excluídos 0 lançamentos.').waitFor();
  });
}
