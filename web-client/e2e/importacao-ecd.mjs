// End-to-end tests of the ECD imports on the demo's files, sent from the browser as a user picks them: the
// wizard builds the chart of the newcomer company (12, no chart of its own) from its file, imports it and shows
// the trial balance, whose debits and credits are the file's I155 totals; the older one-screen import loads the
// retailer's (company 4) file into its grid, where its accounts are related to the company's, and imports it.
// Each runs on a company and a period of its own and puts the session's selection back.

import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { digitarNaCelula } from './grades.mjs';
import { abrirAssistentePeloMenu, abrirJanelaPrincipal, abrirPeloCaminhoDoMenu } from './seguranca.mjs';

const EMPRESA_WIZARD = 12;
const ARQUIVO_WIZARD = 'ECD_Novo_Rumo_2024.txt';
const EMPRESA_ANTIGA = 4;
// The retailer's analytic accounts the file's are related to, one each, by the file's chart group: cash and
// banks, suppliers and payroll, sales, payroll expenses.
const CONTAS_ANTIGA = {
  1: ['5', '6', '7', '9', '10', '11', '12', '13'],
  2: ['104', '105', '108', '109', '110', '111', '112', '113'],
  3: ['174', '175', '176', '177', '179', '180', '181', '185'],
  4: ['211', '212', '213', '214', '215', '216', '217', '218'],
};

// The cells' texts of every row a grid shows, by column.
async function linhasDaGrade(bloco, colunas) {
  return bloco.locator('.ag-row[row-index]').evaluateAll((ls, cs) => {
    // A row may be split over the grid's pinned and scrolling parts: its cells are joined by its index.
    const porIndice = new Map();
    for (const l of ls) {
      const i = Number(l.getAttribute('row-index'));
      const linha = porIndice.get(i) ?? {};
      for (const c of cs) {
        const celula = l.querySelector(`[col-id="${c}"]`);
        if (celula) linha[c] = celula.textContent.trim();
      }
      porIndice.set(i, linha);
    }
    return [...porIndice.entries()].sort((a, b) => a[0] - b[0]).map(([, l]) => l);
  }, colunas);
}

// The grid scrolled to the row, which is then drawn.
async function mostrarLinha(grade, indice) {
  await grade.evaluate((g, i) => {
    const janela = g.querySelector('.ag-body-viewport');
    const altura = g.querySelector('.ag-row')?.offsetHeight ?? 28;
    if (janela) janela.scrollTop = Math.max(0, i * altura - janela.clientHeight / 2);
  }, indice);
  const linha = grade.locator(`.ag-row[row-index="${indice}"]`).first();
  await linha.waitFor();
  return linha;
}

// "1.234,56" or "1234,56" in cents.
function centavosECD(texto) {
  const limpo = (texto ?? '').trim().replace(/\./g, '');
  if (!limpo) return 0;
  const negativo = /^\(.*\)$|^-/.test(limpo);
  const [inteiro, fracao = '0'] = limpo.replace(/[()-]/g, '').split(',');
  const valor = Number(inteiro) * 100 + Number(fracao.padEnd(2, '0').slice(0, 2));
  return negativo ? -valor : valor;
}

// The file's I155 debits and credits in cents, by the description of the account (I050) they are of.
function movimentoI155(texto) {
  const descricoes = new Map();
  const contas = new Map();
  for (const linha of texto.split(/\r?\n/)) {
    const campos = linha.split('|');
    if (campos[1] === 'I050') descricoes.set(campos[6], campos[8]);
    if (campos[1] !== 'I155') continue;
    const descricao = descricoes.get(campos[2]) ?? campos[2];
    const conta = contas.get(descricao) ?? { debito: 0, credito: 0 };
    conta.debito += centavosECD(campos[6]);
    conta.credito += centavosECD(campos[7]);
    contas.set(descricao, conta);
  }
  return contas;
}

export function registrarTestesImportacaoECD({ teste, verificar, url, senha, fotos }) {
  const pastaDados = process.env.VORN_E2E_PASTA_DADOS ?? 'data';

  // The header's selection: the company and the period of its file.
  async function selecionar(page, empresa, inicio, fim) {
    await page.getByRole('button', { name: 'Alterar seleção…' }).click();
    const dialogo = page.getByRole('dialog');
    await dialogo.locator('#sel-empresa').selectOption(String(empresa));
    for (const [id, data] of [['#sel-inicio', inicio], ['#sel-fim', fim]]) {
      await dialogo.locator(id).fill(data);
      await dialogo.locator(id).press('Tab');
    }
    await page.evaluate(() => document.querySelector('[role="menubar"]').setAttribute('data-antigo', ''));
    await dialogo.getByRole('button', { name: 'OK' }).click();
    await page.locator('[role="menubar"]:not([data-antigo])').waitFor();
    await page.locator('#resumo-selecao', { hasText: `Empresa: ${empresa} - ` }).waitFor();
  }

  // The file sent through the item's file control.
  async function enviarArquivo(vista, alias, nome, conteudo) {
    const arquivo = vista.locator(`[data-param="${alias}"]`).locator('xpath=..').locator('input[type="file"]');
    await arquivo.setInputFiles({ name: nome, mimeType: 'text/plain', buffer: conteudo });
    await vista.locator('.estado-arquivo', { hasText: nome }).waitFor();
  }

  teste('ECD import wizard: the newcomer\'s chart built from the demo file, imported, its trial balance equal to the file\'s I155 totals', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const conteudo = await readFile(path.join(pastaDados, ARQUIVO_WIZARD));
    const movimento = movimentoI155(conteudo.toString('utf8'));
    const debitoArquivo = [...movimento.values()].reduce((t, c) => t + c.debito, 0);
    verificar(movimento.size === 16 && debitoArquivo > 0, `the file's I155 accounts: ${movimento.size}`);
    await comSelecaoDevolvida(page, async () => {
      await selecionar(page, EMPRESA_WIZARD, '01/01/2024', '31/12/2024');
      const { assistente, passos } = await abrirAssistentePeloMenu(page, 'Arquivos', [], 'actTVornDPWizardImportacaoECD');
      const esperados = ['Configurar Importação da ECD', 'Relacionar Plano de Contas', 'Conferir Dados Importados'];
      verificar(JSON.stringify(passos) === JSON.stringify(esperados), `steps: ${passos}`);
      const passo = assistente.locator('.passo-assistente > section');
      const ativo = (caption) => assistente.locator('.passos-assistente li[aria-current="step"]', { hasText: caption }).waitFor({ timeout: 120000 });
      const botao = (nome) => assistente.locator('.botoes-assistente').getByRole('button', { name: nome, exact: true });

      // The parameters: the company's chart built from the file, its entries one by one.
      await ativo(esperados[0]);
      const param = (alias) => passo.locator(`[data-param="${alias}"]`);
      await param('pCodigoEstab').fill('1');
      await param('pCodigoEstab').press('Tab');
      await param('pDataInicial').fill('01/01/2024');
      await param('pDataFinal').fill('31/12/2024');
      await param('pImportarLctos').selectOption('1');
      // Two changes in a row, the first one's rules answered last (as a busy server may): the rules shown are
      // the last change's.
      const retidas = [];
      const reter = async (route) => {
        const resposta = await route.fetch();
        if (!retidas.length) {
          retidas.push(() => route.fulfill({ response: resposta }));
          return;
        }
        await route.fulfill({ response: resposta });
        for (const soltar of retidas.splice(0)) await soltar();
      };
      await page.route(/\/params$/, reter);
      await param('pImportarDadosPlanoAnterior').selectOption('2');
      await param('pImportarPlanoEspec').check();
      // Marked, the chart comes from the file: no standard chart is asked, the mask's source is.
      const regrasDoPlanoEspecifico = () => {
        const passo = document.querySelector('section.vista-assistente .passo-assistente > section');
        return !!passo?.querySelector('[data-param="pCodigoPadrao"]')?.disabled && !passo.querySelector('[data-param="pDefinirMascara"]')?.disabled;
      };
      await page.waitForFunction(regrasDoPlanoEspecifico);
      // Once both answers came, the earlier one changed nothing.
      await page.waitForFunction(() => !document.querySelector('section.vista-assistente .painel-parametros[aria-busy]'));
      await page.unroute(/\/params$/, reter);
      verificar(!retidas.length && (await page.evaluate(regrasDoPlanoEspecifico)), 'the rules of the last change kept');
      // The file chosen as the last thing and "Avançar" at once, as a user does: the step waits for the upload
      // and the values it brings before it moves.
      await passo.locator('[data-param="pCaminhoArquivo"]').locator('xpath=..').locator('input[type="file"]')
        .setInputFiles({ name: ARQUIVO_WIZARD, mimeType: 'text/plain', buffer: conteudo });
      await botao('Avançar').click();

      // The relation: every account of the file, each analytic one related to the account the import created.
      await ativo(esperados[1]);
      const relacao = passo.locator('.bloco-resultado[data-resultado="cdsRelacionamento"]');
      await relacao.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 120000 });
      // The grid draws a row's cells in frames after the row: the 24 rows are read once each shows its cells.
      for (const coluna of ['Ind_Cta', 'Cta']) await relacao.locator(`.ag-row[row-index] [col-id="${coluna}"]`, { hasText: /\S/ }).nth(23).waitFor();
      await relacao.locator('.ag-row[row-index] [col-id="ContaCtb"]').nth(23).waitFor();
      const linhas = await linhasDaGrade(relacao, ['Ind_Cta', 'Cta', 'ContaCtb']);
      verificar(linhas.length === 24, `the file's accounts: ${linhas.length}`);
      const analiticas = linhas.filter((l) => l.Ind_Cta === '2');
      verificar(analiticas.length === 16 && analiticas.every((l) => /^\d+$/.test(l.ContaCtb)), `every analytic account related: ${JSON.stringify(analiticas)}`);
      verificar(new Set(linhas.map((l) => l.ContaCtb)).size === 24, 'each file account has an account of its own');
      const cabecalhos = (await relacao.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim()).filter(Boolean);
      verificar(['Conta Arquivo', 'Descrição Arquivo', 'Nova Conta'].every((c) => cabecalhos.includes(c)), `captions: ${cabecalhos}`);
      await page.screenshot({ path: path.join(fotos, 'importacao-ecd-relacionamento.png') });
      await botao('Avançar').click();

      // The import and its trial balance: each analytic account moved as the file's I155 says.
      await ativo(esperados[2]);
      const balancete = passo.locator('.bloco-resultado[data-resultado="cdsBalanceteMovimento"]');
      await balancete.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 120000 });
      const contas = (await linhasDaGrade(balancete, ['TipoConta', 'DescrConta', 'Debito', 'Credito'])).filter((l) => l.TipoConta === 'A');
      verificar(contas.length === movimento.size, `analytic accounts in the trial balance: ${contas.length}`);
      for (const conta of contas) {
        const esperado = movimento.get(conta.DescrConta);
        verificar(
          esperado && centavosECD(conta.Debito) === esperado.debito && centavosECD(conta.Credito) === esperado.credito,
          `${conta.DescrConta}: ${conta.Debito} / ${conta.Credito}, the file's ${JSON.stringify(esperado)}`,
        );
      }
      const debito = contas.reduce((t, c) => t + centavosECD(c.Debito), 0);
      verificar(debito === debitoArquivo, `debits ${debito}, the file's ${debitoArquivo}`);
      verificar(!/\bT(Vorn|Nurex)[A-Z]\w+|Ind_Cta|ContaCtb/.test(await assistente.innerText()), 'no class or field names');
      await page.screenshot({ path: path.join(fotos, 'importacao-ecd-balancete.png') });

      // "Concluir" closes the wizard with nothing pending: no question, its tab goes.
      await botao('Concluir').click();
      await assistente.waitFor({ state: 'detached' });
      verificar((await page.locator('.abas .aba', { hasText: 'Importar ECD Sped Contábil' }).count()) === 0, 'the wizard tab closed');
    });
  });

  teste('older ECD import: the retailer\'s demo file uploaded, its accounts related in the grid, imported with its counts', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const nome = (await readdir(pastaDados)).find((n) => /^ECD_Bento_Araujo_\d{4}\.txt$/.test(n));
    verificar(nome, 'the demo file of company 4 is in the data folder');
    const ano = /\d{4}/.exec(nome)[0];
    const conteudo = await readFile(path.join(pastaDados, nome));
    const lancamentosArquivo = conteudo.toString('utf8').split(/\r?\n/).filter((l) => l.startsWith('|I200|')).length;
    await comSelecaoDevolvida(page, async () => {
      await selecionar(page, EMPRESA_ANTIGA, `01/01/${ano}`, `31/12/${ano}`);
      await abrirPeloCaminhoDoMenu(page, 'Utilitários', ['Integração'], 'actTVornDPImportarECD');
      const vista = page.locator('section.vista-processo[data-classe="TVornDPImportarECD"]').last();
      await vista.waitFor();
      for (const [alias, valor] of [
        ['pCodigoEmpresa', String(EMPRESA_ANTIGA)],
        ['pCodigoEstab', '1'],
        ['pDataInicial', `01/01/${ano}`],
        ['pDataFinal', `31/12/${ano}`],
      ]) {
        await vista.locator(`[data-param="${alias}"]`).fill(valor);
        await vista.locator(`[data-param="${alias}"]`).press('Tab');
      }
      await vista.locator('[data-param="pImportarLancamentos"]').selectOption('1');
      await enviarArquivo(vista, 'pArquivo', nome, conteudo);
      await vista.getByRole('button', { name: 'Executar' }).click();

      // The file's chart in the grid; none of its analytic accounts is related to the company's yet.
      const grade = vista.locator('.bloco-resultado[data-resultado="nClientDataSet"] .resultado-editavel');
      await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 120000 });
      await vista.getByText(/32 contas analíticas do arquivo sem relação/).first().waitFor();
      const cabecalhos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim()).filter(Boolean);
      verificar(['Código Conta', 'Descrição Conta', 'Classificação', 'Conta'].every((c) => cabecalhos.includes(c)), `captions: ${cabecalhos}`);
      verificar(!cabecalhos.some((c) => /^[A-Z_]{4,}$/.test(c)), `no field names: ${cabecalhos}`);
      const titulo = vista.getByRole('heading', { name: /^Resultado \(\d+ linha\(s\)\)$/ });
      const total = Number(/\d+/.exec(await titulo.textContent())[0]);
      verificar(total === 40, `the file's accounts in the grid: ${total}`);

      // "Sugerir classificação" (Ctrl+L on the desktop) on the row of the file's first cash account, once its
      // superior has the company's cash classification: the next number under it.
      const linhaDoCodigo = async (codigo) => {
        for (let i = 0; i < total; i += 1) {
          const linha = await mostrarLinha(grade, i);
          if (((await linha.locator('[col-id="COD_CTA"]').textContent()) ?? '').trim() === codigo) return i;
        }
        throw new Error(`no row of ${codigo}`);
      };
      const superior = await linhaDoCodigo('1.01');
      await digitarNaCelula(grade, superior, 'CLASSIFICACAO', '1.1.1.01');
      const primeira = await linhaDoCodigo('1.01.0001');
      await grade.locator(`.ag-row[row-index="${primeira}"] .ag-cell[col-id="CTA"]`).first().click();
      await grade.locator('button[data-acao="actSugerirClassifConta"]').click();
      await grade.locator('.texto-progresso', { hasText: 'Ação executada.' }).waitFor({ timeout: 60000 });
      await mostrarLinha(grade, primeira);
      await grade.locator(`.ag-row[row-index="${primeira}"] .ag-cell[col-id="CLASSIFICACAO"]`, { hasText: '1.1.1.01.004' }).first().waitFor();

      // Each analytic account related to the company's account of its group, typed in its cell.
      let relacionadas = 0;
      const usadas = { 1: 0, 2: 0, 3: 0, 4: 0 };
      for (let i = 0; i < total; i += 1) {
        const linha = await mostrarLinha(grade, i);
        const codigo = ((await linha.locator('[col-id="COD_CTA"]').textContent()) ?? '').trim();
        const grupo = /^(\d)\.01\.\d{4}$/.exec(codigo)?.[1];
        if (!grupo) continue;
        const conta = CONTAS_ANTIGA[grupo][usadas[grupo]++];
        await digitarNaCelula(grade, i, 'CONTACTB', conta);
        await grade.locator(`.ag-row[row-index="${i}"] .ag-cell[col-id="CONTACTB"]`, { hasText: new RegExp(`^\\s*${conta}\\s*$`) }).first().waitFor();
        relacionadas += 1;
      }
      verificar(relacionadas === 32, `analytic accounts related: ${relacionadas}`);
      await page.screenshot({ path: path.join(fotos, 'importacao-ecd-antiga-relacao.png') });

      // "Importar" over the grid as typed: the accounts left unsaved are asked about, then the file goes in.
      await grade.locator('button[data-acao="actImportar"]').click();
      const dialogo = page.getByRole('dialog');
      await dialogo.getByText(/Tem certeza que deseja prosseguir/).waitFor({ timeout: 60000 });
      await dialogo.getByRole('button', { name: 'Sim' }).click();
      const mensagens = grade.locator('.mensagens-grade');
      await mensagens.getByText('Importação finalizada.').waitFor({ timeout: 180000 });
      const texto = (await mensagens.innerText()).replace(/\s+/g, ' ');
      const lancamentos = Number(/Lançamentos: (\d+);/.exec(texto)?.[1]);
      verificar(lancamentos >= lancamentosArquivo && lancamentosArquivo > 0, `entries imported: ${lancamentos} of ${lancamentosArquivo} transactions: ${texto}`);
      verificar(/históricos: \d+ novos, \d+ atualizados; centros de custo: \d+/.test(texto), `the counts: ${texto}`);
      verificar(!/erro|recusad|SQL|TVorn/i.test(texto), `no error: ${texto}`);
      await page.screenshot({ path: path.join(fotos, 'importacao-ecd-antiga.png') });
      // The edits the import carried stay marked; leaving drops them.
      await page.locator('.abas .aba-container').last().locator('.fechar-aba').click();
      const pergunta = page.getByRole('dialog');
      await pergunta.getByRole('button', { name: 'Não' }).click();
      await vista.waitFor({ state: 'detached' });
    });
  });
}
