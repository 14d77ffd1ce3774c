// End-to-end tests of the ECD preparation: the automatic transaction numbering of the retailer's year, whose
// last month the demo leaves without numbers; and the SINCO files of the first company, for which the browser
// asks no folder: the run offers one zip of the fixed-width files, each line of its exact width in
// Windows-1252 ended by CR LF.

import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const executar = promisify(execFile);
const CLASSE = 'TVornDPArqModeloSINCO';
const LARGURAS = { 'PLANO.TXT': 110, 'CENTROCUSTO.TXT': 81, 'LANCA.TXT': 284, 'SALDO.TXT': 106 };

export function registrarTestesSpedContabil({ teste, verificar, url, senha, downloads, abrirPeloMenu }) {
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
