// End-to-end tests of the chart utilities. On the demonstration's food company (2, person groups on), on
// accounts only the demonstration of these utilities made: the supplier account described by a person's name
// spelt another way related to that person by its phonetic key and moved onto the person's reserved
// account; and the two "FRETES A PAGAR" accounts merged into one. Registered last: they change company 2's
// supplier accounts. And the preview of the trial balance the demo's chart swap of company 9 would give,
// read from the relation file the demonstration left, shown by company; it writes nothing, and is registered
// before the swap's own test, which changes that company's chart.

import { readdir } from 'node:fs/promises';
import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal } from './seguranca.mjs';

const EMPRESA = 2;
const CLASSIF_FORNECEDORES = '2.1.1.01.001';
// "ANA BEATTRIZ OLIVEIRA LIMA": person 10, "Ana Beatriz Oliveira Lima", whose supplier account in the group is
// 200010.
const CONTA_VARIANTE = '290011';
const PESSOA = '10';
const RESERVA = 200010;
const DUPLICADAS = [290001, 290002];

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
      const resp = await fetch(`/api/screens/TVornDMPlanoEspec/rows?tag=e2e-contas-pessoas-${Date.now()}&limit=1000`, {
        headers: { Accept: 'application/json' },
      });
      if (!resp.ok) throw new Error(`chart: ${resp.status} ${await resp.text()}`);
      return ((await resp.json()).linhas ?? []).map((l) => Number(l.CONTACTB));
    }, EMPRESA),
  );
}

export function registrarTestesContasPessoas({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  async function abrir(page, acao, valores) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloMenu(page, 'Utilitários', 'Plano de Contas', acao);
    const vista = page.locator(`section.vista-processo[data-classe="${acao.replace(/^act/, '')}"]`);
    await vista.waitFor();
    for (const [param, valor] of valores) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
    return vista;
  }

  teste('chart utilities: the general maintenance proposes a person by the phonetic key and saves it', async (page) => {
    const vista = await abrir(page, 'actTVornDPManutencaoContaCtbGeral', [['pCodigoEmpresa', String(EMPRESA)]]);
    await vista.locator('select[data-param="pTipoConta"]').selectOption('1');
    await vista.locator('select[data-param="pTipoOperacao"]').selectOption('2');
    const grade = vista.locator('.resultado-editavel:not([data-antigo])');
    // Runs the proposal with a kind of search; answers the row of the account spelt another way.
    const propor = async (pesquisa) => {
      await vista.locator('select[data-param="pTipoPesquisa"]').selectOption(pesquisa);
      // The run shows a new grid: the one shown so far is told apart.
      await vista.locator('.resultado-editavel').evaluateAll((gs) => gs.forEach((g) => g.setAttribute('data-antigo', '')));
      await vista.getByRole('button', { name: 'Executar' }).first().click();
      await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
      const indices = await grade.locator('.ag-row[row-index]').evaluateAll((ls) => [...new Set(ls.map((l) => Number(l.getAttribute('row-index'))))]);
      for (const i of indices) if ((await textoCelula(grade, i, 'ContaCtb')) === CONTA_VARIANTE) return { linha: i, indices };
      return { linha: -1, indices };
    };
    // By the whole name nobody is proposed: the description is not the person's name as registered.
    const completa = await propor('1');
    verificar(completa.linha >= 0 && (await textoCelula(grade, completa.linha, 'CodigoPessoa')) === '', 'no person by the whole name');
    const { linha: linhaVariante, indices } = await propor('2');
    verificar(linhaVariante >= 0, `the account ${CONTA_VARIANTE} is listed`);
    // The description differs from the person's name (a letter doubled, no accents): the phonetic key finds it.
    verificar((await textoCelula(grade, linhaVariante, 'CodigoPessoa')) === PESSOA, `person ${PESSOA} proposed: ${await textoCelula(grade, linhaVariante, 'CodigoPessoa')}`);
    verificar((await textoCelula(grade, linhaVariante, 'DescrConta')) === 'ANA BEATTRIZ OLIVEIRA LIMA', 'the account keeps its description');
    await page.screenshot({ path: path.join(fotos, 'manutencao-contas-geral.png') });
    // Only this proposal is kept: the others are cleared, and the save corrects this one account.
    for (const i of indices) {
      if (i !== linhaVariante && (await textoCelula(grade, i, 'CodigoPessoa')) !== '') await digitarNaCelula(grade, i, 'CodigoPessoa', '');
    }
    await grade.locator('button[data-acao="ActSalvarProcesso"]').click();
    await grade.getByText('Alterações salvas.').waitFor({ timeout: 120000 });
    // The save says what it did to the account.
    await grade.getByText(new RegExp(`Conta ${CONTA_VARIANTE}: Foram realizadas \\d+ alterações com sucesso!`)).waitFor({ timeout: 60000 });
    const contas = await contasDaEmpresa(page);
    verificar(contas.includes(RESERVA) && !contas.includes(Number(CONTA_VARIANTE)), `the account moved to ${RESERVA}`);
    // The other proposals were left as they were.
    verificar(DUPLICADAS.every((c) => contas.includes(c)), 'the accounts not saved stay');
    // Saved again with nothing proposed or changed: it says there was nothing to save.
    for (const i of indices) {
      if ((await textoCelula(grade, i, 'CodigoPessoa')) !== '') await digitarNaCelula(grade, i, 'CodigoPessoa', '');
    }
    await grade.locator('button[data-acao="ActSalvarProcesso"]').click();
    await grade.getByText('Nenhuma conta com pessoa proposta ou alterada para salvar.').waitFor({ timeout: 60000 });
    verificar(!/TVorn|CONTACTB|CODIGO[A-Z]/.test(await vista.textContent()), 'no class or column names shown');
  });

  teste('chart utilities: two duplicated accounts merged into the one chosen', async (page) => {
    const vista = await abrir(page, 'actTVornDPArrumarContaCtbDuplicada', [
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pClassifConta', CLASSIF_FORNECEDORES],
      ['pDescrConta', 'FRETES A PAGAR'],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const escolha = page.getByRole('dialog');
    await escolha.getByText('Escolha a conta contábil válida:').waitFor({ timeout: 60000 });
    const opcoes = await escolha.locator('select option').allTextContents();
    verificar(
      opcoes.length === 2 && DUPLICADAS.every((c, i) => opcoes[i].startsWith(`${c} - FRETES A PAGAR - ${CLASSIF_FORNECEDORES}`)),
      `the two accounts offered: ${opcoes}`,
    );
    await escolha.locator('select').selectOption({ index: 0 });
    await escolha.getByRole('button', { name: 'OK', exact: true }).click();
    const confirmacao = page.getByRole('dialog', { name: 'Confirmação' });
    await confirmacao.getByText(`Deseja realmente centralizar o movimento na conta contábil ${DUPLICADAS[0]}?`).waitFor();
    await confirmacao.getByRole('button', { name: 'Sim', exact: true }).click();
    await vista.getByText(`Movimento centralizado na conta contábil ${DUPLICADAS[0]}: 1 conta(s) apagada(s).`).waitFor({ timeout: 120000 });
    const contas = await contasDaEmpresa(page);
    verificar(contas.includes(DUPLICADAS[0]) && !contas.includes(DUPLICADAS[1]), `${DUPLICADAS[1]} merged into ${DUPLICADAS[0]}`);
    verificar(!/TVorn|CONTACTB|CODIGO[A-Z]/.test(await vista.textContent()), 'no class or column names shown');
    await page.screenshot({ path: path.join(fotos, 'contas-duplicadas.png') });
  });
}

// The demonstration's relation file of company 9 to standard chart 1 (in the data folder, in the folder of
// the database it was made on), and the standard code it gives the company's "Banco do Brasil S.A." (500009
// in the company's own chart).
const EMPRESA_TROCA = 9;
const PADRAO_TROCA = 1;
async function relacaoDemo() {
  const pasta = `temp/TrocaPlano/Empresa_${EMPRESA_TROCA}`;
  const bancos = (await readdir(path.join(process.env.VORN_E2E_PASTA_DADOS ?? 'data', pasta))).filter((n) => n.startsWith('Banco_'));
  if (bancos.length !== 1) throw new Error(`one database folder of the demo's relation expected: ${bancos}`);
  return `${pasta}/${bancos[0]}/${EMPRESA_TROCA}_${PADRAO_TROCA}.xml`;
}
const BANCO_PADRAO = '9';

export function registrarTestePreviaTrocaPlano({ teste, verificar, url, senha, fotos }) {
  teste('chart utilities: the preview of the demo swap\'s relation file, in the company\'s block, over the whole period', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    // The swap opens its preview by name, and so does the address: the menu entry of that caption is the swap's.
    await page.evaluate((h) => (location.hash = h), '#abrir=actTVornDPTrocaPlanoPreVisualiza');
    const previa = page.locator('section.vista-processo[data-classe="TVornDPTrocaPlanoPreVisualiza"]');
    await previa.waitFor();
    const relacao = await relacaoDemo();
    const aba = page.locator('[role="tab"][aria-selected="true"]');
    verificar((await aba.textContent()).trim() === 'Converter Plano Específico para Padrão', `the tab's caption: ${await aba.textContent()}`);
    const executar = async (empresa) => {
      for (const [param, valor] of [
        ['pCodigoEmpresa', String(empresa)],
        ['pCodigoPadrao', String(PADRAO_TROCA)],
        ['pDiretorioTemp', relacao],
        ['pDataInicial', ''],
        ['pDataFinal', ''],
      ]) {
        const campo = previa.locator(`[data-param="${param}"]`);
        await campo.fill(valor);
        await campo.press('Tab');
      }
      await previa.locator('.bloco-resultado').evaluateAll((es) => es.forEach((e) => e.setAttribute('data-antigo', '')));
      await previa.getByRole('button', { name: 'Executar' }).first().click();
    };
    // The metal company (3) is on the standard chart itself: the file relates none of its accounts, and no block is shown.
    await executar(3);
    await previa.getByText('Nenhuma conta relacionada tem saldo ou movimento no período.').waitFor({ timeout: 60000 });
    verificar((await previa.locator('.bloco-resultado[data-publicado]').count()) === 0, 'no block for a company the file does not relate');

    await executar(EMPRESA_TROCA);
    const bloco = previa.locator('.bloco-resultado[data-publicado]:not([data-antigo])').first();
    await bloco.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    const titulos = await previa.locator('.bloco-resultado[data-publicado] h3').allTextContents();
    verificar(
      titulos.length === 1 && titulos[0].trim().startsWith(`Empresa ${EMPRESA_TROCA} - Gama Comércio Ltda`),
      `one block, of company ${EMPRESA_TROCA}: ${titulos}`,
    );
    // The rows whose standard code is the one given, each as its cells by column.
    const linhasDoPadrao = (conta) =>
      bloco.locator('.ag-row[row-index]').evaluateAll(
        (ls, c) => {
          const porIndice = new Map();
          for (const l of ls) {
            const celulas = porIndice.get(l.getAttribute('row-index')) ?? {};
            for (const cel of l.querySelectorAll('.ag-cell[col-id]')) celulas[cel.getAttribute('col-id')] = cel.textContent.trim();
            porIndice.set(l.getAttribute('row-index'), celulas);
          }
          return [...porIndice.values()].filter((x) => x.NovaContaCtb === c);
        },
        conta,
      );
    // The company's bank account (its own code hidden) under its standard code, with its movement of the year.
    const [banco] = await linhasDoPadrao(BANCO_PADRAO);
    const valor = (texto) => Number(texto.replace(/\./g, '').replace(',', '.'));
    verificar(
      banco?.ClassifConta === '1.1.1.02.001' && banco.DescrConta === 'Banco do Brasil S.A.' && banco.TipoContaDes === 'A' && valor(banco.Debito) > 0 &&
        Math.abs(valor(banco.SaldoAnterior) + valor(banco.Debito) - valor(banco.Credito) - valor(banco.SaldoAtual)) < 0.005,
      `the bank under its standard code: ${JSON.stringify(banco)}`,
    );
    const ativo = await linhasDoPadrao('1');
    verificar(ativo.length === 1 && ativo[0].TipoContaDes === 'S' && ativo[0].ClassifConta === '1', `the synthetic standard account above it, once: ${JSON.stringify(ativo)}`);
    verificar(!/TVorn|CONTACTB|CODIGO[A-Z]/.test(await previa.textContent()), 'no class or column names shown');
    await page.screenshot({ path: path.join(fotos, 'troca-plano-previa-demo.png') });
  });
}
