// End-to-end test of the card-data conference on the demo's credentialed head office (company 2): the second
// half of February's Cielo sales, not posted yet, beside their entries; two of them marked and their entries
// made, then one entry marked and deleted, which takes its sale's entries and opens the sale again. Found by
// captions and fields.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloTeclado, selecionarEmpresa } from './seguranca.mjs';

const CLASSE = 'TVornDPConferenciaEquals';

export function registrarTestesConferenciaCartao({ teste, verificar, url, senha, fotos }) {
  const celula = (grade, linha, campo) => grade.locator(`.ag-row[row-index="${linha}"] .ag-cell[col-id="${campo}"]`);
  const marcar = async (grade, linha) => {
    await celula(grade, linha, 'SELECIONADO').dblclick();
    const editor = grade.locator('.ag-cell-inline-editing input');
    await editor.fill('1');
    await editor.press('Enter');
  };
  // The count in a result's heading as the run drew it.
  const esperarLinhas = (vista, resultado, n) =>
    vista.locator(`.bloco-resultado[data-resultado="${resultado}"] .cabecalho-resultado h3`, { hasText: `(${n} linha(s))` }).waitFor({ timeout: 60000 });
  // A grid read again after an action shows `n` rows.
  const esperarLinhasGrade = async (grade, n) => {
    if (n > 0) await grade.locator(`.ag-row[row-index="${n - 1}"]`).first().waitFor();
    await grade.locator(`.ag-row[row-index="${n}"]`).first().waitFor({ state: 'detached' });
  };

  teste('the card conference: two sales posted from their rows, then one sale\'s entries deleted', async (page) => {
    await page.setViewportSize({ width: 1920, height: 1200 });
    await abrirJanelaPrincipal(page, url, senha);
    await selecionarEmpresa(page, 2);
    await abrirPeloTeclado(page, 'Áreas de Trabalho', ['Conciliação de Cartão'], `act${CLASSE}`);
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE}"]`);
    await vista.waitFor();
    await vista.locator('[data-param="pOperadora"]').fill('15');
    await vista.locator('[data-param="pDataInicial"]').fill('27/02/2026');
    await vista.locator('[data-param="pDataFinal"]').fill('28/02/2026');
    await vista.getByRole('button', { name: 'Executar' }).click();
    // Two days of two brands and two payment forms, none posted.
    await esperarLinhas(vista, 'CdsDadosEquals', 8);
    await esperarLinhas(vista, 'CdsLctosContabeis', 0);
    // The card rows and the entries side by side, each under its title and its boxes.
    await vista.locator('.titulo-painel-lado-a-lado', { hasText: 'Vendas / Recebimentos / Antecipações' }).waitFor();
    await vista.locator('.titulo-painel-lado-a-lado', { hasText: 'Lançamentos Contábeis' }).waitFor();
    const esquerda = await vista.locator('.bloco-resultado[data-resultado="CdsDadosEquals"]').boundingBox();
    const direita = await vista.locator('.bloco-resultado[data-resultado="CdsLctosContabeis"]').boundingBox();
    verificar(esquerda && direita && esquerda.x + esquerda.width <= direita.x + 1 && Math.abs(esquerda.y - direita.y) < 2, `side by side: ${JSON.stringify([esquerda, direita])}`);
    const caixas = await vista.locator('.bloco-resultado[data-resultado="CdsLctosContabeis"] .cartoes-resultado').textContent();
    verificar(['Vendas Total', 'Valor Taxa', 'Vendas Líquido'].every((c) => caixas.includes(c)), `entry boxes: ${caixas}`);
    const dados = vista.locator('.bloco-resultado[data-resultado="CdsDadosEquals"] .resultado-editavel');
    const cabecalhos = await dados.locator('.ag-header-cell[col-id]').allTextContents();
    verificar(cabecalhos.some((c) => c.includes('Valor Bruto')) && !cabecalhos.some((c) => /^[A-Z]{6,}$/.test(c.trim())), `columns: ${cabecalhos}`);

    await marcar(dados, 0);
    await marcar(dados, 1);
    await dados.locator('button[data-acao="nActGerarLancamentos"]').click();
    await vista.getByText('Operação Concluída!').first().waitFor();
    // Each sale: its net value and its fee, each an entry of two sides.
    const lctos = vista.locator('.bloco-resultado[data-resultado="CdsLctosContabeis"] .resultado-editavel');
    await esperarLinhasGrade(lctos, 4);
    await page.screenshot({ path: path.join(fotos, 'conferencia-cartao.png') });

    await marcar(lctos, 0);
    await lctos.locator('button[data-acao="nActExcluirLancamentos"]').click();
    const pergunta = page.getByRole('dialog').filter({ hasText: 'Confirma a exclusão' });
    await pergunta.getByRole('button', { name: 'Sim' }).click();
    await esperarLinhasGrade(lctos, 2);
  });
}
