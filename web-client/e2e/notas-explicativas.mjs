// End-to-end test of an explanatory note in the browser: its body is uploaded as an RTF file when the note is
// included, the editor's control words leave its placeholders on save, and "Baixar Nota Explicativa" gives
// the body back under a name made from the description.

import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu } from './seguranca.mjs';

export function registrarTestesNotasExplicativas({ teste, verificar, url, senha, fotos, downloads }) {
  async function abrirNotas(page) {
    await abrirPeloCaminhoDoMenu(page, 'Cadastros', ['Demonstrações Contábeis', 'Notas Explicativas'], 'actTVornDMNotaExplica');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMNotaExplica"]');
    await tela.locator('.grade-tela .ag-row[row-index="0"]').waitFor();
    return tela;
  }

  teste('an explanatory note is uploaded as an RTF file and downloaded under its description', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const tela = await abrirNotas(page);
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    const arquivo = tela.locator('[data-campo="ARQUIVOCLOUD"] input[type="file"]');
    const resposta = page.waitForResponse((r) => r.request().method() === 'PUT' && /\/fields\/ARQUIVOCLOUD/.test(r.url()));
    await arquivo.setInputFiles({ name: 'nota.rtf', mimeType: 'application/rtf', buffer: Buffer.from('{\\rtf1 Empresa @var(ctb\\b EMP;3)}') });
    await resposta;
    // The answer's headers come before the client has read its body and filled the field.
    await page.waitForFunction(() => document.querySelector('section[data-classe="TVornDMNotaExplica"] [data-campo="ARQUIVOCLOUD"] input[type="text"]')?.value);
    const id = await tela.locator('[data-campo="ARQUIVOCLOUD"] input[type="text"]').inputValue();
    verificar(/^[0-9a-f]+$/.test(id), `the field holds the file's id, not a path: ${id}`);
    const descricao = tela.locator('[data-campo="DESCRNOTAEXPLICA"] input');
    await descricao.fill('Balanço Patrimonial 2024');
    await descricao.press('Tab');
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    await page.screenshot({ path: path.join(fotos, 'notas-explicativas.png') });

    await tela.locator('.grade-tela .ag-row', { hasText: 'Balanço Patrimonial 2024' }).first().click();
    await mkdir(downloads, { recursive: true });
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      tela.getByRole('button', { name: 'Baixar Nota Explicativa', exact: true }).click(),
    ]);
    verificar(download.suggestedFilename() === 'BalancoPatrimonial2024.rtf', `file name ${download.suggestedFilename()}`);
    const destino = path.join(downloads, download.suggestedFilename());
    await download.saveAs(destino);
    const corpo = await readFile(destino, 'utf8');
    verificar(corpo === '{\\rtf1 Empresa @var(ctbEMP;3)}', `downloaded body: ${corpo}`);
  });
}
