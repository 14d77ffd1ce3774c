// End-to-end test of the accounting audit on the demo's company 2, which splits entries over cost centres and
// has one entry whose credit split the demo left 10,00 short: the run shows its findings under their
// headings, the finding opens its entry, the entry's credit split takes the missing 10,00 and a new run no
// longer lists it. The split ends as the entry's value, as it was before the demo planted the fault.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 2;
const CLASSE = 'TVornDPAuditoriaContabil';
// The demo's planted fault (DemoAuditoriaContabil.cpp): the first credit line of the company's first split
// entry over 10,00.
const CHAVE = '6';
const FALTA = 'Lançamento com Diferença Gerencial no Crédito: 10,00';

// "1.234,56" as cents.
const centavos = (texto) => {
  const m = /^(-?)([\d.]*),(\d{2})$/.exec(texto.trim());
  return m ? (m[1] ? -1 : 1) * Number(m[2].replace(/\./g, '') + m[3]) : NaN;
};
const reais = (c) => `${Math.trunc(c / 100)},${String(c % 100).padStart(2, '0')}`;

export function registrarTestesAuditoriaContabil({ teste, verificar, url, senha, fotos }) {
  // Runs the cost-centre checks over the year and gives the findings' rows as shown, once they are in.
  async function auditar(page, vista, ano) {
    await vista.locator('[data-param="pCodigoEmpresa"]').fill(String(EMPRESA));
    await vista.locator('[data-param="pDataInicial"]').fill(`01/01/${ano}`);
    await vista.locator('[data-param="pDataFinal"]').fill(`31/12/${ano}`);
    for (const codigo of ['2', '7', '8']) await vista.locator(`[data-param="pAuditoria"] input[value="${codigo}"]`).check();
    // The blocks of an earlier run go when this one ends.
    await vista.evaluate((v) => v.querySelectorAll('.bloco-resultado').forEach((n) => n.setAttribute('data-antigo', '')));
    await vista.getByRole('button', { name: 'Executar' }).click();
    const bloco = vista.locator('.bloco-resultado[data-resultado="cdsAuditoria"]:not([data-antigo])');
    await bloco.locator('.ag-row[row-index="1"]').first().waitFor({ timeout: 120000 });
    const estado = (await vista.locator('.texto-progresso').first().textContent()).trim();
    verificar(/^(Concluído|Processo executado com sucesso\.)$/.test(estado), `the run: ${estado}`);
    // A row may come in parts (pinned columns): its cells gathered by its index.
    const lidas = await bloco.evaluate((b) => {
      const porIndice = new Map();
      for (const r of b.querySelectorAll('.ag-row[row-index]')) {
        const i = Number(r.getAttribute('row-index'));
        const celulas = porIndice.get(i) ?? { indice: i };
        for (const e of r.querySelectorAll('[col-id]')) celulas[e.getAttribute('col-id')] = e.textContent.trim();
        porIndice.set(i, celulas);
      }
      return [...porIndice.values()];
    });
    for (const l of lidas) l.linha = bloco.locator(`.ag-row[row-index="${l.indice}"]`).first();
    return { bloco, linhas: lidas.sort((a, b) => a.indice - b.indice) };
  }

  teste('accounting audit: grouped findings of the demo company, one opened and fixed, gone on the next run', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    await page.keyboard.press('Escape');
    await abrirPeloCaminhoDoMenu(page, 'Utilitários', ['Auditoria'], `act${CLASSE}`);
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE}"]`);
    await vista.waitFor();

    const { bloco, linhas } = await auditar(page, vista, ano);
    const descricoes = linhas.map((l) => l.Descricao);
    // Each side's findings under a heading of its own.
    for (const titulo of ['Verificar Lançamentos com Diferença Gerencial - Crédito', 'Verificar Lançamentos com Diferença Gerencial - Débito'])
      verificar(descricoes.includes(titulo), `the heading "${titulo}": ${descricoes.slice(0, 5)}`);
    const achado = linhas.find((l) => l.Descricao === FALTA && l.ChaveLcto === CHAVE);
    verificar(achado, `the planted finding of entry ${CHAVE}: ${descricoes.slice(0, 5)}`);
    const cabecalhos = await bloco.locator('.ag-header-cell-text').allTextContents();
    verificar(cabecalhos.includes('Descrição da Auditoria') && !cabecalhos.some((c) => /^[A-Z]{6,}$|FieldName|FILTROS/.test(c)), `column captions: ${cabecalhos}`);
    await bloco.scrollIntoViewIfNeeded();
    await page.screenshot({ path: path.join(fotos, 'auditoria-contabil.png') });

    // The finding opens its entry, alone, in a tab of its own.
    await achado.linha.locator('[col-id="Descricao"]').click();
    await bloco.locator('button[data-acao="actAbrirLcto"]').click();
    const entrada = page.locator('section.vista-tela[data-classe="TVornDMLctoCtb"]');
    await entrada.waitFor({ timeout: 30000 });
    await page.waitForFunction(
      (c) => document.querySelector('section.vista-tela[data-classe="TVornDMLctoCtb"] [data-campo="CHAVELCTOCTB"] input')?.value === c,
      CHAVE,
      { timeout: 30000 },
    );
    await entrada.locator(':scope > .linha-aviso > .contagem-tela', { hasText: /^1 registro/ }).waitFor();
    const abas = await page.locator('.abas [role="tab"]').allTextContents();
    verificar(abas.every((a) => !/T[A-Z][a-z]+D[MPC][A-Z]/.test(a)), `tab titles: ${abas}`);

    // Its credit split: the first line takes what the side lacks.
    await entrada.getByRole('button', { name: 'Gerenciais a crédito', exact: true }).click();
    const rateio = page.locator('section.vista-tela[data-classe="TVornDMLctoGer"]').last();
    await rateio.waitFor({ timeout: 30000 });
    const primeira = rateio.locator('.grade-tela .ag-row[row-index="0"]').first();
    await primeira.waitFor({ timeout: 30000 });
    await primeira.click();
    // The split's form was once seen back out of its edit right after the edit began, while grid reads were
    // still under way: the edit starts once the entry's and the split's grids are read.
    await page.waitForFunction(() => !document.querySelector('section.vista-tela .grade-tela[aria-busy="true"]'));
    await rateio.getByRole('button', { name: 'Alterar', exact: true }).click();
    const valor = rateio.locator('[data-campo="VALORLCTOGER"] input');
    await page.waitForFunction(() => {
      const e = [...document.querySelectorAll('section.vista-tela[data-classe="TVornDMLctoGer"] [data-campo="VALORLCTOGER"] input')].pop();
      return e && !e.disabled && e.value !== '';
    });
    const antes = centavos(await valor.inputValue());
    verificar(antes > 1000, `the first line's value: ${await valor.inputValue()}`);
    await valor.fill(reais(antes + 1000));
    await valor.press('Tab');
    await rateio.getByRole('button', { name: 'Gravar', exact: true }).click();
    await rateio.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    await page.screenshot({ path: path.join(fotos, 'auditoria-contabil-rateio.png') });

    // A new run: the entry's credit is no longer listed.
    await page.locator('.abas [role="tab"]', { hasText: 'Auditoria Dados Contábeis' }).click();
    const depois = await auditar(page, vista, ano);
    const restante = depois.linhas.filter((l) => l.ChaveLcto === CHAVE && /no Crédito/.test(l.Descricao));
    verificar(restante.length === 0, `entry ${CHAVE}'s credit finding is gone: ${JSON.stringify(restante.map((l) => l.Descricao))}`);
    verificar(depois.linhas.some((l) => /^Lançamento com Diferença Gerencial no Crédito: /.test(l.Descricao)), 'the other findings stay');
  });
}
