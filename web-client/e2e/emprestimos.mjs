// End-to-end tests of the loans on the demo's loan company: the demo's renegotiated financing showing its
// latest renegotiation beside its code; a contract typed in its register (a first due date before the
// contract date refused on that field in the user's words, then saved), its PRICE plan generated in
// "Parcelas" and saved, and in "Pagamentos" its first installment provisioned, paid off and its payment
// posted; then the payment's entries deleted from the entry-link register, the payment reversed and the
// provision's entries deleted, so the company's entries are left as the demo made them. The contract is the
// test's own (a new code each run); the demo's contracts are not touched.

import path from 'node:path';
import { celulaGrade, digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal, menuLido, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 1;
const AREA = 'Áreas de Trabalho';
const EMPRESTIMOS = 'Empréstimos e Financiamentos';

export function registrarTestesEmprestimos({ teste, verificar, url, senha, fotos }) {
  // A loans screen opened through the menu path, as a user does: the top menu (clicked again when its list did
  // not open: a click on an open top menu closes it), the categories hovered, the entry chosen with Enter (a
  // pointer travelling to it may cross another category and switch the submenu).
  async function abrirDoMenu(page, categorias, acao) {
    const item = page.locator(`.item-menu[data-acao="${acao}"]`);
    for (let tentativa = 0; tentativa < 5 && !(await item.isVisible()); tentativa += 1) {
      await menuLido(page);
      const lista = page.locator('.lista-menu.nivel-0');
      if (!(await lista.isVisible())) {
        await page.getByRole('menubar').getByRole('menuitem', { name: AREA, exact: true }).click();
        await lista.waitFor({ timeout: 5000 }).catch(() => {});
      }
      let nivel = lista;
      for (const [i, categoria] of categorias.entries()) {
        // A category, not an entry of the same caption ("Pagamentos" is both).
        const entrada = nivel.locator(':scope > li > .item-menu[aria-haspopup="true"]', { has: page.locator('.caption-item', { hasText: new RegExp(`^${categoria}$`) }) });
        await entrada.first().hover({ timeout: 5000 }).catch(() => {});
        nivel = page.locator(`.lista-menu.nivel-${i + 1}`);
        await nivel.waitFor({ timeout: 5000 }).catch(() => {});
      }
      await item.waitFor({ timeout: 5000 }).catch(() => {});
    }
    await item.focus();
    await page.keyboard.press('Enter');
  }

  async function preencherTela(tela, campo, valor) {
    const select = tela.locator(`[data-campo="${campo}"] select`);
    if (await select.count()) {
      await select.selectOption(valor);
      return;
    }
    const entrada = tela.locator(`[data-campo="${campo}"] input`).first();
    await entrada.fill(valor);
    await entrada.press('Tab');
  }

  async function preencherPainel(vista, valores) {
    for (const [param, valor] of valores) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
  }

  // The grid's row of an installment (type 0 is the contract row), by its shown number and type.
  async function indiceDaParcela(grade, tipo, numero) {
    const linhas = grade.locator('.ag-row[row-index]');
    const total = await linhas.count();
    for (let i = 0; i < total; i += 1) {
      const linha = linhas.nth(i);
      const n = ((await linha.locator('.ag-cell[col-id="NUMEROPARCELA"]').textContent()) ?? '').trim();
      const t = ((await linha.locator('.ag-cell[col-id="TIPOPARCELA"]').textContent()) ?? '').trim();
      if (n === String(numero) && t === tipo) return linha.getAttribute('row-index');
    }
    throw new Error(`no row ${tipo} ${numero}`);
  }

  // The installment's "Selecionado" set to 1 ("Sim") in its cell.
  async function marcar(grade, indice) {
    await celulaGrade(grade, indice, 'GRAVAR').dblclick();
    const editor = grade.locator('.ag-cell-inline-editing input');
    await editor.waitFor();
    await editor.fill('1');
    await editor.press('Enter');
    await grade.locator(`.ag-row[row-index="${indice}"].linha-alterada`).first().waitFor();
    const marcado = await textoCelula(grade, indice, 'GRAVAR');
    verificar(marcado === '1' || marcado === 'Sim', `marked: ${marcado}`);
  }

  // A row action of the payment list over the marked rows; gives the messages it showed.
  async function acao(page, grade, nome, resposta) {
    const feita = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSet\/save$/.test(r.url()) && r.status() !== 409);
    await grade.locator(`button[data-acao="${nome}"]`).click();
    if (resposta) {
      const dialogo = page.getByRole('dialog');
      await dialogo.getByText(resposta.pergunta).waitFor();
      await dialogo.getByRole('button', { name: resposta.botao }).click();
    }
    verificar((await feita).status() === 200, `${nome} ran`);
    await grade.locator('.texto-progresso', { hasText: 'Ação executada.' }).waitFor();
    return (await grade.locator('.mensagens-grade').textContent()) ?? '';
  }

  teste('loans: a contract typed, its PRICE plan saved, the first installment provisioned, paid, posted and reversed', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const ano = await selecionarEmpresa(page, EMPRESA);

    // The register: the demo's first contract gives the accounting table to use.
    await abrirDoMenu(page, [EMPRESTIMOS, 'Cadastros'], 'actTVornDMAcordoEmprestimo');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMAcordoEmprestimo"]');
    await tela.waitFor();
    await tela.locator('.grade-tela .ag-row[row-index]').first().click();
    const campoTabela = tela.locator('[data-campo="CODIGOTABCTBFIS"] input');
    await page.waitForFunction(() => (document.querySelector('section[data-classe="TVornDMAcordoEmprestimo"] [data-campo="CODIGOTABCTBFIS"] input')?.value ?? '') !== '');
    const tabela = await campoTabela.inputValue();
    // The demo's financing was renegotiated: its code carries the latest renegotiation; the loan never
    // renegotiated shows no badge.
    const selo = tela.locator('[data-campo="CODIGOACORDO"] .informacao-campo');
    await tela.locator('.grade-tela .ag-row', { hasText: 'FIN-2291-88' }).first().click();
    await selo.filter({ hasText: /\S/ }).waitFor();
    const textoSelo = (await selo.textContent()) ?? '';
    verificar(/^Renegociação em: 20\/04\/\d{4}, Código: 1$/.test(textoSelo), `badge: ${textoSelo}`);
    await page.screenshot({ path: path.join(fotos, 'emprestimo-renegociacao.png') });
    await tela.locator('.grade-tela .ag-row', { hasText: '40/01234-7' }).first().click();
    await selo.waitFor({ state: 'hidden' });

    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('section[data-classe="TVornDMAcordoEmprestimo"] [data-campo="NOMEBANCO"] input')?.disabled);
    const contrato = `E2E-${Date.now() % 100000}`;
    for (const [campo, valor] of [
      ['NOMEBANCO', 'banco e2e'],
      ['NUMEROCONTRATO', contrato],
      ['VALORCONTRATO', '1000,00'],
      ['DATACONTRATO', `10/01/${ano}`],
      ['MODALIDADE', '1'],
      ['OPCAOAMORTIZACAO', '1'],
      ['PARCELAS', '3'],
      ['DATAVENCIMENTO', `09/01/${ano}`],
      ['VALORENCARGOS', '0'],
      ['CODIGOTABCTBFIS', tabela],
    ])
      await preencherTela(tela, campo, valor);
    // The rate heads a page of its own.
    const paginas = tela.getByRole('tablist', { name: 'Páginas' });
    await paginas.getByRole('tab', { name: 'Contabilização de Encargos' }).click();
    await preencherTela(tela, 'PERCENTUALJUROS', '1');
    await paginas.getByRole('tab', { name: 'Geral' }).click();
    // A first due date before the contract: refused on that field, in the user's words.
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    const erro = tela.locator('[data-campo="DATAVENCIMENTO"] .erro-campo');
    await erro.filter({ hasText: /\S/ }).waitFor();
    const recusa = (await erro.textContent()) ?? '';
    verificar(recusa.includes(`Vencimento da 1ª parcela deve ser superior ou igual a data informada na Data do Contrato: 10/01/${ano}`), `refusal: ${recusa}`);
    await page.screenshot({ path: path.join(fotos, 'emprestimo-recusa.png') });
    await preencherTela(tela, 'DATAVENCIMENTO', `10/02/${ano}`);
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    const codigo = await tela.locator('[data-campo="CODIGOACORDO"] input').inputValue();
    verificar(/^\d+$/.test(codigo), `contract code: ${codigo}`);
    // The bank's name is kept in upper case.
    verificar((await tela.locator('[data-campo="NOMEBANCO"] input').inputValue()) === 'BANCO E2E', 'upper-case bank');

    // "Parcelas": the plan generated, shown to the cent and saved.
    await abrirDoMenu(page, [EMPRESTIMOS], 'actTVornDPGerarParcelasFinanciamento');
    const parcelas = page.locator('section.vista-processo[data-classe="TVornDPGerarParcelasFinanciamento"]').last();
    await parcelas.waitFor();
    await preencherPainel(parcelas, [['pCodigoAcordo', codigo]]);
    await parcelas.getByRole('button', { name: 'Executar' }).click();
    const plano = parcelas.locator('.resultado-editavel');
    await plano.locator('.ag-row[row-index="3"]').waitFor({ timeout: 60000 });
    verificar((await plano.locator('.ag-row[row-index]').count()) === 4, 'the contract row and three installments');
    const valores = [];
    for (let i = 1; i <= 3; i += 1)
      valores.push([await textoCelula(plano, i, 'PARCELAEMPRESTIMO'), await textoCelula(plano, i, 'VALORJUROS'), await textoCelula(plano, i, 'DATAVENCIMENTO')]);
    verificar(
      JSON.stringify(valores) ===
        JSON.stringify([
          ['340,02', '10,00', `10/02/${ano}`],
          ['340,02', '6,70', `10/03/${ano}`],
          ['340,02', '3,37', `10/04/${ano}`],
        ]),
      `plan: ${JSON.stringify(valores)}`,
    );
    const cabecalhos = (await plano.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(cabecalhos.includes('Parcela Empréstimo') && !cabecalhos.some((c) => /^[A-Z_]+$/.test(c)), `captions: ${cabecalhos}`);
    await page.screenshot({ path: path.join(fotos, 'emprestimo-plano.png') });
    const gravado = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSet\/save$/.test(r.url()));
    await plano.locator('button[data-acao="actGravar"]').click();
    verificar((await gravado).status() === 200, 'plan saved');
    await plano.locator('.texto-progresso', { hasText: 'Alterações salvas.' }).waitFor();

    // "Pagamentos": the contract's rows of the year.
    await abrirDoMenu(page, [EMPRESTIMOS], 'actTVornDPGerarPagamentosEmprestimos');
    const pagamentos = page.locator('section.vista-processo[data-classe="TVornDPGerarPagamentosEmprestimos"]').last();
    await pagamentos.waitFor();
    // The list is wide and the grid draws only the columns in view: a window as wide as the list keeps every
    // cell drawn.
    await page.setViewportSize({ width: 4200, height: 1000 });
    await preencherPainel(pagamentos, [
      ['pDataIncio', `01/01/${ano}`],
      ['pDataFim', `31/12/${ano}`],
      ['pCodigoAcordo', codigo],
    ]);
    await pagamentos.getByRole('button', { name: 'Executar' }).click();
    const lista = pagamentos.locator('.resultado-editavel');
    await lista.locator('.ag-row[row-index="3"]').waitFor({ timeout: 60000 });
    const primeira = await indiceDaParcela(lista, 'Empréstimo', 1);
    verificar((await textoCelula(lista, primeira, 'SALDOEMPRESTIMO')) === '680,04', `balance after the first: ${await textoCelula(lista, primeira, 'SALDOEMPRESTIMO')}`);

    // Provisioned on the last day of January.
    await marcar(lista, primeira);
    await digitarNaCelula(lista, primeira, 'DATAPROVCURTO', `31/01/${ano}`);
    const provisao = await acao(page, lista, 'nActGerarLctoContabil');
    verificar(provisao.includes('Operação Concluída!'), `provision: ${provisao}`);
    verificar((await textoCelula(lista, primeira, 'PROVISAO')) === 'Sim', 'provision made');

    // Paid off at its due date, after the question.
    await marcar(lista, primeira);
    const paga = await acao(page, lista, 'nActQuitarParcelas', { pergunta: 'Baixa simples, sem acréscimo ou desconto?', botao: 'Sim' });
    verificar(paga.includes('Operação Concluída!'), `payoff: ${paga}`);
    verificar((await textoCelula(lista, primeira, 'SITUACAO')) === 'Quitado', `paid: ${await textoCelula(lista, primeira, 'SITUACAO')}`);
    verificar((await textoCelula(lista, primeira, 'VALORPAGO')) === '340,02', 'amount paid');

    // The payment's entries.
    await marcar(lista, primeira);
    const lancada = await acao(page, lista, 'nActGerarLctoContabil');
    verificar(lancada.includes('Operação Concluída!'), `payment entries: ${lancada}`);
    verificar((await textoCelula(lista, primeira, 'LCTOCONTABIL')) === 'Sim', 'payment posted');
    await page.screenshot({ path: path.join(fotos, 'emprestimo-pagamentos.png') });

    // Reversed: the payment's entries first, deleted from the entry-link register (one link takes the
    // installment's payment entries with all their links), then the payment; the installment is open again.
    await page.setViewportSize({ width: 1600, height: 3000 });
    await abrirDoMenu(page, [EMPRESTIMOS, 'Pagamentos'], 'actTVornDMPagtoParcelaEmprestimoCTB');
    const vinculos = page.locator('section.vista-tela[data-classe="TVornDMPagtoParcelaEmprestimoCTB"]');
    await vinculos.waitFor();
    const linhasVinculo = (provisao) =>
      vinculos.locator('.grade-tela .ag-row[row-index]', {
        has: page.locator(`.ag-cell[col-id="CODIGOACORDO"]`, { hasText: new RegExp(`^\\s*${codigo}\\s*$`) }),
      }).filter({ has: page.locator('.ag-cell[col-id="PROVISAO"]', { hasText: provisao }) });
    await linhasVinculo('Não').first().waitFor();
    verificar((await linhasVinculo('Não').count()) >= 1 && (await linhasVinculo('Sim').count()) >= 1, 'payment and provision links');
    const cabecalhosVinculo = (await vinculos.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(!cabecalhosVinculo.some((c) => /^[A-Z_]+$/.test(c)), `captions: ${cabecalhosVinculo}`);
    await linhasVinculo('Não').first().click();
    await vinculos.getByRole('button', { name: 'Excluir', exact: true }).click();
    const pergunta = page.getByRole('dialog');
    // The question names the link: its installment and entry.
    await pergunta.getByText(/^Deseja excluir os lançamentos contábeis .*\?$/).waitFor();
    await pergunta.getByRole('button', { name: 'Sim' }).click();
    await vinculos.locator('.aviso-tela', { hasText: 'Registro excluído' }).waitFor();
    // The grid read again: the contract's rows are back (an empty grid while it reloads says nothing) and none
    // of them is a payment link.
    await page.waitForFunction(
      (c) => {
        const doContrato = [...document.querySelectorAll('section[data-classe="TVornDMPagtoParcelaEmprestimoCTB"] .grade-tela .ag-row[row-index]')].filter(
          (r) => r.querySelector('[col-id="CODIGOACORDO"]')?.textContent?.trim() === c,
        );
        return doContrato.length > 0 && !doContrato.some((r) => r.querySelector('[col-id="PROVISAO"]')?.textContent?.trim() === 'Não');
      },
      codigo,
    );
    verificar((await linhasVinculo('Sim').count()) >= 1, 'the provision links stay');
    await page.screenshot({ path: path.join(fotos, 'emprestimo-vinculos.png') });
    await page.getByRole('tablist', { name: 'Janelas abertas' }).getByRole('tab', { name: 'Pagamentos', exact: true }).click();
    await page.setViewportSize({ width: 4200, height: 1000 });
    // The panel's button (the grid's toolbar has one of that name too).
    await pagamentos.locator('form').getByRole('button', { name: 'Executar' }).click();
    await lista.locator('.ag-row[row-index="3"]').waitFor({ timeout: 60000 });
    await page.waitForFunction(
      (i) => document.querySelector(`section[data-classe="TVornDPGerarPagamentosEmprestimos"] .resultado-editavel .ag-row[row-index="${i}"] [col-id="LCTOCONTABIL"]`)?.textContent?.trim() === 'Não',
      primeira,
    );
    await marcar(lista, primeira);
    const estorno = await acao(page, lista, 'nActExcluirPagamentos');
    verificar(estorno.includes('Operação Concluída!'), `reversal: ${estorno}`);
    verificar((await textoCelula(lista, primeira, 'SITUACAO')) === 'Aberto', `open again: ${await textoCelula(lista, primeira, 'SITUACAO')}`);
    verificar((await textoCelula(lista, primeira, 'VALORPAGO')) === '', 'no amount paid');
    // The provision's entries go too: the company's entries are as the demo left them.
    await marcar(lista, primeira);
    const semProvisao = await acao(page, lista, 'nActExcluirLctoCtbProvisao');
    verificar(semProvisao.includes('Operação Concluída!'), `provision deleted: ${semProvisao}`);
    verificar((await textoCelula(lista, primeira, 'PROVISAO')) === 'Não', 'provision gone');
  });
}
