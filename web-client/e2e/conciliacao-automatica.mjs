// End-to-end test of the older automatic matching ("Movimentos › Conciliação Bancária › Conciliar Lançamentos
// Bancários - Automático") on the demo's bank ledger account of company 2: the statement line the demo holds
// with an entry of the same account, day and amount (a cash deposit of 780,00 in March) is matched, and the
// lines left open are told as warnings of a run that ends without errors.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA_AUTOMATICA = 2;
const CONTA_BANCO = '9'; // the demo's ledger account of the company's bank account 9002
const CLASSE_AUTOMATICA = 'TVornDPConciliarBancAuto';

export function registrarTestesConciliacaoAutomatica({ teste, verificar, url, senha, fotos }) {
  teste('automatic matching: the demo\'s statement line with an entry of its account, day and amount is matched', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const ano = await selecionarEmpresa(page, EMPRESA_AUTOMATICA);
    await abrirPeloCaminhoDoMenu(page, 'Movimentos', ['Conciliação Bancária'], `act${CLASSE_AUTOMATICA}`);
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE_AUTOMATICA}"]`);
    await vista.waitFor();
    await vista.locator('[data-param="pCodigoEstab"]').fill('1');
    await vista.locator('[data-param="pContaCtb"]').fill(CONTA_BANCO);
    const detalhar = vista.locator('[data-param="pDetalharProcura"]');
    if ((await detalhar.evaluate((e) => e.tagName)) === 'SELECT') await detalhar.selectOption('1');
    else await detalhar.check();
    await vista.locator('[data-param="pContaCtb"]').press('Tab');
    await vista.getByRole('button', { name: 'Executar' }).click();
    const arvore = vista.locator('[role="tree"]');
    await arvore.getByText(/Quantidade de lançamentos conciliados: \d+/).waitFor({ timeout: 60000 });
    const texto = (await arvore.textContent()) ?? '';
    verificar(
      new RegExp(`DEPOSITO EM DINHEIRO no valor de 780,00 em 04/03/${ano} - Lançamento contábil \\(\\d+\\) conciliado com sucesso!`).test(texto),
      `the deposit matched: ${texto}`,
    );
    verificar(texto.includes('Não existe lançamento contábil compatível'), `the lines left open told: ${texto}`);
    // Finished, not "Concluído com erros": a line left open is no failure.
    await vista.locator('.texto-progresso', { hasText: /^Concluído$/ }).waitFor();
    await page.screenshot({ path: path.join(fotos, 'conciliacao-automatica.png') });
  });
}
