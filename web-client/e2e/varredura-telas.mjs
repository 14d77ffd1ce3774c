// End-to-end sweep over every maintenance screen the menu offers: each opened by its address, its column
// captions and the values of its first rows read as an accountant reads them (no internal class or column
// name, no ISO date, no dot decimal in a number's column).

import { abrirJanelaPrincipal } from './seguranca.mjs';

export function registrarTestesVarreduraTelas({ teste, verificar, url, senha }) {
  const inicio = (page) => abrirJanelaPrincipal(page, url, senha, { width: 1280, height: 800 });

  // Every maintenance screen of the menu, opened by its address: its column captions and the values of its
  // first rows read as an accountant reads them. Acronyms written in capitals are words of the trade.
  teste('every registered screen shows captions and pt-BR values, no internal name, ISO date or dot decimal', async (page) => {
    await inicio(page);
    const acoes = await page.evaluate(async () => {
      const r = await fetch('/api/menu', { credentials: 'same-origin' });
      const { menu } = await r.json();
      const nomes = [];
      const acoesDe = (lista) => lista.forEach((a) => (nomes.push(a.nome), acoesDe(a.acoes ?? [])));
      const descer = (no) => (acoesDe(no.acoes ?? []), (no.filhos ?? []).forEach(descer));
      descer(menu);
      return [...new Set(nomes)].filter((n) => /^act(TVorn|TNurex)DM/.test(n));
    });
    verificar(acoes.length > 20, `screens: ${acoes.length}`);
    let vistas = 0;
    const SIGLAS = new Set(['CNPJ', 'CPF', 'CEP', 'CFOP', 'CNAE', 'NIRE', 'SPED', 'DRE', 'DRA', 'DOAR', 'DVA', 'DFC', 'DLPA', 'DMPL', 'IRRF', 'COSIF', 'LCDPR', 'CNO', 'CAEPF', 'SUFRAMA', 'BACEN', 'IFRS', 'ECD', 'ECF', 'IBGE', 'NCM', 'ISBN', 'IBAN', 'CNAB', 'OFX', 'PIX', 'ITR', 'CAR', 'CCIR', 'NIRF', 'IOF', 'SAC']);
    const faltas = [];
    for (const acao of acoes) {
      const abas = await page.locator('.abas .aba').count();
      await page.evaluate((a) => (location.hash = `#abrir=${a}`), acao);
      const aberta = await page.locator('.abas .aba').nth(abas).waitFor({ timeout: 8000 }).then(() => true, () => false);
      const dialogo = page.locator('#dialogos [role="dialog"], #dialogos [role="alertdialog"]');
      if (await dialogo.count()) {
        await page.keyboard.press('Escape');
        await dialogo.first().waitFor({ state: 'detached', timeout: 3000 }).catch(() => {});
      }
      if (!aberta) continue;
      const tela = page.locator('section.vista-tela:visible').last();
      if (await tela.count()) {
        vistas += 1;
        await tela.locator('.grade-tela:not([aria-busy])').first().waitFor({ timeout: 8000 }).catch(() => {});
        const { cabecalhos, celulas } = await tela.evaluate((t) => ({
          cabecalhos: [...t.querySelectorAll('.ag-header-cell-text')].map((e) => e.textContent.trim()),
          celulas: [...t.querySelectorAll('.ag-row[row-index] .ag-cell')].slice(0, 400).map((e) => [e.getAttribute('col-id'), e.textContent.trim(), e.classList.contains('ag-right-aligned-cell')]),
        }));
        for (const c of cabecalhos)
          if (/^T(Vorn|Nurex|n)[A-Z]\w+$/.test(c) || (/^[A-Z][A-Z0-9_]{3,}$/.test(c) && !SIGLAS.has(c))) faltas.push(`${acao}: column "${c}"`);
        // A dot decimal only in a number's column: a mask ("99.99") or a classification is text.
        for (const [coluna, texto, numero] of celulas)
          if (/^\d{4}-\d{2}-\d{2}/.test(texto) || (numero && /^-?\d+\.\d+$/.test(texto)) || /\bT(Vorn|Nurex)(DM|DP|DC|FM)\w+/.test(texto)) faltas.push(`${acao}: ${coluna} "${texto}"`);
      }
      await page.locator('.abas .aba-container').last().locator('.fechar-aba').click();
      const pergunta = page.getByRole('dialog');
      if (await pergunta.isVisible().catch(() => false)) await pergunta.getByRole('button', { name: 'Não' }).click().catch(() => {});
      await page.locator('.abas .aba').nth(abas).waitFor({ state: 'detached', timeout: 5000 }).catch(() => {});
    }
    verificar(vistas > 20, `screens looked at: ${vistas} of ${acoes.length}`);
    verificar(!faltas.length, `${faltas.length} finding(s):\n${[...new Set(faltas)].join('\n')}`);
  });
}
