// End-to-end test of typing journal entries with the keyboard alone: the entry screen with its four detail
// pages, an entry typed field after field with Enter and Tab (the debit account by its nickname, the credit
// account by the supplier's CNPJ, the history by its code with a complement), saved with Ctrl+S; the next
// entry starts on the same date; an entry the fiscal module posted tells where it came from. The typed entry is timed and the time printed. Starts from a known
// state of its own.

import path from 'node:path';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

// Company 2 of the demo: its chart has the accounts of the people it deals with.
const EMPRESA = 2;
const APELIDO_DEBITO = 'CAIXAGERAL'; // 1.1.1.01.001 Caixa Geral, code 5
const CONTA_DEBITO = '5';
const CNPJ_CREDITO = '73.077.938/0001-83'; // Distribuidora Paulista de Embalagens Ltda
const HISTORICO = '1';
const COMPLEMENTO = 'Pago pelo teclado';
const HISTORICO_MES = '20'; // Provisão de férias referente a [DICDATAMESANOATUAL]
const VALOR = '987,65';
const PAGINAS = ['Débitos Gerenciais', 'Créditos Gerenciais', 'Atividades - Débito', 'Atividades - Crédito'];

export function registrarTestesLancamentoTeclado({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  teste('an entry typed with the keyboard alone, with the detail pages and the date kept', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1366, height: 900 });
    await selecionarEmpresa(page, EMPRESA);
    const periodo = await page.locator('#resumo-selecao').textContent();
    const ano = Number(/Período: \d\d\/\d\d\/(\d{4})/.exec(periodo)?.[1]);
    verificar(ano > 2000, `the selected period: ${periodo}`);
    const data = `14/06/${ano}`;

    await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMLctoCtb');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMLctoCtb"]');
    await tela.waitFor();
    // The four detail pages, by their captions.
    const abas = await tela.locator('.abas-detalhes [role="tab"]').allTextContents();
    for (const pagina of PAGINAS) verificar(abas.includes(pagina), `detail page "${pagina}" among ${abas}`);
    // The account fields stand in their row groups.
    const grupoDebito = await tela.locator('[data-grupo-linha="GPDEBITO"] > .campo').evaluateAll((l) => l.map((e) => e.getAttribute('data-campo')));
    verificar(grupoDebito.join() === 'CONTACTBDEB,VALORDEBITO', `the debit group holds the account and its balance: ${grupoDebito}`);
    // Fields the record keeps hidden get no visible editor.
    for (const oculto of ['LCTOCONCILDEB', 'CODIGOUSUARIO', 'DESCRCONTACTBDEB']) {
      const visivel = await tela.locator(`.form-tela div.campo[data-campo="${oculto}"]`).isVisible();
      verificar(!visivel, `the hidden field ${oculto} shows no editor`);
    }

    const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`);
    const focado = () => page.evaluate(() => document.activeElement?.getAttribute('data-campo') ?? '');
    const valores = {
      CODIGOESTAB: '1',
      DATALCTOCTB: data,
      CONTACTBDEB: APELIDO_DEBITO,
      CONTACTBCRED: CNPJ_CREDITO,
      CODIGOHISTCTB: HISTORICO,
      COMPLHIST: COMPLEMENTO,
      VALORLCTOCTB: VALOR,
    };

    // Types the fields in the order the form offers them, each followed by Enter or Tab in turn; a field
    // not in the list is passed over. Answers the fields typed.
    async function digitar(valoresDaVez) {
      const digitados = [];
      for (let passo = 0; passo < 40 && digitados.length < Object.keys(valoresDaVez).length; passo += 1) {
        const nome = await focado();
        // Tab also stops on a lookup's button; Enter goes from field to field.
        if (nome === '') {
          await page.keyboard.press('Tab');
          continue;
        }
        if (nome in valoresDaVez && !digitados.includes(nome)) {
          await page.keyboard.press('Control+A');
          await page.keyboard.type(valoresDaVez[nome]);
          digitados.push(nome);
        }
        await page.keyboard.press(passo % 2 ? 'Tab' : 'Enter');
      }
      return digitados;
    }

    await tela.getByRole('button', { name: 'Incluir', exact: true }).focus();
    const inicio = Date.now();
    await page.keyboard.press('Insert');
    await page.waitForFunction(() => !document.querySelector('section[data-classe="TVornDMLctoCtb"] [data-campo="DATALCTOCTB"] input')?.disabled);
    const digitados = await digitar(valores);
    verificar(digitados.length === Object.keys(valores).length, `typed: ${digitados}`);
    // The accounts as the server read them.
    await page.waitForFunction((conta) => document.querySelector('section[data-classe="TVornDMLctoCtb"] [data-campo="CONTACTBDEB"] input')?.value === conta, CONTA_DEBITO);
    // The credit account as the server read it from the CNPJ: its answer may come after the debit's.
    const cnpjDigitos = CNPJ_CREDITO.replace(/\D/g, '');
    await page
      .waitForFunction((cnpj) => {
        const v = document.querySelector('section[data-classe="TVornDMLctoCtb"] [data-campo="CONTACTBCRED"] input')?.value ?? '';
        return /^\d+$/.test(v) && v !== cnpj;
      }, cnpjDigitos)
      .catch(() => {});
    const credito = await campo('CONTACTBCRED').inputValue();
    verificar(/^\d+$/.test(credito) && credito !== cnpjDigitos, `the credit account found by the CNPJ: ${credito}`);
    // Each account's balance at the entry's date, as the server writes it, shown before the save.
    for (const saldo of ['VALORDEBITO', 'VALORCREDITO'])
      await page.waitForFunction((n) => /^\(?[\d.]+,\d\d\)? [DC]$/.test(document.querySelector(`section[data-classe="TVornDMLctoCtb"] [data-campo="${n}"] input`)?.value ?? ''), saldo);
    await page.keyboard.press('Control+S');
    await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    const tempo = Date.now() - inicio;
    console.log(`    typed entry, from Insert to saved: ${tempo} ms`);
    verificar((await campo('COMPLHIST').inputValue()) === COMPLEMENTO, 'the complement as typed');
    await page.screenshot({ path: path.join(fotos, 'lancamento-teclado.png') });

    // The next entry starts on the same date.
    await page.keyboard.press('Insert');
    await tela.locator('.aviso-tela', { hasText: 'Incluindo um registro' }).waitFor();
    await page.waitForFunction((d) => document.querySelector('section[data-classe="TVornDMLctoCtb"] [data-campo="DATALCTOCTB"] input')?.value === d, data);
    verificar((await campo('CONTACTBDEB').inputValue()) === '', 'the accounts start empty');
    // F4 on the account looks it up: the supplier found by its CNPJ, shown in its own column, and picked.
    await page.waitForFunction(() => document.activeElement?.getAttribute('data-campo') === 'CODIGOESTAB');
    await campo('CONTACTBCRED').focus();
    await page.keyboard.press('F4');
    const consulta = page.getByRole('dialog');
    await consulta.locator('#texto-consulta').fill(CNPJ_CREDITO);
    await consulta.locator('#texto-consulta').press('Enter');
    await consulta.locator('.tabela-consulta tbody tr[aria-selected="true"] td', { hasText: CNPJ_CREDITO }).waitFor();
    const cabecalho = await consulta.locator('.tabela-consulta thead th').allTextContents();
    verificar(cabecalho.length === 3, `the lookup's columns: ${cabecalho}`);
    await page.keyboard.press('Enter');
    await consulta.waitFor({ state: 'detached' });
    await page.waitForFunction((c) => document.querySelector('section[data-classe="TVornDMLctoCtb"] [data-campo="CONTACTBCRED"] input')?.value === c, credito);
    // A history with a month placeholder fills the complement when the history is left.
    await campo('CODIGOHISTCTB').fill(HISTORICO_MES);
    await campo('CODIGOHISTCTB').press('Tab');
    await page.waitForFunction((t) => document.querySelector('section[data-classe="TVornDMLctoCtb"] [data-campo="COMPLHIST"] input')?.value === t, `06/${ano}|`);
    await page.keyboard.press('Escape');
    await tela.locator('.aviso-tela', { hasText: 'Incluindo um registro' }).waitFor({ state: 'detached' }).catch(() => {});

    // The demo's entry from the fiscal module tells which fiscal posting it came from.
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-floating-filter[col-id="CODIGOORIGLCTOCTB"] input:not([disabled])').fill('FI');
    const linha = tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index="0"]');
    await page.waitForFunction(() => {
      const l = [...document.querySelectorAll('section[data-classe="TVornDMLctoCtb"] > .corpo-tela > .grade-tela .ag-row[row-index]')];
      return l.length === 1 && l[0].querySelector('[col-id="CODIGOORIGLCTOCTB"]')?.textContent.trim() === 'FI';
    });
    await linha.locator('[col-id="CHAVELCTOCTB"]').click();
    await tela.locator('.origem-lancamento', { hasText: 'Origem: Entrada (Nr. Lcto: 4512)' }).waitFor();

    // A detail page opens on the selected entry.
    await tela.locator('.abas-detalhes [role="tab"]', { hasText: 'Débitos Gerenciais' }).click();
    const detalhe = tela.locator('section.vista-tela.detalhe[data-classe="TVornDMLctoGerDebitoCloud"]');
    await detalhe.waitFor();
    // Opened, the tab keeps its caption beside its neighbour's, and each cost centre reads with its description.
    const abasAbertas = (await tela.locator('.abas-detalhes [role="tab"]').allTextContents()).map((t) => t.trim());
    verificar(abasAbertas.includes('Débitos Gerenciais') && abasAbertas.includes('Créditos Gerenciais'), `the detail tabs: ${abasAbertas}`);
    await detalhe.locator('.ag-header-cell[col-id="DESCRCENTROCUSTO"]').first().waitFor();
    await page.screenshot({ path: path.join(fotos, 'lancamento-detalhes.png') });
  });

  teste('the debit/credit difference of the period counts the entry while it is typed', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1366, height: 900 });
    await selecionarEmpresa(page, EMPRESA);
    const periodo = await page.locator('#resumo-selecao').textContent();
    const ano = Number(/Período: \d\d\/\d\d\/(\d{4})/.exec(periodo)?.[1]);
    const data = `17/06/${ano}`;
    await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMLctoCtb');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMLctoCtb"]');
    await tela.waitFor();
    const diferencas = tela.locator('.grade-conteudo[data-grade="Diferenças no Período"]');
    await diferencas.waitFor();
    // The day's difference as the grid shows it, in cents (0 when the day has no row).
    const diferencaDoDia = () =>
      diferencas.evaluate((g, d) => {
        const linha = [...g.querySelectorAll('tbody tr')].find((tr) => tr.querySelector('[data-coluna="DATASALDO"]')?.textContent.trim() === d);
        const t = linha?.querySelector('[data-coluna="DIFERENCA"]')?.textContent.trim() ?? '0,00';
        return Number(t.replace(/\./g, '').replace(',', '.')) * 100;
      }, data);
    const antes = await diferencaDoDia();
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`);
    for (const [nome, valor] of [['CODIGOESTAB', '1'], ['DATALCTOCTB', data], ['CONTACTBDEB', CONTA_DEBITO], ['VALORLCTOCTB', '123,45']]) {
      await campo(nome).fill(valor);
      await campo(nome).press('Tab');
    }
    // A debit alone, not saved: the day's difference grows by its value at once.
    await page.waitForFunction(
      ([d, esperado]) => {
        const g = document.querySelector('section[data-classe="TVornDMLctoCtb"] .grade-conteudo[data-grade="Diferenças no Período"]');
        const linha = [...(g?.querySelectorAll('tbody tr') ?? [])].find((tr) => tr.querySelector('[data-coluna="DATASALDO"]')?.textContent.trim() === d);
        const t = linha?.querySelector('[data-coluna="DIFERENCA"]')?.textContent.trim() ?? '';
        return Math.round(Number(t.replace(/\./g, '').replace(',', '.')) * 100) === esperado;
      },
      [data, Math.round(antes) + 12345],
      { timeout: 10000 },
    ).catch(async () => verificar(false, `the day's difference while typing: ${await diferencaDoDia()} (before ${antes})`));
    // Cancelled, the grid shows the saved entries' difference again.
    await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('section[data-classe="TVornDMLctoCtb"]')?.classList.contains('em-edicao'));
    verificar(Math.round(await diferencaDoDia()) === Math.round(antes), `the day's difference after cancelling: ${await diferencaDoDia()} (before ${antes})`);
    await page.screenshot({ path: path.join(fotos, 'lancamento-diferenca-digitada.png') });
  });

  teste('the entry grid takes its room first, its screen actions a one-line bar, at 1600 and 1024 px', async (page) => {
    for (const [largura, altura] of [[1600, 1000], [1024, 768]]) {
      await abrirJanelaPrincipal(page, url, senha, { width: largura, height: altura });
      await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMLctoCtb');
      const tela = page.locator('section.vista-tela[data-classe="TVornDMLctoCtb"]');
      await tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index="0"]').waitFor();
      // With a detail page open under it.
      await tela.locator('.abas-detalhes [role="tab"]', { hasText: 'Débitos Gerenciais' }).click();
      await tela.locator('section.vista-tela.detalhe[data-classe="TVornDMLctoGerDebitoCloud"]').waitFor();
      const medidas = await tela.evaluate((t) => {
        const grade = t.querySelector(':scope > .corpo-tela > .grade-tela');
        const janela = (grade.querySelector('.ag-body-viewport') ?? grade).getBoundingClientRect();
        const inteiras = [...grade.querySelectorAll('.ag-row[row-index]')].filter((r) => {
          const b = r.getBoundingClientRect();
          return /^\d+$/.test(r.getAttribute('row-index')) && b.height > 0 && b.top >= janela.top - 1 && b.bottom <= janela.bottom + 1;
        });
        const linhas = new Set(inteiras.map((r) => r.getAttribute('row-index'))).size;
        const acoes = t.querySelector(':scope > .acoes-tela') ?? t.querySelector('.acoes-tela');
        return { linhas, acoes: acoes?.getBoundingClientRect().height ?? -1, largura: document.documentElement.scrollWidth };
      });
      await page.screenshot({ path: path.join(fotos, `lancamento-espaco-${largura}.png`) });
      verificar(medidas.linhas >= 8, `${largura} px: the rows shown at once: ${medidas.linhas}`);
      verificar(medidas.acoes < 60, `${largura} px: the actions' height: ${medidas.acoes}`);
      verificar(medidas.largura <= largura, `${largura} px: the page is ${medidas.largura} px wide`);
      // The last action is reached on the bar.
      const ultima = tela.locator(':scope > .acoes-tela .acoes-extras > button').last();
      await ultima.scrollIntoViewIfNeeded();
      verificar(await ultima.isVisible(), `${largura} px: the bar's last action is reachable`);
    }
  });

  teste('the entry grid\'s date filter is typed dd/mm/aaaa and filters by that day', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1366, height: 900 });
    await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMLctoCtb');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMLctoCtb"]');
    const grade = tela.locator(':scope > .corpo-tela > .grade-tela');
    // A row shown with its date (the totals row under the rows has none).
    const comData = await page.waitForFunction(() =>
      [...document.querySelectorAll('section[data-classe="TVornDMLctoCtb"] > .corpo-tela > .grade-tela .ag-row[row-index] [col-id="DATALCTOCTB"]')]
        .map((c) => c.textContent.trim())
        .find((t) => /^\d\d\/\d\d\/\d{4}$/.test(t)),
    );
    const dia = (await comData.jsonValue()) ?? '';
    verificar(/^\d\d\/\d\d\/\d{4}$/.test(dia), `the first row's date: ${dia}`);
    const filtro = grade.locator('.ag-floating-filter[col-id="DATALCTOCTB"] input:not([disabled])');
    verificar((await filtro.getAttribute('placeholder')) === 'dd/mm/aaaa', `the filter's placeholder: ${await filtro.getAttribute('placeholder')}`);
    await filtro.fill(dia);
    // Every row left is of that day.
    await page.waitForFunction(
      (d) => {
        const linhas = [...document.querySelectorAll('section[data-classe="TVornDMLctoCtb"] > .corpo-tela > .grade-tela .ag-row[row-index] [col-id="DATALCTOCTB"]')].map((c) => c.textContent.trim()).filter((t) => t);
        return linhas.length > 0 && linhas.every((t) => t === d);
      },
      dia,
      { timeout: 15000 },
    ).catch(async () => verificar(false, `rows after filtering by ${dia}: ${await grade.locator('.ag-row[row-index] [col-id="DATALCTOCTB"]').allTextContents()}`));
    verificar((await filtro.inputValue()) === dia, `the filter keeps the day as typed: ${await filtro.inputValue()}`);
    await filtro.fill('');
  });

  teste('Ctrl+End in the entry grid selects the last row, and the form shows it', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1366, height: 900 });
    await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMLctoCtb');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMLctoCtb"]');
    const grade = tela.locator(':scope > .corpo-tela > .grade-tela');
    await grade.locator('.ag-row[row-index="0"] [col-id="CHAVELCTOCTB"]').first().click();
    const total = Number((await tela.locator('.linha-aviso').textContent()).match(/([\d.]+) registro\(s\)/)?.[1].replace(/\./g, ''));
    verificar(total > 100, `the rows: ${total}`);
    await page.keyboard.press('Control+End');
    // The last row is read, selected, and the form follows it.
    const ultima = grade.locator(`.ag-row[row-index="${total - 1}"].ag-row-selected [col-id="CHAVELCTOCTB"]`).first();
    await ultima.waitFor({ timeout: 15000 });
    const chave = (await ultima.textContent()).trim();
    await page.waitForFunction(
      (c) => document.querySelector('section[data-classe="TVornDMLctoCtb"] .form-tela [data-campo="CHAVELCTOCTB"] input')?.value.replace(/\./g, '') === c.replace(/\./g, ''),
      chave,
      { timeout: 10000 },
    ).catch(async () => verificar(false, `the form after Ctrl+End: ${await tela.locator('.form-tela [data-campo="CHAVELCTOCTB"] input').inputValue()}, the last row ${chave}`));
  });
}
