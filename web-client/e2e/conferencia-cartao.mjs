// End-to-end tests of the card data of the demo's credentialed head office (company 2). The conference: the
// second half of February's Cielo sales, not posted yet, beside their entries; two of them marked and their
// entries made, then one entry marked and deleted, which takes its sale's entries and opens the sale again.
// The import: a day of March read from the fake platform, the status monitor showing it finished, then the
// same conference work on the day's sales. Found by captions and fields.

import path from 'node:path';
import { plataformaCartoes } from './plataforma-cartoes.mjs';
import { abrirJanelaPrincipal, abrirPeloTeclado, selecionarEmpresa } from './seguranca.mjs';

const CLASSE = 'TVornDPConferenciaEquals';
const IMPORTACAO = 'TVornDPIntegracaoDadosEquals';
const MONITOR = 'TVornDPDadosIntegradosEquals';
// The demo's credentialed establishment: its platform code and CNPJ digits.
const CODIGO_PLATAFORMA = 900123;
const CNPJ_DIGITOS = '57587199000113';
const DIA_IMPORTADO = '2026-03-02';

// Cielo's sales of the day: two brands of credit and debit, one brand's credit in two rows summed.
function vendasDoDia() {
  const subcategoria = (id, valorTotal, valorComissao) => ({ id, valorTotal, valor: valorTotal - valorComissao, valorComissao });
  return {
    taxas: [
      {
        data: DIA_IMPORTADO,
        id: 15,
        nome: 'Cielo',
        produtos: [
          { id: 1, subcategorias: [subcategoria(3, 1000, 25), subcategoria(3, 200, 5), subcategoria(4, 800, 20)] },
          { id: 2, subcategorias: [subcategoria(3, 300, 3.6), subcategoria(4, 150, 1.8)] },
        ],
      },
    ],
  };
}

export function registrarTestesConferenciaCartao({ teste, verificar, url, senha, fotos }) {
  const celula = (grade, linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`);
  const marcar = async (grade, linha) => {
    await celula(grade, linha, 'SELECIONADO').dblclick();
    const editor = grade.locator('.ag-cell-inline-editing input');
    await editor.fill('1');
    await editor.press('Enter');
  };
  // The count in a result's heading as the run drew it.
  const esperarLinhas = (vista, resultado, n) =>
    vista.locator(`.bloco-resultado[data-resultado="${resultado}"] .cabecalho-resultado h3`, { hasText: `(${n} linha(s))` }).waitFor({ timeout: 60000 });
  // A grid read again after an action shows `n` rows.
  const esperarLinhasGrade = async (grade, n) => {
    if (n > 0) await grade.locator(`.ag-row[row-index="${n - 1}"]`).first().waitFor();
    await grade.locator(`.ag-row[row-index="${n}"]`).first().waitFor({ state: 'detached' });
  };

  // The conference of Cielo's sales of the period, run: `linhas` card rows, none posted.
  const abrirConferencia = async (page, inicio, fim, linhas) => {
    await abrirPeloTeclado(page, 'Áreas de Trabalho', ['Conciliação de Cartão'], `act${CLASSE}`);
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE}"]`);
    await vista.waitFor();
    await vista.locator('[data-param="pOperadora"]').fill('15');
    await vista.locator('[data-param="pDataInicial"]').fill(inicio);
    await vista.locator('[data-param="pDataFinal"]').fill(fim);
    await vista.getByRole('button', { name: 'Executar' }).click();
    await esperarLinhas(vista, 'CdsDadosEquals', linhas);
    await esperarLinhas(vista, 'CdsLctosContabeis', 0);
    // The card rows and the entries side by side, each under its title and its boxes.
    await vista.locator('.titulo-painel-lado-a-lado', { hasText: 'Vendas / Recebimentos / Antecipações' }).waitFor();
    await vista.locator('.titulo-painel-lado-a-lado', { hasText: 'Lançamentos Contábeis' }).waitFor();
    const esquerda = await vista.locator('.bloco-resultado[data-resultado="CdsDadosEquals"]').boundingBox();
    const direita = await vista.locator('.bloco-resultado[data-resultado="CdsLctosContabeis"]').boundingBox();
    verificar(esquerda && direita && esquerda.x + esquerda.width <= direita.x + 1 && Math.abs(esquerda.y - direita.y) < 2, `side by side: ${JSON.stringify([esquerda, direita])}`);
    const caixas = await vista.locator('.bloco-resultado[data-resultado="CdsLctosContabeis"] .cartoes-resultado').textContent();
    verificar(['Vendas Total', 'Valor Taxa', 'Vendas Líquido'].every((c) => caixas.includes(c)), `entry boxes: ${caixas}`);
    return vista;
  };

  // Marks followed across the grids by "Selecionar": a posted sale marked marks its two entries and cleared
  // clears them; one entry marked marks its sale and the sale's other entry.
  const marcasSeguidas = async (page, dados, lctos) => {
    const marcados = async (grade) =>
      (await grade.locator('.ag-row[row-index] .ag-cell[col-id="SELECIONADO"]').allTextContents()).filter((t) => ['1', 'Sim'].includes(t.trim())).length;
    const esperar = async (grade, n, oque) => {
      for (let i = 0; i < 100 && (await marcados(grade)) !== n; i += 1) await page.waitForTimeout(100);
      verificar((await marcados(grade)) === n, `${oque}: ${await marcados(grade)} marked, not ${n}`);
    };
    const selecionar = async (grade) => {
      const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/save$/.test(r.url()));
      await grade.locator('button.principal', { hasText: 'Selecionar' }).click();
      verificar((await resposta).status() === 200, 'marks saved');
    };
    await marcar(dados, 0);
    await selecionar(dados);
    await esperar(lctos, 2, 'the sale\'s entries');
    await celula(dados, 0, 'SELECIONADO').dblclick();
    await dados.locator('.ag-cell-inline-editing input').fill('0');
    await dados.locator('.ag-cell-inline-editing input').press('Enter');
    await selecionar(dados);
    await esperar(lctos, 0, 'the entries cleared');
    await marcar(lctos, 0);
    await selecionar(lctos);
    await esperar(lctos, 2, 'the entry and its sale\'s other');
    await esperar(dados, 1, 'its sale');
    await page.screenshot({ path: path.join(fotos, 'conferencia-cartao-marcas.png') });
  };

  // The first two card rows posted (each sale's net value and fee, an entry of two sides each), then one
  // entry marked and deleted, which takes its sale's two entries; with `marcas`, the marks followed across
  // the grids before the deletion.
  const postarDuasExcluirUma = async (page, vista, foto, marcas = false) => {
    const dados = vista.locator('.bloco-resultado[data-resultado="CdsDadosEquals"] .resultado-editavel');
    const cabecalhos = await dados.locator('.ag-header-cell[col-id]').allTextContents();
    verificar(cabecalhos.some((c) => c.includes('Valor Bruto')) && !cabecalhos.some((c) => /^[A-Z]{6,}$/.test(c.trim())), `columns: ${cabecalhos}`);
    await marcar(dados, 0);
    await marcar(dados, 1);
    await dados.locator('button[data-acao="nActGerarLancamentos"]').click();
    await vista.getByText('Operação Concluída!').first().waitFor();
    const lctos = vista.locator('.bloco-resultado[data-resultado="CdsLctosContabeis"] .resultado-editavel');
    await esperarLinhasGrade(lctos, 4);
    await page.screenshot({ path: path.join(fotos, foto) });
    if (marcas) await marcasSeguidas(page, dados, lctos);

    await marcar(lctos, 0);
    await lctos.locator('button[data-acao="nActExcluirLancamentos"]').click();
    const pergunta = page.getByRole('dialog').filter({ hasText: 'Confirma a exclusão' });
    await pergunta.getByRole('button', { name: 'Sim' }).click();
    await esperarLinhasGrade(lctos, 2);
  };

  teste('the card conference: two sales posted from their rows, then one sale\'s entries deleted', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    await selecionarEmpresa(page, 2);
    // Two days of two brands and two payment forms, none posted.
    const vista = await abrirConferencia(page, '27/02/2026', '28/02/2026', 8);
    await postarDuasExcluirUma(page, vista, 'conferencia-cartao.png', true);

  });

  teste('card import: a day read from the platform, the monitor at "Integração Concluída", two of its sales posted and one deleted', async (page) => {
    const plataforma = await plataformaCartoes({
      [`GET /api/client/${CODIGO_PLATAFORMA}/status`]: () => ({ dados: { equalsClientId: CODIGO_PLATAFORMA } }),
      'GET /raiox/api/parceiro/taxas/dia': () => ({ dados: vendasDoDia() }),
    });
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    await selecionarEmpresa(page, 2);

    // The monitor as it opens: the day not imported yet. Then its "Nova Integração": the day's sales of the head office.
    await abrirPeloTeclado(page, 'Áreas de Trabalho', ['Conciliação de Cartão'], `act${MONITOR}`);
    const monitor = page.locator(`section.vista-processo[data-classe="${MONITOR}"]`);
    await monitor.waitFor();
    const statusDoMonitor = monitor.locator('.bloco-resultado[data-resultado="nClientDataSet"]');
    // It runs itself as it opens.
    await statusDoMonitor.locator('.cabecalho-resultado h3', { hasText: 'linha(s)' }).waitFor({ timeout: 60000 });
    const linhasDoDia = statusDoMonitor.locator('.ag-row[row-index]', { hasText: '02/03/2026' });
    verificar((await linhasDoDia.count()) === 0, 'the day is not in the monitor before its import');
    await monitor.getByRole('button', { name: 'Nova Integração' }).click();
    const importacao = page.locator(`section.vista-processo[data-classe="${IMPORTACAO}"]`);
    await importacao.waitFor();
    await importacao.locator('[data-param="pCodigoEmpresa"]').fill('2');
    await importacao.locator('[data-param="pCodigoEstab"]').fill('1');
    await importacao.locator('[data-param="pMovimento"] label', { hasText: 'Vendas' }).locator('input').check();
    await importacao.locator('[data-param="pDataInicial"]').fill('02/03/2026');
    await importacao.locator('[data-param="pDataFinal"]').fill('02/03/2026');
    await importacao.getByRole('button', { name: 'Executar' }).click();
    await importacao.getByText('Vendas processadas: 5').first().waitFor({ timeout: 60000 });
    const vendas = plataforma.pedidos.find((p) => p.caminho === '/raiox/api/parceiro/taxas/dia');
    verificar(vendas?.parametros.get('dataInicio') === DIA_IMPORTADO && vendas.parametros.get('dataFim') === DIA_IMPORTADO, `window asked: ${vendas?.parametros}`);
    verificar(vendas.cabecalhos.authorization === 'Basic e2e-cartoes-basic' && vendas.cabecalhos.cliente === CNPJ_DIGITOS, `credential and client: ${JSON.stringify(vendas.cabecalhos)}`);

    // The monitor run again: the day finished (status 3) for the establishment.
    await abrirPeloTeclado(page, 'Áreas de Trabalho', ['Conciliação de Cartão'], `act${MONITOR}`);
    await monitor.getByRole('button', { name: 'Executar' }).click();
    await linhasDoDia.filter({ has: page.locator('.ag-cell[col-id="CODIGOSTATUS"]', { hasText: /^\s*3\s*$/ }) }).first().waitFor({ timeout: 60000 });
    const descricao = await linhasDoDia.first().locator('.ag-cell[col-id="DESCRICAOSTATUS"]').textContent();
    verificar(descricao.includes('Integração Concluída'), `the day's status: ${descricao}`);
    await page.screenshot({ path: path.join(fotos, 'monitor-cartoes.png') });

    // Two brands of two payment forms: four card rows of the day.
    const vista = await abrirConferencia(page, '02/03/2026', '02/03/2026', 4);
    await postarDuasExcluirUma(page, vista, 'conferencia-cartao-importada.png');
  });
}
