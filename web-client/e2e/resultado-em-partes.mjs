// End-to-end test of a process result longer than its first page: the entry consultation of a demo company over
// the year. Its first page shows while the rest is still on its way (held back here until the test lets it go);
// once the rest came, every row is there once and in the server's order, the totals row equals the rows, and a
// sort asked while the rest was on its way, like one asked after, holds for every row.

import { abrirJanelaPrincipal, selecionarEmpresa, preencherPeriodo } from './seguranca.mjs';

const EMPRESA = 1;

// "-1.234,50" -> -123450n: amounts compared in cents, never as floats.
function centavosBr(texto) {
  const m = /^(-?)([\d.]+),(\d{2})$/.exec(texto.trim());
  if (!m) throw new Error(`not an amount: "${texto}"`);
  const valor = BigInt(m[2].replace(/\./g, '') + m[3]);
  return m[1] ? -valor : valor;
}

export function registrarTestesResultadoEmPartes({ teste, verificar, url, senha }) {
  // Every row of the grid in the order it shows them, page after page, each a map of column id -> text: the
  // grid draws only the rows in view, so each page is scrolled through.
  const todasAsLinhas = (grade) =>
    grade.evaluate(async (g) => {
      // Rows move to their places after a sort or a scroll: read once they stand still.
      const umQuadro = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const quadro = async () => {
        await umQuadro();
        for (let i = 0; i < 200 && g.getAnimations({ subtree: true }).length; i += 1) await umQuadro();
      };
      const linhas = new Map();
      const ler = () => {
        // A row may be split over the grid's containers: its cells are gathered by its index.
        for (const l of g.querySelectorAll('.ag-row[row-index]')) {
          const i = Number(l.getAttribute('row-index'));
          const celulas = linhas.get(i) ?? {};
          for (const c of l.querySelectorAll('.ag-cell[col-id]')) celulas[c.getAttribute('col-id')] = c.textContent.trim();
          linhas.set(i, celulas);
        }
      };
      const primeira = g.querySelector('[data-ref="btFirst"]');
      if (primeira && primeira.getAttribute('aria-disabled') !== 'true') primeira.click();
      for (;;) {
        const janela = g.querySelector('.ag-body-viewport, .ag-grid-viewport');
        janela.scrollTop = 0;
        await quadro();
        for (;;) {
          ler();
          if (janela.scrollTop + janela.clientHeight >= janela.scrollHeight - 1) break;
          janela.scrollTop += Math.max(1, Math.floor(janela.clientHeight * 0.7));
          await quadro();
        }
        const proxima = g.querySelector('[data-ref="btNext"]');
        if (!proxima || proxima.getAttribute('aria-disabled') === 'true') break;
        proxima.click();
        await quadro();
      }
      return [...linhas.entries()].sort((a, b) => a[0] - b[0]).map((e) => e[1]);
    });

  // Sorts by the column's header: each click goes ascending, descending, unsorted.
  async function ordenar(grade, coluna, vezes = 1) {
    for (let i = 0; i < vezes; i += 1) await grade.locator(`.ag-header-cell[col-id="${coluna}"] .ag-header-cell-label`).click();
  }

  teste('a long process result shows its first page first, then every row once and in order, its totals and a sort asked meanwhile', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    // The rows after the first page wait until the test lets them go.
    let soltar;
    const retidas = new Promise((r) => (soltar = r));
    const pedidasDepois = [];
    await page.route(/\/api\/jobs\/[^/]+\/results\/[^/?]+\?offset=(?!0&)/, async (rota) => {
      pedidasDepois.push(rota.request().url());
      await retidas;
      await rota.continue().catch(() => undefined);
    });
    try {
      await page.getByRole('menubar').getByRole('menuitem', { name: 'Consultas', exact: true }).click();
      await page.locator('.lista-menu.nivel-0 .item-menu', { hasText: 'Lançamentos Contábeis' }).first().click();
      const vista = page.locator('section.vista-processo[aria-label="Lançamentos Contábeis"]');
      await vista.waitFor();
      await preencherPeriodo(vista, `01/01/${ano}`, `31/12/${ano}`);
      await vista.locator('form.painel-parametros:not([aria-busy])').waitFor();
      await vista.getByRole('button', { name: 'Executar' }).click();
      const titulo = vista.getByRole('heading', { name: /^Resultado \([\d.]+ linha\(s\)\)$/ });
      await titulo.waitFor({ timeout: 60000 });
      const total = Number(/\(([\d.]+) linha/.exec(await titulo.textContent())[1].replace(/\./g, ''));
      verificar(total > 300 && total <= 1000, `the year's entries of company ${EMPRESA}: ${total}`);
      const grade = vista.locator('.grade-resultado');
      await grade.locator('.ag-row[row-index="0"]').waitFor();

      // The first page shows while the rest is held back; a sort asked now reaches the rows still to come.
      verificar((await grade.getAttribute('aria-busy')) === 'true', 'the grid tells it is still reading');
      verificar(pedidasDepois.length === 1, `the rest asked once: ${pedidasDepois}`);
      const antes = await todasAsLinhas(grade);
      verificar(antes.length === 100, `the first page alone: ${antes.length} rows`);
      await ordenar(grade, 'VALORLCTOCTB');
      soltar();
      await vista.locator('.grade-resultado:not([aria-busy])').waitFor();

      const porValor = await todasAsLinhas(grade);
      verificar(porValor.length === total, `rows after the load ${porValor.length}, result ${total}`);
      const valores = porValor.map((l) => centavosBr(l.VALORLCTOCTB));
      verificar(
        valores.every((v, i) => i === 0 || valores[i - 1] <= v),
        'the sort asked during the load holds for every row',
      );
      // The totals row sums every row of the result.
      const soma = valores.reduce((a, b) => a + b, 0n);
      const totalMostrado = await vista.locator('.rodape-totais .linha-total').first().locator('[data-col-id="VALORLCTOCTB"]').textContent();
      verificar(centavosBr(totalMostrado) === soma, `totals row ${totalMostrado}, rows ${soma} cents`);

      // Unsorted again (descending, then none): the rows in the order the server sent them, each once.
      await ordenar(grade, 'VALORLCTOCTB', 2);
      const naOrdem = (await todasAsLinhas(grade)).map((l) => l.CHAVELCTOCTB);
      verificar(new Set(naOrdem).size === total, `distinct entries ${new Set(naOrdem).size} of ${total}`);
      const [job, nome] = /\/api\/jobs\/([^/]+)\/results\/([^/]+)\/export/.exec(await vista.getByRole('link', { name: 'Exportar CSV' }).getAttribute('href')).slice(1);
      const doServidor = await page.evaluate(async ([job, nome]) => {
        const r = await fetch(`/api/jobs/${job}/results/${nome}?offset=0&limit=1000`);
        const pagina = await r.json();
        const chave = pagina.campos.findIndex((c) => c.nome === 'CHAVELCTOCTB');
        return pagina.linhas.map((l) => String(l[chave]));
      }, [job, nome]);
      verificar(JSON.stringify(naOrdem) === JSON.stringify(doServidor), 'the rows in the order of the result');

      // A sort asked once every row is in holds too.
      await ordenar(grade, 'CHAVELCTOCTB');
      const porChave = (await todasAsLinhas(grade)).map((l) => Number(l.CHAVELCTOCTB));
      verificar(porChave.length === total && porChave.every((v, i) => i === 0 || porChave[i - 1] < v), 'sorted by the entry number after the load');
    } finally {
      soltar();
      await page.unroute(/\/api\/jobs\/[^/]+\/results\/[^/?]+\?offset=(?!0&)/);
    }
  });
}
