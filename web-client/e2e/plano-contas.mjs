// End-to-end test of the company chart's detail tabs: an account of the office's chart with its tabs, a
// referential link (an analytic account of the configured referential chart is taken, a title is refused with
// the message on its field), a correlated sub-account chosen through a lookup that lists more accounts than
// one page holds, and a K915 justification (too short, then long enough). Tabs, columns and errors show
// captions, never class or column names.

import path from 'node:path';
import { abrirJanelaPrincipal, pesquisarNaConsulta, selecionarEmpresa } from './seguranca.mjs';

// The demo office keeps its own chart, with the referential chart 1 configured and linked.
const EMPRESA_PLANO = 1;
const CONTA_PLANO = '1.1.1.01.001';

export function registrarTestesPlanoContas({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  const semNomeInterno = (textos) => textos.every((t) => !/T[A-Z][a-z]+D[MPC][A-Z]/.test(t) && !/^[A-Z]{6,}$/.test(t.trim()));

  // A detail tab of the account: its section once opened, with its buttons and fields.
  async function abrirAba(page, tela, caption, classe) {
    await tela.locator('.abas-detalhes').getByRole('tab', { name: caption, exact: true }).click();
    const detalhe = tela.locator(`section.vista-tela[data-classe="${classe}"]`);
    await detalhe.locator(':scope > .linha-aviso > .contagem-tela', { hasText: 'registro(s)' }).waitFor();
    const cabecalhos = await detalhe.locator('.ag-header-cell-text').allTextContents();
    verificar(semNomeInterno(cabecalhos), `column captions of ${caption}: ${cabecalhos}`);
    return detalhe;
  }

  const habilitado = (page, classe, campo, elemento = 'input') =>
    page.waitForFunction(
      ([c, n, e]) => {
        const el = document.querySelector(`section[data-classe="${c}"] [data-campo="${n}"] ${e}`);
        return el && !el.disabled;
      },
      [classe, campo, elemento],
    );

  async function preencher(detalhe, campo, valor) {
    const entrada = detalhe.locator(`[data-campo="${campo}"] input`);
    await entrada.fill(valor);
    await entrada.press('Tab');
  }

  teste('the company chart: an account\'s detail tabs take a referential link, a sub-account and a K915 justification', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await selecionarEmpresa(page, EMPRESA_PLANO);
    await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Específico', 'actTVornDMPlanoEspec');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMPlanoEspec"]');
    const linhas = tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]');
    await linhas.first().waitFor();
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-floating-filter[col-id="CLASSIFCONTA"] input').fill(CONTA_PLANO);
    await page.waitForFunction((c) => {
      const l = [...document.querySelectorAll('section[data-classe="TVornDMPlanoEspec"] > .corpo-tela > .grade-tela .ag-row[row-index]')];
      return l.length === 1 && l[0].textContent.includes(c);
    }, CONTA_PLANO);
    await linhas.first().click();
    const abas = await tela.locator('.abas-detalhes [role="tab"]').allTextContents();
    for (const aba of ['Plano Referencial', 'Plano Específico - Subcontas Correlatas', 'Justificativa K915', 'Justificativa K935'])
      verificar(abas.includes(aba), `tab ${aba} in ${abas}`);
    verificar(semNomeInterno(abas), `tab captions: ${abas}`);

    // Referential link: the title 2 of the chart is refused on its field; the analytic account 4 is taken.
    const refer = await abrirAba(page, tela, 'Plano Referencial', 'TVornDMPlanoEspecPlanoRefer');
    const linhasRefer = refer.locator('.grade-tela .ag-row[row-index]');
    const antes = await linhasRefer.count();
    await refer.getByRole('button', { name: 'Incluir', exact: true }).click();
    await habilitado(page, 'TVornDMPlanoEspecPlanoRefer', 'CODIGOCONTA');
    const plano = refer.locator('[data-campo="CODIGOPLANOREFER"] select');
    if (await plano.count()) await plano.selectOption('1');
    else await preencher(refer, 'CODIGOPLANOREFER', '1');
    await preencher(refer, 'CODIGOCONTA', '2');
    await refer.getByRole('button', { name: 'Gravar', exact: true }).click();
    await refer.locator('[data-campo="CODIGOCONTA"] .erro-campo', { hasText: 'É permitido somente contas do tipo analítica!' }).waitFor();
    await page.screenshot({ path: path.join(fotos, 'plano-contas-referencial-erro.png') });
    await preencher(refer, 'CODIGOCONTA', '4');
    await refer.getByRole('button', { name: 'Gravar', exact: true }).click();
    await refer.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    await page.waitForFunction((n) => document.querySelectorAll('section[data-classe="TVornDMPlanoEspecPlanoRefer"] .grade-tela .ag-row[row-index]').length === n, antes + 1);

    // Sub-account: the lookup lists more accounts than its first page and finds the one asked for.
    const sub = await abrirAba(page, tela, 'Plano Específico - Subcontas Correlatas', 'TVornDMPlanoEspecSubConta');
    await sub.getByRole('button', { name: 'Incluir', exact: true }).click();
    await habilitado(page, 'TVornDMPlanoEspecSubConta', 'CONTACTBSUB');
    await sub.locator('[data-campo="CONTACTBSUB"] input').focus();
    await page.keyboard.press('F4');
    const dialogo = page.getByRole('dialog');
    const aviso = dialogo.locator('.aviso-consulta');
    await aviso.filter({ hasText: 'mostrando os primeiros' }).waitFor();
    const total = Number(/^([\d.]+) registro/.exec(await aviso.textContent())?.[1].replace(/\./g, ''));
    const mostradas = await dialogo.locator('table.tabela-consulta tbody tr').count();
    verificar(total > mostradas && mostradas > 0, `a page of the lookup: ${mostradas} of ${total}`);
    const titulos = await dialogo.locator('table.tabela-consulta th').allTextContents();
    verificar(semNomeInterno(titulos), `lookup captions: ${titulos}`);
    await pesquisarNaConsulta(dialogo, 'fundo fixo');
    await dialogo.locator('table.tabela-consulta tbody tr', { hasText: 'Fundo Fixo de Caixa' }).first().dblclick();
    await dialogo.waitFor({ state: 'detached' });
    await page.waitForFunction(() => /\d/.test(document.querySelector('[data-campo="CONTACTBSUB"] input')?.value ?? ''));
    const subconta = await sub.locator('[data-campo="CONTACTBSUB"] input').inputValue();
    await preencher(sub, 'NATUREZA', '01');
    await sub.getByRole('button', { name: 'Gravar', exact: true }).click();
    await sub.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    await page.waitForFunction(
      (c) => [...document.querySelectorAll('section[data-classe="TVornDMPlanoEspecSubConta"] .grade-tela .ag-row[row-index] [col-id="CONTACTBSUB"]')].some((e) => e.textContent.trim() === c),
      subconta,
    );
    await page.screenshot({ path: path.join(fotos, 'plano-contas-subconta.png') });

    // K915: 19 filled characters are refused with the layout's message, 20 are taken.
    const k915 = await abrirAba(page, tela, 'Justificativa K915', 'TVornDMContaJustificativaRegK915');
    await k915.getByRole('button', { name: 'Incluir', exact: true }).click();
    const campoK915 = k915.locator('[data-campo="JUSTIFICATIVA"] input, [data-campo="JUSTIFICATIVA"] textarea').first();
    await page.waitForFunction(() => {
      const e = document.querySelector('section[data-classe="TVornDMContaJustificativaRegK915"] [data-campo="JUSTIFICATIVA"] :is(input, textarea)');
      return e && !e.disabled;
    });
    await campoK915.fill('Conta sem saldo 123456');
    await campoK915.press('Tab');
    await k915.getByRole('button', { name: 'Gravar', exact: true }).click();
    const erro = page.getByRole('alertdialog');
    await erro.getByText('A justificativa não contem o mínimo exigido no layout', { exact: false }).waitFor();
    await page.screenshot({ path: path.join(fotos, 'plano-contas-k915-erro.png') });
    await erro.getByRole('button', { name: 'OK' }).click();
    await erro.waitFor({ state: 'detached' });
    await campoK915.fill('Conta sem saldo 1234567');
    await campoK915.press('Tab');
    await k915.getByRole('button', { name: 'Gravar', exact: true }).click();
    await k915.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    await k915.locator('.grade-tela .ag-row[row-index]', { hasText: 'Conta sem saldo 1234567' }).waitFor();
    await page.screenshot({ path: path.join(fotos, 'plano-contas-k915.png') });
  });
}
