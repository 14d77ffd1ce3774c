// End-to-end tests of the rural producer's books on the demo farm (company 2, establishment 3): the LCDPR
// register audit with the partner the demo left unregistered and the property it registered twice, both
// repaired from their findings until the audit finds nothing; the rural cash book of last month consolidated
// and per property, each with its running balances; and the yearly rural result, its month cards each showing
// one month of the monthly grid, the earlier years' loss compensated by the result and held back by the 20 %
// limit.

import path from 'node:path';
import { celulaGrade, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 2;
const FAZENDA = '3';
const PARCEIRO = 'Marcos Antônio Ribeiro'; // the partner the demo knows by CPF and name only
const IMOVEIS_DUPLICADOS = ['Chácara São José', 'Chácara S. José'];

const dataBR = (d) => `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;

// "18.450,00" -> 1845000n, "(6.320,50)" -> -632050n: in cents, never as floats.
function centavosLCDPR(texto) {
  const t = (texto ?? '').trim();
  const m = /^(\(?)(-?)([\d.]+),(\d{2})\)?$/.exec(t);
  if (!m) return null;
  const valor = BigInt(m[3].replace(/\./g, '') + m[4]);
  return m[1] === '(' || m[2] === '-' ? -valor : valor;
}

export function registrarTestesAuditoriaLCDPR({ teste, verificar, url, senha, fotos }) {
  const indicesLinhas = (grade) =>
    grade.evaluate((g) => [...new Set([...g.querySelectorAll('.ag-row[row-index]')].map((r) => Number(r.getAttribute('row-index'))))].sort((a, b) => a - b));
  // The grid's rows in their order, each a map of column caption -> text shown.
  const linhasDaGrade = (bloco) =>
    bloco.evaluate((b) => {
      const captions = Object.fromEntries([...b.querySelectorAll('.ag-header-cell[col-id]')].map((c) => [c.getAttribute('col-id'), c.textContent.trim()]));
      const linhas = new Map();
      for (const l of b.querySelectorAll('.ag-row[row-index]')) {
        const i = Number(l.getAttribute('row-index'));
        const celulas = linhas.get(i) ?? {};
        for (const c of l.querySelectorAll('.ag-cell[col-id]')) celulas[captions[c.getAttribute('col-id')]] = c.textContent.trim();
        linhas.set(i, celulas);
      }
      return [...linhas.entries()].sort((x, y) => x[0] - y[0]).map((e) => e[1]);
    });
  // A run to its end (its job's last answer).
  const executar = async (page, vista) => {
    const fim = page.waitForResponse(
      async (r) =>
        r.request().method() === 'GET' && /\/api\/jobs\/[^/?]+(\?|$)/.test(r.url()) && ['concluido', 'falhou', 'cancelado'].includes((await r.json().catch(() => ({}))).estado),
      { timeout: 60000 },
    );
    await vista.getByRole('button', { name: 'Executar' }).click();
    const estado = (await (await fim).json()).estado;
    verificar(estado === 'concluido', `the run ended ${estado}`);
  };
  const preencher = async (vista, valores) => {
    for (const [param, valor] of valores) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
  };
  // Sends a grid's edits with one of its actions; a question of the action is answered with "Sim".
  const enviar = async (page, grade, acao, { pergunta = null } = {}) => {
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/[^/]+\/save$/.test(r.url()) && r.status() !== 409, { timeout: 60000 });
    await grade.locator(`button[data-acao="${acao}"]`).click();
    if (pergunta) {
      const dialogo = page.getByRole('dialog').filter({ hasText: pergunta });
      // The question comes unless the answer is already known (the person registered by an earlier import).
      await Promise.race([dialogo.waitFor({ timeout: 60000 }), resposta]);
      if (await dialogo.isVisible()) await dialogo.getByRole('button', { name: 'Sim', exact: true }).click();
    }
    return (await resposta).status();
  };

  teste('LCDPR audit: the unregistered partner and the duplicate property repaired from their findings, then none', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    await selecionarEmpresa(page, EMPRESA);
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Produtor Rural', 'Auditoria'], 'actTVornDPAuditoriaCadastralLCDPR');
    const auditoria = page.locator('section.vista-processo[data-classe="TVornDPAuditoriaCadastralLCDPR"]');
    await auditoria.waitFor();
    for (const verificacao of ['1', '2']) await auditoria.locator(`[data-param="pAuditoria"] input[value="${verificacao}"]`).check();
    const achados = auditoria.locator('.bloco-resultado').first();
    const auditar = async () => {
      await executar(page, auditoria);
      await achados.locator('.cabecalho-resultado').waitFor();
      return (await linhasDaGrade(achados)).map((l) => l['Descrição da Auditoria']);
    };
    const descricoes = await auditar();
    const parceiro = descricoes.findIndex((d) => d.startsWith('Contraparte não cadastrada:') && d.endsWith(PARCEIRO));
    verificar(parceiro >= 0, `the partner's finding: ${descricoes}`);
    verificar(IMOVEIS_DUPLICADOS.every((n) => descricoes.some((d) => d.startsWith('Imóvel duplicado:') && d.endsWith(n))), `the duplicate pair: ${descricoes}`);
    await page.screenshot({ path: path.join(fotos, 'auditoria-lcdpr.png') });
    const abrirManutencao = async (linha, classe) => {
      await achados.locator(`.ag-row[row-index="${linha}"]`).first().click();
      await achados.locator('button[data-acao="actRealizarManutencao"]').click();
      const tela = page.locator(`section.vista-processo[data-classe="${classe}"]`);
      await tela.locator('.resultado-editavel .ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
      return tela.locator('.resultado-editavel').first();
    };

    // The partner: registered as a person from its finding's row, linked and saved; the row leaves the list.
    const contrapartes = await abrirManutencao(parceiro, 'TVornDPManutencaoContraparteLCDPR');
    const linhasParceiro = await indicesLinhas(contrapartes);
    verificar(linhasParceiro.length === 1 && (await textoCelula(contrapartes, 0, 'NOMECONTRAPARTE')) === PARCEIRO, `the partner's rows: ${linhasParceiro.length}`);
    await celulaGrade(contrapartes, 0, 'NOMECONTRAPARTE').click();
    verificar((await enviar(page, contrapartes, 'ActcxGridDblClick', { pergunta: PARCEIRO })) === 200, 'person registered');
    await page.waitForFunction(() => /\d/.test(document.querySelector('section[data-classe="TVornDPManutencaoContraparteLCDPR"] .ag-row[row-index="0"] .ag-cell[col-id="CODIGOPESSOA"]')?.textContent ?? ''));
    verificar((await enviar(page, contrapartes, 'actGravar')) === 200, 'partner saved');
    await contrapartes.locator('.ag-row[row-index]').first().waitFor({ state: 'detached' });

    // The duplicate pair: both ticked and merged into one property.
    await page.getByRole('tab', { name: 'Auditoria Cadastral LCDPR' }).click();
    await achados.waitFor();
    const duplicado = descricoes.findIndex((d) => d.startsWith('Imóvel duplicado:'));
    const imoveis = await abrirManutencao(duplicado, 'TVornDPManutencaoImoveisDuplicadosLCDPR');
    const linhasImoveis = await indicesLinhas(imoveis);
    const nomes = [];
    for (const i of linhasImoveis) nomes.push(await textoCelula(imoveis, i, 'NOMEIMOVEL'));
    verificar(JSON.stringify(nomes.sort()) === JSON.stringify([...IMOVEIS_DUPLICADOS].sort()), `the pair listed: ${nomes}`);
    for (const i of linhasImoveis) {
      verificar((await textoCelula(imoveis, i, 'AGRUPAR')) === 'Não', `row ${i} not ticked: ${await textoCelula(imoveis, i, 'AGRUPAR')}`);
      await celulaGrade(imoveis, i, 'AGRUPAR').dblclick();
      const lista = page.locator('.ag-select-list');
      if (!(await lista.isVisible())) await imoveis.locator('.ag-cell-inline-editing .ag-picker-field-wrapper').click();
      await lista.locator('.ag-select-list-item', { hasText: /^\s*Sim\s*$/ }).first().click();
      await celulaGrade(imoveis, i, 'NOMEIMOVEL').click();
      await imoveis.locator('.ag-cell-inline-editing').waitFor({ state: 'detached' });
      verificar((await textoCelula(imoveis, i, 'AGRUPAR')) === 'Sim', `row ${i} ticked`);
    }
    verificar((await enviar(page, imoveis, 'actGravar')) === 200, 'properties merged');
    await imoveis.locator('.ag-row[row-index]').first().waitFor({ state: 'detached' });

    // The audit again: nothing left.
    await page.getByRole('tab', { name: 'Auditoria Cadastral LCDPR' }).click();
    verificar((await auditar()).length === 0, 'no finding after the repairs');
    await auditoria.getByText('Nenhuma inconsistência encontrada nos cadastros do LCDPR.').first().waitFor();
  });

  teste('rural cash book: last month of the farm consolidated and per property, with running balances', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    await selecionarEmpresa(page, EMPRESA);
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Produtor Rural', 'Consultas'], 'actTVornDPConsultaLCDPR');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPConsultaLCDPR"]');
    await vista.waitFor();
    const hoje = new Date();
    await preencher(vista, [
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pCodigoEstab', FAZENDA],
      ['pDataInicial', dataBR(new Date(hoje.getFullYear(), hoje.getMonth() - 1, 1))],
      ['pDataFinal', dataBR(new Date(hoje.getFullYear(), hoje.getMonth(), 0))],
    ]);
    const bloco = vista.locator('.bloco-resultado').first();
    const livro = async (consolidado) => {
      await vista.locator('[data-param="pConsolidarSaldoQ100"]').setChecked(consolidado);
      await executar(page, vista);
      await bloco.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
      return linhasDaGrade(bloco);
    };
    // Each balance is the one before it (of the whole book, or of the line's property) moved by the line.
    const conferir = (linhas, chave) => {
      const saldos = new Map();
      for (const l of linhas) {
        const entrada = centavosLCDPR(l['Valor da Entrada']);
        const saida = centavosLCDPR(l['Valor da Saída']);
        verificar(entrada !== null && saida !== null, `amounts of a line: ${JSON.stringify(l)}`);
        const saldo = (saldos.get(chave(l)) ?? 0n) + entrada - saida;
        saldos.set(chave(l), saldo);
        verificar(centavosLCDPR(l['Saldo Final']) === saldo, `balance ${l['Saldo Final']} of ${JSON.stringify(l)}, expected ${saldo}`);
      }
      return saldos;
    };
    const consolidado = await livro(true);
    const cabecalhos = Object.keys(consolidado[0]);
    verificar(['Data', 'Nome do Imóvel', 'Valor da Entrada', 'Valor da Saída', 'Saldo Final'].every((c) => cabecalhos.includes(c)), `captions: ${cabecalhos}`);
    // The farm's and, while the demo's apportioned month keeps them, the partnership property's lines.
    const imoveis = new Set(consolidado.map((l) => l['Nome do Imóvel']));
    verificar(imoveis.has('Fazenda Santa Clara'), `the properties of the month: ${[...imoveis]}`);
    const total = conferir(consolidado, () => 'todos').get('todos');
    await page.screenshot({ path: path.join(fotos, 'livro-caixa-lcdpr.png') });

    // Per property: the same lines, each property's balance on its own, interleaved by date.
    const separado = await livro(false);
    verificar(separado.length === consolidado.length, `the same lines: ${separado.length} of ${consolidado.length}`);
    const datas = separado.map((l) => l['Data'].split('/').reverse().join(''));
    verificar(datas.every((d, i) => i === 0 || datas[i - 1] <= d), `by date: ${datas}`);
    const porImovel = conferir(separado, (l) => l['Nome do Imóvel']);
    verificar(porImovel.size === imoveis.size, `a balance per property: ${[...porImovel.keys()]}`);
    verificar([...porImovel.values()].reduce((s, v) => s + v, 0n) === total, 'the properties add up to the consolidated balance');
  });

  teste('rural yearly result: the month cards pick the months; the earlier loss compensated by the result, held back by the 20 % limit', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    await selecionarEmpresa(page, EMPRESA);
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Produtor Rural'], 'actTVornDPApuracaoResultadoLCDPR');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPApuracaoResultadoLCDPR"]');
    await vista.waitFor();
    await preencher(vista, [
      ['pCompetencia', String(new Date().getFullYear())],
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pCodigoEstab', FAZENDA],
    ]);
    const apurar = async (tributacao) => {
      await vista.locator('[data-param="pTributacaoResultado"]').selectOption({ label: tributacao });
      await executar(page, vista);
      const blocos = vista.locator('.bloco-resultado');
      await blocos.nth(1).locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
      const valores = new Map((await linhasDaGrade(blocos.nth(1))).map((l) => [l['Descrição'], l['Valor']]));
      const valor = (descricao) => {
        const v = centavosLCDPR(valores.get(descricao));
        verificar(v !== null, `${descricao}: ${valores.get(descricao)} in ${JSON.stringify([...valores])}`);
        return v;
      };
      // The monthly grid is drawn beside the statement's: its first month's five rows read once they show their
      // cells (a row's cells are drawn in frames after the row).
      await page.waitForFunction(
        (b) => {
          const colunas = [...b.querySelectorAll('.ag-header-cell[col-id]')].filter((c) => ['Descrição', 'Valor'].includes(c.textContent.trim())).map((c) => c.getAttribute('col-id'));
          return colunas.length === 2 && [0, 1, 2, 3, 4].every((i) => colunas.every((c) => b.querySelector(`.ag-row[row-index="${i}"] .ag-cell[col-id="${c}"]`)?.textContent.trim()));
        },
        await blocos.nth(0).elementHandle(),
        { timeout: 60000 },
      );
      return { valor, mensal: await linhasDaGrade(blocos.nth(0)) };
    };

    const limite = await apurar('Pelo limite de 20% sobre a receita bruta total');
    // The demo's last year was a drought: its loss is carried into this year.
    const prejuizo = -limite.valor('Saldo de Prejuízo a compensar do exercício(s) anterior(es)');
    verificar(prejuizo > 0n, `the loss carried: ${prejuizo}`);
    const receita = limite.valor('Receita bruta total');
    const resultado = limite.valor('Resultado');
    verificar(resultado === receita - limite.valor('Despesas de custeio e investimentos total'), 'result = receipts - expenses');
    verificar(limite.valor('Limite de 20% sobre a receita bruta total') === receita / 5n, '20 % of the receipts');
    verificar(limite.valor('Compensação de prejuízo de exercício(s) anterior(es)') === 0n, 'the limit compensates nothing');
    verificar(limite.valor('Resultado tributável') === receita / 5n, 'taxed by the limit');
    verificar(-limite.valor('Saldo de prejuízo a compensar') === prejuizo, 'the loss still to compensate');
    // January: its final balance is its initial balance moved by its receipts and expenses.
    const janeiro = new Map(limite.mensal.slice(0, 5).map((l) => [l['Descrição'], centavosLCDPR(l['Valor'])]));
    verificar(
      janeiro.get('Saldo Final') === janeiro.get('Saldo Inicial') + janeiro.get('Receita da Atividade Rural') - janeiro.get('Despesas de Custeio e Investimentos'),
      `January: ${JSON.stringify([...janeiro], (_, v) => (typeof v === 'bigint' ? String(v) : v))}`,
    );

    // The month cards: none chosen after a run (every month's rows shown); each shows its month's five rows
    // alone, the rows of month m being the grid's 5(m-1) to 5m-1. Each month opens with the balance the one
    // before closed with, and the months' movements add up to the statement's totals.
    const mensal = vista.locator('.bloco-resultado').nth(0);
    const grupo = mensal.getByRole('group', { name: 'Período para filtro' });
    const MESES = ['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET', 'OUT', 'NOV', 'DEZ'];
    await grupo.locator('[data-cartao]').first().waitFor();
    verificar((await grupo.locator('[data-cartao]').allTextContents()).map((t) => t.trim()).join(' ') === MESES.join(' '), 'twelve month cards');
    verificar((await grupo.locator('[aria-pressed="true"]').count()) === 0, 'no card chosen after the run');
    const RECEITA_AD = 'Receitas de Produtos Entregues no Ano Ref. Adiantamento de Recursos Financeiros';
    let anterior = null;
    let saldo = 0n;
    let receitas = 0n;
    let despesas = 0n;
    for (const [i, titulo] of MESES.entries()) {
      await grupo.getByRole('button', { name: titulo, exact: true }).click();
      await mensal.locator(`.ag-row[row-id="${5 * i}"]`).first().waitFor();
      await mensal.locator(`.ag-row[row-id="${anterior === null ? 5 : 5 * anterior}"]`).first().waitFor({ state: 'detached' });
      anterior = i;
      verificar((await grupo.locator('[aria-pressed="true"]').allTextContents()).join() === titulo, `only ${titulo} chosen`);
      const linhas = await linhasDaGrade(mensal);
      verificar(
        linhas.map((l) => l['Descrição']).join('|') ===
          ['Saldo Inicial', 'Receita da Atividade Rural', 'Despesas de Custeio e Investimentos', RECEITA_AD, 'Saldo Final'].join('|'),
        `${titulo}: its five rows, ${JSON.stringify(linhas)}`,
      );
      const v = new Map(linhas.map((l) => [l['Descrição'], centavosLCDPR(l['Valor'])]));
      verificar(v.get('Saldo Inicial') === saldo, `${titulo} opens with ${saldo}: ${v.get('Saldo Inicial')}`);
      saldo = v.get('Saldo Inicial') + v.get('Receita da Atividade Rural') + v.get(RECEITA_AD) - v.get('Despesas de Custeio e Investimentos');
      verificar(v.get('Saldo Final') === saldo, `${titulo} closes with ${saldo}: ${v.get('Saldo Final')}`);
      receitas += v.get('Receita da Atividade Rural') + v.get(RECEITA_AD);
      despesas += v.get('Despesas de Custeio e Investimentos');
    }
    verificar(receitas === receita, `the months' receipts ${receitas} are the year's ${receita}`);
    verificar(despesas === limite.valor('Despesas de custeio e investimentos total'), `the months' expenses ${despesas}`);
    await page.screenshot({ path: path.join(fotos, 'apuracao-resultado-lcdpr.png') });

    const pelo = await apurar('Pelo Resultado');
    // A new run shows every month again.
    await grupo.locator('[aria-pressed="true"]').waitFor({ state: 'detached' });
    await mensal.locator('.ag-row[row-id="5"]').first().waitFor();
    verificar(resultado > prejuizo, `a result larger than the loss: ${resultado} > ${prejuizo}`);
    // A deduction, shown in brackets.
    verificar(-pelo.valor('Compensação de prejuízo de exercício(s) anterior(es)') === prejuizo, 'the whole loss compensated');
    verificar(pelo.valor('Resultado tributável') === resultado - prejuizo, 'taxed on the result less the loss');
    verificar(pelo.valor('Saldo de prejuízo a compensar') === 0n, 'no loss left');
  });
}
