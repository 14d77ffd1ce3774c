// End-to-end tests of how grids show a screen's rows: a chart as a tree of classifications. Each starts from
// a known state (the main window with no screen open, the screen opened anew).

import path from 'node:path';
import { abrirJanelaPrincipal } from './seguranca.mjs';


// A grid's cell by row index and column, its shown text, and a value typed into it through the inline editor.
export const celulaGrade = (grade, linha, campo) =>
  grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`).first();
export const textoCelula = async (grade, linha, campo) =>
  ((await celulaGrade(grade, linha, campo).textContent()) ?? '').trim();
export async function digitarNaCelula(grade, linha, campo, valor) {
  await celulaGrade(grade, linha, campo).dblclick();
  const editor = grade.locator('.ag-cell-inline-editing input');
  await editor.fill(valor);
  await editor.press('Enter');
}

// The titles of a finished run's published blocks: the blocks are placed together when the run ends and
// each gets its title when its own page comes, so every block's title is awaited before they are read.
export async function titulosDosBlocos(blocos) {
  const n = await blocos.count();
  for (let i = 0; i < n; i += 1) await blocos.nth(i).locator('h3').waitFor();
  return (await blocos.locator('h3').allTextContents()).map((t) => t.trim());
}

export function registrarTestesGrades({ teste, verificar, url, senha, fotos }) {
  // The main window at 1280 wide, logged in, no screen open.
  async function inicio(page) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1280, height: 800 });
  }

  // The rows the grid shows once read, in order: classification, indent in pixels, bold, open/closed mark.
  async function linhasDaArvore(page, tela) {
    await page.waitForFunction(() => !document.querySelector('.grade-tela[aria-busy="true"]'));
    return tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]').evaluateAll((ls) =>
      ls
        .map((l) => {
          const celula = l.querySelector('[col-id="CLASSIFCONTA"]');
          const recuo = celula?.querySelector('.celula-arvore');
          return {
            i: Number(l.getAttribute('row-index')),
            classif: celula?.textContent.replace(/[▾▸]/g, '').trim() ?? '',
            recuo: recuo ? parseFloat(getComputedStyle(recuo).paddingLeft) : null,
            negrito: Number(getComputedStyle(l).fontWeight) >= 600,
            aberta: celula?.querySelector('.abrir-arvore')?.getAttribute('aria-expanded') ?? null,
          };
        })
        .sort((a, b) => a.i - b.i),
    );
  }

  teste('a chart shows as a tree: ordered, indented by level, synthetic rows bold, collapsible', async (page) => {
    await inicio(page);
    await page.getByRole('toolbar').locator('button', { hasText: 'Padrão' }).click();
    const tela = page.locator('section.vista-tela[data-classe="TVornDMPlanoPadrao"]');
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index="0"]').waitFor();
    const botao = tela.getByRole('button', { name: 'Árvore', exact: true });
    verificar((await botao.getAttribute('aria-pressed')) === 'false', 'the grid starts as a list');
    await botao.click();
    await tela.locator('.celula-arvore').first().waitFor();

    const linhas = await linhasDaArvore(page, tela);
    verificar(linhas.length > 5, `rows shown: ${linhas.length}`);
    const nivel = (c) => c.split('.').length;
    for (let i = 1; i < linhas.length; i += 1) {
      const [a, b] = [linhas[i - 1], linhas[i]];
      verificar(a.classif < b.classif, `in classification order: ${a.classif} before ${b.classif}`);
      // One level deeper, one step further in; the same level, the same indent.
      if (nivel(b.classif) === nivel(a.classif)) verificar(a.recuo === b.recuo, `same indent: ${a.classif} ${b.classif}`);
      if (nivel(b.classif) > nivel(a.classif)) verificar(b.recuo > a.recuo, `deeper indent: ${b.classif}`);
    }
    // Synthetic rows carry the open/close mark and are bold; analytic ones are neither.
    const sinteticas = linhas.filter((l) => l.aberta !== null);
    const analiticas = linhas.filter((l) => l.aberta === null);
    verificar(sinteticas.length && sinteticas.every((l) => l.negrito && l.aberta === 'true'), `synthetic: ${JSON.stringify(sinteticas)}`);
    verificar(analiticas.every((l) => !l.negrito), `analytic: ${JSON.stringify(analiticas)}`);
    for (const largura of [1280, 1920, 390]) {
      await page.setViewportSize({ width: largura, height: largura === 390 ? 844 : 900 });
      await page.screenshot({ path: path.join(fotos, `plano-arvore-${largura}.png`) });
    }
    await page.setViewportSize({ width: 1280, height: 800 });

    // Closing the first title hides every row below it, and only those; opening it shows them again.
    const titulo = linhas[0].classif;
    const abaixo = (l) => l.classif.startsWith(`${titulo}.`);
    verificar(linhas.some(abaixo), `rows below ${titulo}`);
    await tela.getByRole('button', { name: `Recolher ${titulo}`, exact: true }).click();
    await tela.getByRole('button', { name: `Expandir ${titulo}`, exact: true }).waitFor();
    const fechada = await linhasDaArvore(page, tela);
    verificar(fechada[0].classif === titulo && fechada[0].aberta === 'false', `closed title: ${JSON.stringify(fechada[0])}`);
    verificar(!fechada.some(abaixo) && fechada.length > 1, `after closing: ${fechada.map((l) => l.classif)}`);
    await tela.getByRole('button', { name: `Expandir ${titulo}`, exact: true }).click();
    await tela.getByRole('button', { name: `Recolher ${titulo}`, exact: true }).waitFor();
    const reaberta = await linhasDaArvore(page, tela);
    verificar(reaberta.slice(0, 10).map((l) => l.classif).join() === linhas.slice(0, 10).map((l) => l.classif).join(), `reopened: ${reaberta.map((l) => l.classif)}`);

    // Back to the list: no indents, no bold rows.
    await botao.click();
    await tela.locator('.celula-arvore').first().waitFor({ state: 'detached' });
    const lista = await linhasDaArvore(page, tela);
    verificar(lista.every((l) => l.recuo === null && !l.negrito), `as a list: ${JSON.stringify(lista.slice(0, 3))}`);
  });
}
