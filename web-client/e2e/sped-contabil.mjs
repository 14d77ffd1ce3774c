// End-to-end tests of the ECD preparation: an SPED option of the retailer saved with its establishment's detail
// (and removed again); a manual transaction grouping two entries of its last month, which the demo leaves
// without numbers, before the automatic numbering of its year numbers the rest; and the SINCO files of the
// first company, for which the browser asks no folder: the run offers one zip of the fixed-width files, each
// line of its exact width in Windows-1252 ended by CR LF.

import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const executar = promisify(execFile);
const CLASSE = 'TVornDPArqModeloSINCO';
const LARGURAS = { 'PLANO.TXT': 110, 'CENTROCUSTO.TXT': 81, 'LANCA.TXT': 284, 'SALDO.TXT': 106 };

export function registrarTestesSpedContabil({ teste, verificar, url, senha, fotos, downloads, abrirPeloMenu }) {
  // Runs the numbering over the year, answers its question, and answers the count of entries it numbered.
  async function numerar(page, vista, ano) {
    await vista.evaluate((v) => v.querySelectorAll('[role="treeitem"]').forEach((n) => n.setAttribute('data-antigo', '')));
    await vista.locator('[data-param="pDataInicial"]').fill(`01/01/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`31/12/${ano}`);
    await vista.getByRole('button', { name: 'Executar' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Sim' }).click({ timeout: 60000 });
    const contagem = vista.locator('[role="treeitem"]:not([data-antigo])', { hasText: /Lançamentos contábeis alterados: \d+/ });
    await contagem.waitFor({ timeout: 120000 });
    return Number(/(\d+)/.exec(await contagem.textContent())[1]);
  }

  teste('an SPED ECD option of the retailer is saved with its establishment\'s detail, read again, then removed', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const ano = await selecionarEmpresa(page, 4);
    await page.keyboard.press('Escape');
    await abrirPeloMenu(page, 'Configurações', null, 'actTVornDMOpcaoSpedCtb');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMOpcaoSpedCtb"]');
    await tela.waitFor();
    const campo = (vista, nome) => vista.locator(`:scope > .corpo-tela > .form-tela [data-campo="${nome}"]`).locator('input, select, textarea').first();
    await tela.locator(':scope > .acoes-tela').getByRole('button', { name: 'Incluir', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('section[data-classe="TVornDMOpcaoSpedCtb"] [data-campo="DATAOPCAO"] input')?.disabled);
    await campo(tela, 'DATAOPCAO').fill(`01/01/${ano + 1}`);
    await campo(tela, 'DATAOPCAO').press('Tab');
    await tela.locator(':scope > .acoes-tela').getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.locator(':scope > .linha-aviso > .aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    console.log(await tela.getByRole('tab').allTextContents());
    await tela.getByRole('tab', { name: 'Optante pelo SPED Detalhe', exact: true }).click();
    const detalhe = tela.locator('section.vista-tela[data-classe="TVornDMOpcaoSpedCtbDet"]');
    await detalhe.waitFor();
    await detalhe.getByRole('button', { name: 'Incluir', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('section[data-classe="TVornDMOpcaoSpedCtbDet"] [data-campo="CODIGOESTAB"] input')?.disabled);
    const preencher = async (nome, valor) => {
      await campo(detalhe, nome).fill(valor);
      await campo(detalhe, nome).press('Tab');
    };
    await preencher('CODIGOESTAB', '1');
    await campo(detalhe, 'FORMAESCRITURACAO').selectOption('G');
    await campo(detalhe, 'FORMAESCRITURACAO').press('Tab');
    await preencher('DATAINIGER', `01/01/${ano + 1}`);
    await preencher('DATAFIMGER', `31/12/${ano + 1}`);
    await detalhe.locator('[data-campo="CODIGOESTAB"] .informacao-campo', { hasText: 'Leiaute Versão 9.00' }).waitFor();
    await detalhe.getByRole('tab', { name: 'Livro Diário (Completo sem Escrituração Auxiliar)', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('section[data-classe="TVornDMOpcaoSpedCtbDet"] [data-campo="NUMORDESCRITDIAGER"] input')?.disabled);
    await preencher('NUMORDESCRITDIAGER', '7');
    await preencher('NATURESCRITDIAGER', 'Diário Geral E2E');
    await detalhe.getByRole('button', { name: 'Gravar', exact: true }).click();
    await detalhe.locator(':scope > .linha-aviso > .aviso-tela', { hasText: 'Registro gravado' }).waitFor();

    // Read again from a fresh screen: the option of that date, its establishment's book.
    await abrirJanelaPrincipal(page, url, senha);
    await abrirPeloMenu(page, 'Configurações', null, 'actTVornDMOpcaoSpedCtb');
    await tela.waitFor();
    const opcao = tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]', { hasText: `01/01/${ano + 1}` });
    await opcao.first().click();
    await page.waitForFunction((d) => document.querySelector('section[data-classe="TVornDMOpcaoSpedCtb"] [data-campo="DATAOPCAO"] input')?.value === d, `01/01/${ano + 1}`);
    await tela.getByRole('tab', { name: 'Optante pelo SPED Detalhe', exact: true }).click();
    const linha = detalhe.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]', { hasText: 'Livro Diário (Completo sem Escrituração Auxiliar)' });
    await linha.first().click();
    await detalhe.getByRole('tab', { name: 'Livro Diário (Completo sem Escrituração Auxiliar)', exact: true }).click();
    await page.waitForFunction(() => document.querySelector('section[data-classe="TVornDMOpcaoSpedCtbDet"] [data-campo="NATURESCRITDIAGER"] input')?.value === 'Diário Geral E2E');
    verificar((await campo(detalhe, 'NUMORDESCRITDIAGER').inputValue()) === '7', 'the book number kept');
    await page.screenshot({ path: path.join(fotos, 'opcao-sped-detalhe.png') });

    // The demo's options are left as they were: the detail row, then the option.
    await detalhe.getByRole('button', { name: 'Excluir', exact: true }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Sim' }).click();
    await detalhe.locator(':scope > .linha-aviso > .aviso-tela', { hasText: 'Registro excluído' }).waitFor();
    await tela.locator(':scope > .acoes-tela').getByRole('button', { name: 'Excluir', exact: true }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Sim' }).click();
    await tela.locator(':scope > .linha-aviso > .aviso-tela', { hasText: 'Registro excluído' }).waitFor();
    await opcao.first().waitFor({ state: 'detached' });
  });

  teste('a manual ECD transaction groups two of the retailer\'s entries of one day, which leave the list of entries without one', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const ano = await selecionarEmpresa(page, 4);
    await page.keyboard.press('Escape');
    await abrirPeloCaminhoDoMenu(page, 'Utilitários', ['ECD - SPED Contábil'], 'actTVornDPGerarTransCtbManu');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPGerarTransCtbManu"]');
    await vista.waitFor();
    await vista.locator('[data-param="pDataInicial"]').fill(`01/12/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`31/12/${ano}`);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = vista.locator('.bloco-resultado[data-resultado="nClientDataSet"] .resultado-editavel');
    await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    const celula = (linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`).first();
    const texto = async (linha, campo) => ((await celula(linha, campo).textContent()) ?? '').trim();
    // The list comes by origin, then date: the first two neighbours of one origin and one day, each entry with
    // both sides, balance together.
    let primeira = -1;
    for (let i = 0; primeira < 0 && (await celula(i + 1, 'ChaveLctoCtb').count()); i += 1)
      if ((await texto(i, 'DataLctoCtb')) === (await texto(i + 1, 'DataLctoCtb')) && (await texto(i, 'CodigoOrigLctoCtb')) === (await texto(i + 1, 'CodigoOrigLctoCtb')))
        primeira = i;
    verificar(primeira >= 0, 'two entries of one day and origin are listed');
    const chaves = [await texto(primeira, 'ChaveLctoCtb'), await texto(primeira + 1, 'ChaveLctoCtb')];
    const valor = await texto(primeira, 'ValorLctoCtb');
    verificar(/^\d{1,3}(\.\d{3})*,\d{2}$/.test(valor), `the amount in pt-BR: ${valor}`);
    for (const linha of [primeira, primeira + 1]) {
      await celula(linha, 'Gerar').dblclick();
      const editor = grade.locator('.ag-cell-inline-editing input');
      await editor.fill('1');
      await editor.press('Enter');
    }
    await grade.locator('.ag-row.linha-alterada').nth(1).waitFor();
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSet\/save$/.test(r.url()));
    await grade.locator('button[data-acao="actGravar"]').click();
    verificar((await resposta).status() === 200, 'the group saved');
    await grade.getByText('Alterações salvas.').waitFor();
    await page.screenshot({ path: path.join(fotos, 'transacao-manual.png') });

    // A new run lists neither entry: both carry the new transaction.
    await vista.evaluate((v) => v.querySelectorAll('.ag-row[row-index]').forEach((r) => r.setAttribute('data-antiga', '')));
    await vista.getByRole('button', { name: 'Executar' }).click();
    await grade.locator('.ag-row[row-index="0"]:not([data-antiga])').first().waitFor({ timeout: 60000 });
    const listadas = await grade.locator('.ag-row[row-index] .ag-cell[col-id="ChaveLctoCtb"]').allTextContents();
    verificar(!chaves.some((c) => listadas.map((t) => t.trim()).includes(c)), `the grouped entries ${chaves} are no longer listed: ${listadas}`);
  });

  teste('the automatic ECD transaction numbering numbers the retailer\'s entries left without a transaction, once', async (page) => {
    await abrirJanelaPrincipal(page, url, senha);
    const ano = await selecionarEmpresa(page, 4);
    await page.keyboard.press('Escape');
    await abrirPeloCaminhoDoMenu(page, 'Utilitários', ['ECD - SPED Contábil'], 'actTVornDPGerarTransCtbAuto');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPGerarTransCtbAuto"]');
    await vista.waitFor();
    const primeira = await numerar(page, vista, ano);
    verificar(primeira > 0, `entries numbered: ${primeira}`);
    const segunda = await numerar(page, vista, ano);
    verificar(segunda === 0, `a second run finds nothing left: ${segunda}`);
  });

  teste('the SINCO files of the demo company\'s first month are downloaded as one zip of fixed-width lines', async (page) => {
    await abrirJanelaPrincipal(page, url, senha);
    const ano = await selecionarEmpresa(page, 1);
    await page.keyboard.press('Escape');
    await abrirPeloMenu(page, 'Arquivos', null, `act${CLASSE}`);
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE}"]`);
    await vista.waitFor();
    verificar(!(await vista.locator('[data-param="pCaminhoDestino"]').isVisible()), 'no folder is asked in the browser');
    await vista.locator('[data-param="pCodigoEstab"]').fill('1');
    await vista.locator('[data-param="pDataInicial"]').fill(`01/01/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`31/01/${ano}`);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const link = vista.locator('ul.arquivos-job a', { hasText: 'SINCO.zip' });
    await link.waitFor({ timeout: 120000 });
    const mensagens = await vista.locator('[role="treeitem"]').allTextContents();
    verificar(mensagens.some((m) => /LANCA\.TXT: [1-9]\d* linha/.test(m)), `the entries were written: ${mensagens}`);

    await mkdir(downloads, { recursive: true });
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    const zip = path.join(downloads, 'SINCO.zip');
    await download.saveAs(zip);
    const membros = (await executar('unzip', ['-Z1', zip])).stdout.split('\n').filter(Boolean).sort();
    verificar(membros.join(',') === 'CENTROCUSTO.TXT,LANCA.TXT,PLANO.TXT,SALDO.TXT' || membros.join(',') === 'LANCA.TXT,PLANO.TXT,SALDO.TXT', `the zip's files: ${membros}`);
    for (const nome of membros) {
      const bytes = (await executar('unzip', ['-p', zip, nome], { encoding: 'buffer', maxBuffer: 1 << 28 })).stdout;
      const texto = bytes.toString('latin1');
      verificar(texto === '' || texto.endsWith('\r\n'), `${nome} ends its last line with CR LF`);
      const linhas = texto.split('\r\n').slice(0, -1);
      verificar(nome === 'CENTROCUSTO.TXT' || linhas.length > 0, `${nome} has lines`);
      const errada = linhas.findIndex((l) => l.length !== LARGURAS[nome] || l.includes('\n'));
      verificar(errada < 0, `${nome} line ${errada + 1} is ${linhas[errada]?.length} bytes wide`);
      if (nome === 'LANCA.TXT') verificar(linhas.every((l) => /^\d{2}01\d{4}$/.test(l.slice(0, 8))), 'entries of January');
    }
  });
}
