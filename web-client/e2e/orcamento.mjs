// End-to-end tests of the budgets of the demo's cost-centre company (2), budget type 1, on the selected
// year: the month grid takes a March value on Caixa Geral (1.1.1.01.001), its group 1.1.1.01 shows the new
// total at once, the save stores it and a new load shows both again (the old value is put back at the end);
// the accounting budget register, reached from the menu, takes a typed budget and removes it again;
// the budget-versus-actual consultation from January to March lays out one set of columns per month, each
// named after its month; the managerial one paints the balance and percentage of a month whose realised
// value exceeds its budget in the alert style (the synthetic alert on synthetic rows), and no other month.

import path from 'node:path';
import { celulaGrade, digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 2;
const ANALITICA = '1.1.1.01.001';
const GRUPO = '1.1.1.01';
// Caixa Geral's code in the demo's chart of company 2.
const CONTA_CAIXA = 5;
const MARCO = 'SALDO_MARCO';
// "1.234,56", "-0,50".
const DINHEIRO = /^-?\d{1,3}(\.\d{3})*,\d{2}$/;

// "1.234,56" / "-1.234,56" / "(1.234,56)" / "1234.56" / "" -> cents.
function centavos(texto) {
  const bruto = texto.trim();
  const t = bruto.includes(',') ? bruto.replace(/\./g, '').replace(',', '.') : bruto;
  if (t === '') return 0;
  const negativo = /^-|^\(.*\)$/.test(t);
  return (negativo ? -1 : 1) * Math.round(Number(t.replace(/[-()]/g, '')) * 100);
}

// Cents as typed in the grid: "1234,56".
const digitado = (c) => `${c < 0 ? '-' : ''}${Math.floor(Math.abs(c) / 100)},${String(Math.abs(c) % 100).padStart(2, '0')}`;

export function registrarTestesOrcamento({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  async function preencher(vista, valores) {
    for (const [param, valor] of valores) {
      await vista.locator(`[data-param="${param}"]`).fill(valor);
      await vista.locator(`[data-param="${param}"]`).press('Tab');
    }
  }

  // The grid of the year loaded; the account grid and the row index of each classification asked.
  async function carregarGrade(page, ano) {
    const vista = page.locator('section.vista-processo[data-classe="TVornDPOrcamentoCtbGer"]').last();
    if (!(await vista.isVisible())) await abrirPeloMenu(page, 'Cadastros', 'Orçamento', 'actTVornDPOrcamentoCtbGer');
    await vista.waitFor();
    await preencher(vista, [
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pCodigoEstab', '1'],
      ['pMoeda', '0'],
      ['pCompet', String(ano)],
      ['pCodigoTipoOrca', '1'],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = vista.locator('.bloco-resultado[data-resultado="CDSLctoCtb"] .resultado-editavel');
    const indice = async (classif) => {
      const linha = grade.locator('.ag-row[row-index]', { hasText: `${classif}  ` }).first();
      await linha.waitFor({ timeout: 60000 });
      return linha.getAttribute('row-index');
    };
    return { vista, grade, analitica: await indice(ANALITICA), grupo: await indice(GRUPO) };
  }

  // The save asks first ("Deseja Salvar as Alterações?"); the answer "Sim" sends the rows again.
  async function salvar(page, grade) {
    await grade.locator('button[data-acao="nActSalvarCtbCloud"]').click();
    const dialogo = page.getByRole('dialog');
    await dialogo.getByText('Deseja Salvar as Alterações?').waitFor();
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/CDSLctoCtb\/save$/.test(r.url()) && r.status() !== 409);
    await dialogo.getByRole('button', { name: 'Sim' }).click();
    const r = await resposta;
    verificar(r.status() === 200, `saved: ${r.status()} ${await r.text()}`);
    await grade.locator('.texto-progresso', { hasText: 'Alterações salvas.' }).waitFor();
  }

  teste('budget grid: a March value totals into its group at once, is saved and shown again', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    let { grade, analitica, grupo } = await carregarGrade(page, ano);
    const antes = centavos(await textoCelula(grade, analitica, MARCO));
    const grupoAntes = centavos(await textoCelula(grade, grupo, MARCO));
    verificar(!(await celulaGrade(grade, grupo, MARCO).evaluate((c) => c.classList.contains('celula-editavel'))), 'a group is not typed on');
    const novo = antes + 123456;
    const textoGrupo = await textoCelula(grade, grupo, MARCO);
    await digitarNaCelula(grade, analitica, MARCO, digitado(novo));
    // The group shows the new total before anything is saved.
    await page.waitForFunction(
      ([l, c, antigo]) => {
        const celula = document.querySelector(`.bloco-resultado[data-resultado="CDSLctoCtb"] .ag-row[row-index="${l}"] .ag-cell[col-id="${c}"]`);
        return (celula?.textContent ?? '').trim() !== antigo;
      },
      [grupo, MARCO, textoGrupo],
    );
    const grupoDigitado = centavos(await textoCelula(grade, grupo, MARCO));
    verificar(grupoDigitado === grupoAntes + 123456, `group total as typed: ${grupoAntes} -> ${grupoDigitado}`);
    // The typed cell and the group's new total read as money, as loaded cells do.
    for (const linha of [analitica, grupo]) {
      const texto = (await textoCelula(grade, linha, MARCO)).trim();
      verificar(DINHEIRO.test(texto), `March shown as money: "${texto}"`);
    }
    await page.screenshot({ path: path.join(fotos, 'orcamento-grade.png') });
    try {
      await salvar(page, grade);
      // Loaded again from the database.
      ({ grade, analitica, grupo } = await carregarGrade(page, ano));
      verificar(centavos(await textoCelula(grade, analitica, MARCO)) === novo, `March stored: ${await textoCelula(grade, analitica, MARCO)}`);
      verificar(centavos(await textoCelula(grade, grupo, MARCO)) === grupoAntes + 123456, `group stored: ${await textoCelula(grade, grupo, MARCO)}`);
    } finally {
      ({ grade, analitica } = await carregarGrade(page, ano));
      if (centavos(await textoCelula(grade, analitica, MARCO)) !== antes) {
        await digitarNaCelula(grade, analitica, MARCO, antes === 0 ? '' : digitado(antes));
        await salvar(page, grade);
      }
    }
  });

  teste('accounting budget register: reached from the menu, a budget typed and saved, then removed', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    await abrirPeloMenu(page, 'Cadastros', 'Orçamento', 'actTVornDMOrcamentoCtb');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMOrcamentoCtb"]').first();
    await tela.waitFor();
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('[data-campo="CONTACTB"] input')?.disabled);
    const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`).first();
    // A month of the next year, which the demo's budgets leave free; the company and establishment come from
    // the selection when the screen keeps them.
    for (const [nome, valor] of [
      ['CODIGOEMPRESA', String(EMPRESA)],
      ['CODIGOESTAB', '1'],
      ['CODIGOTIPOORCAM', '1'],
      ['CODIGOMOEDA', '0'],
      ['CONTACTB', String(CONTA_CAIXA)],
      ['DATAORCAM', `01/01/${ano + 1}`],
      ['VALORORCAM', '1234,56'],
    ]) {
      if (await campo(nome).isDisabled()) continue;
      await campo(nome).fill(valor);
      await campo(nome).press('Tab');
    }
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor({ timeout: 30000 });
    const gravado = await page.evaluate(async ([empresa, conta, data]) => {
      const r = await fetch(`/api/screens/TVornDMOrcamentoCtb/rows?CODIGOEMPRESA=${empresa}&CONTACTB=${conta}&DATAORCAM=${data}`, { headers: { Accept: 'application/json' } });
      const j = await r.json();
      const nomes = (j.campos ?? []).map((c) => c.nome ?? c);
      return (j.linhas ?? []).map((l) => String(Array.isArray(l) ? l[nomes.indexOf('VALORORCAM')] : l.VALORORCAM));
    }, [EMPRESA, CONTA_CAIXA, `${ano + 1}-01-01`]);
    verificar(gravado.length === 1 && Number(gravado[0]) === 1234.56, `the budget stored: ${JSON.stringify(gravado)}`);
    await page.screenshot({ path: path.join(fotos, 'orcamento-cadastro.png') });
    // The row saved is the one removed.
    await tela.getByRole('button', { name: 'Excluir', exact: true }).click();
    const pergunta = page.getByRole('dialog');
    await pergunta.waitFor();
    await pergunta.getByRole('button', { name: 'Sim', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Registro excluído' }).waitFor({ timeout: 30000 });
  });

  teste('budget versus actual: one set of columns per month, named after it', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    await abrirPeloMenu(page, 'Consultas', null, 'actTVornDPConsultaOrcamentoContabil');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPConsultaOrcamentoContabil"]').last();
    await vista.waitFor();
    await preencher(vista, [
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pDataInicialOrcado', `01/${ano}`],
      ['pDataFinalOrcado', `03/${ano}`],
      ['pDataInicialRealizado', `01/${ano}`],
      ['pDataFinalRealizado', `03/${ano}`],
      ['pTipoOrcamento', '1'],
    ]);
    const pagina = page.waitForResponse((r) => r.request().method() === 'GET' && /\/results\/nClientDataSet\?/.test(r.url()));
    await vista.getByRole('button', { name: 'Executar' }).click();
    const resultado = await (await pagina).json();
    const captions = resultado.campos.filter((c) => c.visivel !== false).map((c) => c.caption);
    const meses = ['Janeiro', 'Fevereiro', 'Março'];
    const esperadas = ['S', 'Classificação/Descrição', ...meses.flatMap((m) => ['Orçado', 'Realizado', 'Saldo', '% Realizado'].map((c) => `${m} - ${c}`))];
    verificar(JSON.stringify(captions) === JSON.stringify(esperadas), `month columns: ${captions}`);
    verificar(resultado.campos.some((c) => c.nome === 'OrcadoMarco'), 'March fields named "Marco"');
    verificar(resultado.total > 0, `rows: ${resultado.total}`);
    // The demo budgets 10% under the realised in odd months and over in even ones: balances of both signs.
    const saldos = resultado.campos.map((c, i) => [c.nome, i]).filter(([n]) => n.startsWith('Saldo')).map(([, i]) => i);
    const sinais = new Set(resultado.linhas.flatMap((l) => saldos.map((i) => Math.sign(Number(l[i] ?? 0)))));
    verificar(sinais.has(1) && sinais.has(-1), `balances of both signs: ${[...sinais]}`);
    const cabecalhos = (await vista.locator('.grade-resultado .ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(cabecalhos.includes('Janeiro - Orçado') && !cabecalhos.some((c) => /^(Orcado|Saldo|Percent)/.test(c)), `headers: ${cabecalhos}`);
    await page.screenshot({ path: path.join(fotos, 'orcamento-consulta.png') });
  });

  teste('managerial budget versus actual: the months over budget painted in the alert style', async (page) => {
    // Wide enough for every month's columns to be drawn at once.
    await abrirJanelaPrincipal(page, url, senha, { width: 3000, height: 1000 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    await abrirPeloMenu(page, 'Consultas', null, 'actTVornDPConsultaOrcamentoGerencial');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPConsultaOrcamentoGerencial"]').last();
    await vista.waitFor();
    await preencher(vista, [
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pDataInicialOrcado', `05/${ano}`],
      ['pDataFinalOrcado', `06/${ano}`],
      ['pDataInicialRealizado', `05/${ano}`],
      ['pDataFinalRealizado', `06/${ano}`],
      ['pTipoOrcamento', '1'],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = vista.locator('.grade-resultado');
    const pintadas = grade.locator('.ag-cell.estilo-grade-alerta, .ag-cell.estilo-grade-alertasintetico');
    await pintadas.first().waitFor({ timeout: 60000 });
    // Each row as drawn: its type and, per month, budget, realised and which of its cells are painted.
    // The demo's cost-centre entries of May and June, budgeted 10% under the realised in May and over in June:
    // months over and within budget on rows of both signs.
    // A row's cells may sit in more than one container of the grid (pinned and scrolled parts): gathered by index.
    const linhas = await grade.locator('.ag-row[row-index]').evaluateAll((rows) => {
      const porIndice = new Map();
      for (const r of rows) porIndice.set(r.getAttribute('row-index'), [...(porIndice.get(r.getAttribute('row-index')) ?? []), r]);
      return [...porIndice.values()].map((partes) => {
        const celula = (c) => partes.map((r) => r.querySelector(`.ag-cell[col-id="${c}"]`)).find(Boolean);
        const meses = {};
        for (const mes of ['Maio', 'Junho'])
          meses[mes] = {
            orcado: celula(`Orcado${mes}`)?.textContent ?? '',
            realizado: celula(`Realizado${mes}`)?.textContent ?? '',
            pintadas: ['Saldo', 'Percent', 'Orcado', 'Realizado'].filter((p) => /estilo-grade-alerta/.test(celula(`${p}${mes}`)?.className ?? '')),
            estilo: /estilo-grade-alertasintetico/.test(celula(`Saldo${mes}`)?.className ?? '') ? 'S' : 'A',
          };
        return { tipo: (celula('TipoConta')?.textContent ?? '').trim(), meses };
      });
    });
    verificar(linhas.length > 0, 'rows drawn');
    let acima = 0;
    let abaixo = 0;
    for (const l of linhas)
      for (const [mes, m] of Object.entries(l.meses)) {
        const excede = m.orcado.trim() !== '' && m.realizado.trim() !== '' && centavos(m.realizado) > centavos(m.orcado);
        const esperadas = excede ? 'Saldo,Percent' : '';
        verificar(m.pintadas.join(',') === esperadas, `${l.tipo} row, ${mes}: budget ${m.orcado}, realised ${m.realizado}, painted ${m.pintadas}`);
        if (excede) {
          acima += 1;
          verificar(m.estilo === (l.tipo === 'S' ? 'S' : 'A'), `${l.tipo} row, ${mes}: the ${l.tipo === 'S' ? 'synthetic ' : ''}alert style`);
        } else abaixo += 1;
      }
    verificar(acima > 0 && abaixo > 0, `months over (${acima}) and within (${abaixo}) budget`);
    verificar(linhas.some((l) => l.tipo === 'S' && Object.values(l.meses).some((m) => m.pintadas.length)), 'a synthetic row painted');
    await page.screenshot({ path: path.join(fotos, 'orcamento-gerencial-alerta.png') });
  });
}
