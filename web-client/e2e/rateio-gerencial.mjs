// End-to-end test of the cost-centre split of an entry typed in the browser: company 2 distributes account
// 224 over three cost centres (25, 25 and 50 %); the entry saved on the entry screen is stored with its three
// automatic managerial lines, read back through the API, adding up to the entry's value to the cent. The
// entry is deleted at the end, leaving the demo as it was.

import path from 'node:path';
import { abrirJanelaPrincipal, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 2;
const CONTA_RATEIO = '224'; // 5.1.2.01.001, split 25/25/50
const CONTA_CREDITO = '5'; // 1.1.1.01.001 Caixa Geral
// 25 % of 10,03 rounds to 2,51 twice and 50 % to 5,02: the cent over goes off the last cost centre's line.
const VALOR = '10,03';
const VALOR_CENTAVOS = 1003;

// The rows of a screen's GET .../rows as objects field -> value, whichever form the answer takes.
function linhasComoObjetos(resposta) {
  const nomes = (resposta.campos ?? []).map((c) => c.nome ?? c);
  return (resposta.linhas ?? []).map((l) => (Array.isArray(l) ? Object.fromEntries(nomes.map((n, i) => [n, l[i]])) : l));
}

export function registrarTestesRateioGerencial({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  // The entry typed on the entry screen; its sequence.
  async function lancar(page, ano, complemento) {
    await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMLctoCtb');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMLctoCtb"]');
    await tela.waitFor();
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`);
    await page.waitForFunction(() => !document.querySelector('section[data-classe="TVornDMLctoCtb"] [data-campo="DATALCTOCTB"] input')?.disabled);
    for (const [nome, valor] of [
      ['CODIGOESTAB', '1'],
      ['DATALCTOCTB', `16/06/${ano}`],
      ['CONTACTBDEB', CONTA_RATEIO],
      ['CONTACTBCRED', CONTA_CREDITO],
      ['CODIGOHISTCTB', '1'],
      ['COMPLHIST', complemento],
      ['VALORLCTOCTB', VALOR],
    ]) {
      await campo(nome).fill(valor);
      await campo(nome).press('Tab');
    }
    await page.waitForFunction((c) => document.querySelector('section[data-classe="TVornDMLctoCtb"] [data-campo="CONTACTBDEB"] input')?.value === c, CONTA_RATEIO);
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
    const chave = await campo('CHAVELCTOCTB').inputValue();
    verificar(/^\d+$/.test(chave), `the entry's sequence: ${chave}`);
    return chave;
  }

  // The entry goes with its lines, answering what the delete asks; none of its lines is left.
  async function excluir(page, chave) {
    await page.evaluate(async (k) => {
      const sessao = await (await fetch('/api/session')).json();
      let respostas = {};
      for (let vez = 0; vez < 5; vez += 1) {
        const r = await fetch('/api/screens/TVornDMLctoCtb/rows', {
          method: 'DELETE',
          headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': sessao.csrf },
          body: JSON.stringify({ chave: { CODIGOEMPRESA: 2, CHAVELCTOCTB: Number(k) }, respostas }),
        });
        if (r.ok) return;
        const j = await r.json();
        if (r.status !== 409 || !j.question) throw new Error(`delete: ${r.status} ${JSON.stringify(j)}`);
        respostas = { ...respostas, [j.question.id]: j.question.botoes.includes('Sim') ? 'Sim' : j.question.padrao };
      }
      throw new Error('delete: too many questions');
    }, chave);
    const depois = await page.evaluate(async (k) => {
      const r = await fetch(`/api/screens/TVornDCLctoGer/rows?CHAVELCTOCTB=${k}&limit=50`, { headers: { Accept: 'application/json' } });
      return (await r.json()).linhas?.length ?? -1;
    }, chave);
    verificar(depois === 0, `the entry's lines went with it: ${depois}`);
  }

  teste('an entry typed in the browser on a split account is saved with its automatic managerial lines', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1366, height: 900 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    verificar(ano > 2000, `the selected year: ${ano}`);
    const chave = await lancar(page, ano, `Rateio E2E ${Date.now() % 100000}`);
    await page.screenshot({ path: path.join(fotos, 'rateio-gerencial.png') });

    try {
      // The entry's managerial lines as the API lists them.
      const linhas = await page.evaluate(async (k) => {
        const r = await fetch(`/api/screens/TVornDCLctoGer/rows?CHAVELCTOCTB=${k}&limit=50`, { headers: { Accept: 'application/json' } });
        if (!r.ok) throw new Error(`managerial lines: ${r.status} ${await r.text()}`);
        return r.json();
      }, chave);
      const gerenciais = linhasComoObjetos(linhas);
      verificar(gerenciais.length === 3, `three managerial lines: ${JSON.stringify(gerenciais)}`);
      const centavos = gerenciais.map((l) => Math.round(Number(String(l.VALORLCTOGER).replace(',', '.')) * 100));
      verificar(gerenciais.every((l) => Number(l.NATURLCTOCTB) === 1 && String(l.CONTACTB) === CONTA_RATEIO), `every line on the debit of ${CONTA_RATEIO}: ${JSON.stringify(gerenciais)}`);
      verificar(gerenciais.every((l) => Number(l.ORIGEMDADO) === 1), `automatic lines: ${JSON.stringify(gerenciais)}`);
      verificar(centavos.reduce((a, b) => a + b, 0) === VALOR_CENTAVOS, `the lines add up to the entry: ${centavos}`);
      verificar([...centavos].sort((a, b) => a - b).join() === '251,251,501', `25/25/50 with the cent off the last line: ${centavos}`);
    } finally {
      await excluir(page, chave);
    }
  });

  // The split screen of one entry side, opened from the entry's row of the managerial entries: the
  // largest line deleted leaves its value to split, a line typed for its cost centre takes it again.
  teste('the split screen opened from a managerial entry: a line deleted and typed again, "Valor Restante" following', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    const complemento = `Rateio Tela E2E ${Date.now() % 100000}`;
    const chave = await lancar(page, ano, complemento);
    try {
      await abrirPeloMenu(page, 'Consultas', null, 'actTVornDPConsultaLctoGer');
      const consulta = page.locator('section.vista-processo[data-classe="TVornDPConsultaLctoGer"]');
      await consulta.waitFor();
      for (const [rotulo, valor] of [
        ['Data Inicial', `16/06/${ano}`],
        ['Data Final', `16/06/${ano}`],
        ['Complemento Histórico', complemento],
      ]) {
        await consulta.getByLabel(rotulo, { exact: true }).fill(valor);
        await consulta.getByLabel(rotulo, { exact: true }).press('Tab');
      }
      await consulta.getByRole('button', { name: 'Executar' }).click();
      const bloco = consulta.locator('.bloco-resultado', { has: page.getByRole('heading', { name: 'Resultado (3 linha(s))' }) });
      await bloco.locator('.ag-row[row-index="0"] .ag-cell').first().click();
      await bloco.locator('button[data-acao="ActLctoGerCloud"]').click();

      const rateio = page.locator('section.vista-processo[data-classe="TVornDPLctoGerCloud"]');
      const restante = rateio.locator('dd[data-param="pValorRestante"]');
      const esperarRestante = (centavos) =>
        page.waitForFunction(
          (c) => {
            const t = document.querySelector('section[data-classe="TVornDPLctoGerCloud"] dd[data-param="pValorRestante"]')?.textContent ?? '';
            const m = /^(-?)([\d.]*)[.,](\d{2})$/.exec(t.trim());
            return !!m && (m[1] ? -1 : 1) * Number(m[2].replace(/\./g, '') + m[3]) === c;
          },
          centavos,
        );
      await esperarRestante(0);
      const grade = rateio.locator('.resultado-editavel');
      const linhas = grade.locator('.ag-row[row-index]');
      const quantas = () => grade.evaluate((g) => new Set([...g.querySelectorAll('.ag-row[row-index]')].map((r) => r.getAttribute('row-index'))).size);
      await grade.locator('.ag-row[row-index="2"]').first().waitFor();
      verificar((await quantas()) === 3, `the side's three lines: ${await quantas()}`);
      // The 50 % line: its cost centre and value.
      const maior = linhas.filter({ has: page.locator('.ag-cell[col-id="VALORLCTOGER"]', { hasText: /^5[.,]01$/ }) });
      const centro = (await maior.locator('.ag-cell[col-id="CODIGOCENTROCUSTO"]').textContent()).trim();
      verificar(/^\d+$/.test(centro), `the cost centre of the 5,01 line: ${centro}`);

      await maior.locator('.ag-cell[col-id="CODIGOCENTROCUSTO"]').click();
      await grade.locator('button[data-acao="actExcluirGer"]').click();
      const pergunta = page.getByRole('dialog').filter({ hasText: 'Tem certeza que deseja excluir este registro?' });
      await pergunta.getByRole('button', { name: 'Sim', exact: true }).click();
      await esperarRestante(501);
      verificar((await quantas()) === 2, `two lines left: ${await quantas()}`);

      await grade.locator('button[data-acao="novaLinha"]').click();
      const editor = grade.locator('.ag-cell-inline-editing input');
      await editor.fill(centro);
      await editor.press('Enter');
      await grade.locator('.ag-row[row-index="2"] .ag-cell[col-id="VALORLCTOGER"]').first().dblclick();
      await editor.fill('5,01');
      await editor.press('Enter');
      await grade.locator('button[data-acao="ActSalvarProcesso"]').click();
      await esperarRestante(0);
      await grade.locator('.ag-row[row-index="2"]').first().waitFor();
      verificar((await quantas()) === 3, `the line typed again: ${await quantas()} lines`);
      verificar(await restante.isVisible(), '"Valor Restante" shown');
      await page.screenshot({ path: path.join(fotos, 'rateio-gerencial-tela.png') });
    } finally {
      await excluir(page, chave);
    }
  });
}
