// End-to-end tests of the update of companies from the standard chart, run from the menu as a job: a run
// over the demo companies that follow the standard, cancelled through the job's button while it runs (the
// companies reached are updated and shown, the others are named as not reached and left as they were), then a
// run for company 3 alone with its progress, the company's node of the message tree and the closing line.
// Company 3's chart already follows the standard, so that run leaves what other tests read as it was.

import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { abrirJanelaPrincipal } from './seguranca.mjs';

// Demo companies that follow standard chart 1, in the order the update takes them (company 6 follows it too
// and is left out: the functional-currency tests read it).
const EMPRESAS_PADRAO = [2, 3, 4];

// The sub-accounts of each company's chart as the company screen reads them, one company at a time (a tag of
// its own per company, so that each reading opens the screen on that company's selection).
async function subcontasPorEmpresa(page, empresas) {
  return comSelecaoDevolvida(page, () =>
    page.evaluate(async (lista) => {
      const sessao = await (await fetch('/api/session')).json();
      const r = {};
      for (const empresa of lista) {
        const sel = await fetch('/api/selection', {
          method: 'PUT',
          headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': sessao.csrf },
          body: JSON.stringify({ empresa }),
        });
        if (!sel.ok) throw new Error(`selection ${empresa}: ${sel.status} ${await sel.text()}`);
        const tag = `e2e-subcontas-${empresa}-${Date.now()}`;
        const resp = await fetch(`/api/screens/TVornDMPlanoEspecSubConta/rows?tag=${tag}&limit=500&order=CONTACTB;CODIDENTGRUPO;CONTACTBSUB`, {
          headers: { Accept: 'application/json' },
        });
        if (!resp.ok) throw new Error(`sub-accounts of ${empresa}: ${resp.status} ${await resp.text()}`);
        r[empresa] = ((await resp.json()).linhas ?? []).map((l) => `${l.CONTACTB}/${l.CODIDENTGRUPO}/${l.CONTACTBSUB}`);
      }
      return r;
    }, empresas),
  );
}

export function registrarTestesAtualizarEmpresas({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  async function abrirAtualizar(page, valores) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Padrão', 'actTVornDPAtualizarEmpresaPlano');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPAtualizarEmpresaPlano"]');
    await vista.waitFor();
    for (const [param, valor] of valores) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
    return vista;
  }

  // The cancel acts between companies, so where it lands depends on when it reaches the server: the button is
  // pressed the moment the job has started (no waiting on a clock), and whatever the run reached is checked.
  // Usually the first company is in hand: it is finished and the others are not reached. A cancel that came
  // after the last company leaves a concluded run with every company; one before the job started, none.
  teste('update of companies: cancelled while it runs, it stops between companies', async (page) => {
    const vista = await abrirAtualizar(page, [
      ['pCodigoPadrao', '1'],
      ['pCodigoEmpresa', EMPRESAS_PADRAO.join(';')],
    ]);
    const antes = await subcontasPorEmpresa(page, EMPRESAS_PADRAO);
    const padrao = await page.evaluate(async () => {
      const r = await fetch('/api/screens/TVornDMPlanoPadraoSubConta/rows?limit=500', { headers: { Accept: 'application/json' } });
      return ((await r.json()).linhas ?? []).map((l) => `${l.CONTACTB}/${l.CODIDENTGRUPO}/${l.CONTACTBSUB}`);
    });
    verificar(padrao.length > 0, 'the demo standard chart has sub-accounts');
    // "Cancelar execução" is pressed as soon as the run enables it.
    await vista.evaluate((v) => {
      const botao = [...v.querySelectorAll('button')].find((b) => b.textContent === 'Cancelar execução');
      const observador = new MutationObserver(() => {
        if (botao.disabled) return;
        observador.disconnect();
        botao.click();
      });
      observador.observe(botao, { attributes: true, attributeFilter: ['disabled'] });
    });
    await vista.getByRole('button', { name: 'Executar' }).click();
    const estado = vista.locator('.texto-progresso');
    await page.waitForFunction(
      () => ['Cancelado', 'Concluído'].includes(document.querySelector('section[data-classe="TVornDPAtualizarEmpresaPlano"] .texto-progresso')?.textContent),
      null,
      { timeout: 120000 },
    );
    verificar(await vista.getByRole('button', { name: 'Cancelar execução' }).isDisabled(), 'the cancel button is off once the run ended');
    const texto = await vista.textContent();
    const alcancadas = EMPRESAS_PADRAO.filter((e) => texto.includes(`Empresa: ${String(e).padStart(4, '0')} - `));
    const k = alcancadas.length;
    verificar(
      alcancadas.every((e, i) => e === EMPRESAS_PADRAO[i]),
      `the companies reached are the first ones, in order: ${alcancadas}`,
    );
    const fechamento = /Empresas atualizadas: (\d+); com falha: (\d+); não alcançadas: (\d+)( \(([\d, ]+)\))?\./.exec(texto);
    if ((await estado.textContent()) === 'Cancelado') {
      if (fechamento) {
        verificar(k >= 1, 'the company in hand when the cancel came is finished');
        verificar(texto.includes('Operação cancelada!'), 'the closing says the run was cancelled');
        const naoAlcancadas = EMPRESAS_PADRAO.slice(k).map((e) => String(e).padStart(4, '0'));
        verificar(
          fechamento[1] === String(k) && fechamento[2] === '0' && fechamento[3] === String(naoAlcancadas.length) && (fechamento[5] ?? '') === naoAlcancadas.join(', '),
          `closing line: ${fechamento[0]} with ${k} companies reached`,
        );
      } else verificar(k === 0, 'a run cancelled before it started reached no company');
    } else {
      verificar(k === EMPRESAS_PADRAO.length && texto.includes('Operação concluída!'), `a concluded run reached every company: ${alcancadas}`);
      verificar(fechamento?.[3] === '0', `closing line: ${fechamento?.[0]}`);
    }
    console.log(`     cancel landed after ${k} of ${EMPRESAS_PADRAO.length} companies`);
    verificar(!/TVorn|CODIGO[A-Z]/.test(texto), 'no class or column names shown');
    await page.screenshot({ path: path.join(fotos, 'atualizar-empresas-cancelado.png') });

    // A company reached holds the standard's sub-accounts; one not reached is as it was.
    const depois = await subcontasPorEmpresa(page, EMPRESAS_PADRAO);
    for (const empresa of EMPRESAS_PADRAO) {
      if (alcancadas.includes(empresa))
        verificar(padrao.every((p) => depois[empresa].includes(p)), `company ${empresa} received the standard's sub-accounts: ${depois[empresa]}`);
      else verificar(JSON.stringify(depois[empresa]) === JSON.stringify(antes[empresa]), `company ${empresa} not reached is unchanged: ${depois[empresa]}`);
    }
    // The demo's last company lacked them, so its being unchanged shows the run did not reach it.
    verificar(padrao.some((p) => !antes[EMPRESAS_PADRAO.at(-1)].includes(p)), 'the last company starts without the sub-accounts');
  });

  teste('update of companies: a job with progress and the per-company tree', async (page) => {
    const vista = await abrirAtualizar(page, [
      ['pCodigoPadrao', '1'],
      ['pCodigoEmpresa', '3'],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    await vista.getByText(/Empresas atualizadas: 1; com falha: 0; não alcançadas: 0\./).first().waitFor({ timeout: 120000 });
    await vista.getByText(/Empresa: 0003 - /).first().waitFor();
    for (const texto of ['Configuração do Plano', 'Operação concluída!'])
      verificar((await vista.getByText(texto).count()) > 0, `message "${texto}" in the tree`);
    verificar(/Contas: 0 incluídas, \d+ alteradas?, 0 desabilitadas?\./.test(await vista.textContent()), 'account counts shown');
    const progresso = vista.getByRole('progressbar', { name: 'Progresso' });
    verificar((await progresso.getAttribute('value')) === (await progresso.getAttribute('max')), 'progress at its end');
    verificar(!/TVorn|CODIGO[A-Z]/.test(await vista.textContent()), 'no class or column names shown');
    await page.screenshot({ path: path.join(fotos, 'atualizar-empresas.png') });
  });
}
