// End-to-end tests of the entry consultations a user opens when the books do not close: the general
// differences of company 1, whose demo day holds a debit without its credit, that day opened in its entry
// list; company 2's deleted demo entries found with their cost-centre lines and one restored, leaving the log;
// and a custom query run over company 1's entries, a table outside its catalogue refused and another company
// finding none. Each puts back the session's selection; the restore adds an entry to company 2.

import path from 'node:path';
import { comSelecaoDevolvida } from './analitico.mjs';
import { digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

// The demo's one-sided entry of company 1 and its amount.
const COMPLEMENTO_SEM_CONTRAPARTIDA = 'Adiantamento a fornecedor sem contrapartida';
const VALOR_SEM_CONTRAPARTIDA = '1.234,56';

export function registrarTestesConsultasLancamentos({ teste, verificar, url, senha, fotos }) {
  // The body on the company selected, the session's selection put back after it.
  async function naEmpresa(page, empresa, corpo) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1000 });
    await comSelecaoDevolvida(page, async () => {
      await selecionarEmpresa(page, empresa);
      await corpo();
    });
  }

  async function abrir(page, topo, categorias, classe) {
    await abrirPeloCaminhoDoMenu(page, topo, categorias, `act${classe}`);
    const vista = page.locator(`section.vista-processo[data-classe="${classe}"]`).last();
    await vista.waitFor();
    return vista;
  }

  async function preencher(vista, alias, valor) {
    const item = vista.locator(`[data-param="${alias}"]`);
    await item.fill(valor);
    await item.press('Tab');
  }

  const fecharAba = async (page, vista) => {
    await page.locator('.abas .aba-container').last().locator('.fechar-aba').click();
    await vista.waitFor({ state: 'detached' });
  };

  teste('entry consultations: the general differences of a demo day drilled to its one-sided entry', (page) => naEmpresa(page, 1, async () => {
    // The day the demo left out of balance, as the entry screen reads it.
    const dia = await page.evaluate(async (compl) => {
      const r = await fetch(`/api/screens/TVornDMLctoCtb/rows?COMPLHIST=${encodeURIComponent(compl)}&limit=1`, { headers: { Accept: 'application/json' } });
      const j = await r.json();
      const nomes = (j.campos ?? []).map((c) => c.nome ?? c);
      const [l] = j.linhas ?? [];
      if (!l) return null;
      const data = Array.isArray(l) ? l[nomes.indexOf('DATALCTOCTB')] : l.DATALCTOCTB;
      const [a, m, d] = String(data).slice(0, 10).split('-');
      return `${d}/${m}/${a}`;
    }, COMPLEMENTO_SEM_CONTRAPARTIDA);
    verificar(/^\d\d\/\d\d\/\d{4}$/.test(dia ?? ''), `the demo's day without a credit side: ${dia}`);

    const vista = await abrir(page, 'Movimentos', [], 'TVornDPDiferencaGeral');
    await preencher(vista, 'pCodigoEmpresa', '1');
    await vista.locator('[data-param="pTipoDetalhe"]').selectOption('2');
    await vista.getByRole('button', { name: 'Executar' }).click();
    // Outside the cloud the run asks first.
    const titulo = vista.getByRole('heading', { name: /^Resultado \(\d+ linha\(s\)\)$/ });
    const pergunta = page.getByRole('dialog').filter({ hasText: 'Deseja procurar as diferenças' });
    await Promise.race([titulo.waitFor({ timeout: 60000 }), pergunta.waitFor({ timeout: 60000 })]);
    if (await pergunta.isVisible()) await pergunta.getByRole('button', { name: 'Sim', exact: true }).click();
    await titulo.waitFor({ timeout: 60000 });
    const bloco = vista.locator('.bloco-resultado').first();
    const linhaDia = bloco.locator('.ag-row[row-index]', { has: page.locator(`.ag-cell[col-id="DATASALDO"]`, { hasText: dia }) }).first();
    await linhaDia.waitFor();
    const cabecalhos = (await bloco.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    for (const caption of ['Data do Saldo', 'Origem', 'Débito', 'Crédito', 'Diferença'])
      verificar(cabecalhos.includes(caption), `column ${caption} in ${cabecalhos}`);
    verificar(!cabecalhos.some((c) => /^[A-Z]{5,}$/.test(c)), `no column names shown: ${cabecalhos}`);
    // Under the day, its users: the one who typed the debit alone carries its amount as difference.
    const indice = Number(await linhaDia.getAttribute('row-index'));
    const usuario = bloco.locator(`.ag-row[row-index="${indice + 1}"]`).first();
    verificar(/^Usuário: \d+/.test((await usuario.locator('.ag-cell[col-id="ORIGEM"]').textContent()).trim()), 'the day detailed by user');
    await page.screenshot({ path: path.join(fotos, 'diferencas-gerais.png') });

    // The day's entry list opens in a tab of its own, the one-sided entries only.
    await linhaDia.locator('.ag-cell[col-id="DATASALDO"]').click();
    await bloco.getByRole('button', { name: 'Editar', exact: true }).click();
    await page.getByRole('tab', { name: `Lançamentos Contábeis do dia ${dia}` }).waitFor({ timeout: 30000 });
    const lista = page.locator('section.vista-processo[data-classe="TVornDPListaLctoCtb"]').last();
    const entrada = lista.locator('.ag-row[row-index]', { has: page.locator('.ag-cell[col-id="HISTORICO"]', { hasText: COMPLEMENTO_SEM_CONTRAPARTIDA }) }).first();
    await entrada.waitFor({ timeout: 60000 });
    // A row may be drawn in more than one of the grid's containers: its cells are read by its index.
    const celula = async (campo) => (await lista.locator(`.ag-row[row-index="${await entrada.getAttribute('row-index')}"] .ag-cell[col-id="${campo}"]`).first().textContent()).trim();
    verificar((await celula('VALORLCTOCTB')) === VALOR_SEM_CONTRAPARTIDA, `the entry with its amount: ${await celula('VALORLCTOCTB')}`);
    verificar((await celula('CONTACTBCRED')) === '', `without a credit side: ${await celula('CONTACTBCRED')}`);
    await page.screenshot({ path: path.join(fotos, 'diferencas-gerais-dia.png') });
    await fecharAba(page, lista);
    await fecharAba(page, vista);
  }));

  teste('entry consultations: a deleted demo entry found with its cost-centre lines and restored', (page) => naEmpresa(page, 2, async () => {
    const executar = async (vista) => {
      await vista.getByRole('button', { name: 'Executar' }).click();
      const grade = vista.locator('.bloco-resultado[data-resultado="nClientDataSetMem"] .resultado-editavel');
      await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
      return grade;
    };
    const linhas = (grade) => grade.evaluate((g) => new Set([...g.querySelectorAll('.ag-row[row-index]')].map((r) => r.getAttribute('row-index'))).size);

    const vista = await abrir(page, 'Consultas', [], 'TVornDPConsultaLctoExcluido');
    await preencher(vista, 'pCodigoEmpresa', '2');
    const grade = await executar(vista);
    const total = await linhas(grade);
    verificar(total >= 1, `the demo's deleted entries: ${total}`);
    const cabecalhos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    for (const caption of ['Gerencial', 'Data', 'Débito', 'Crédito', 'Valor', 'Histórico', 'Sequência', 'Data da Exclusão', 'Usuário da Exclusão'])
      verificar(cabecalhos.includes(caption), `column ${caption} in ${cabecalhos}`);
    verificar(!cabecalhos.some((c) => /^[A-Z]{6,}$/.test(c)), `no column names shown: ${cabecalhos}`);
    verificar((await textoCelula(grade, 0, 'DETLCTOGER')) === 'Sim', 'the entry had cost-centre lines');
    const sequencia = await textoCelula(grade, 0, 'CHAVELCTOCTB');
    // Its cost-centre lines in the grid under the entries.
    const gerenciais = vista.locator('.bloco-resultado[data-resultado="nClientDataSetMemDet"]');
    await gerenciais.locator('.ag-row[row-index="0"]').first().waitFor();
    const naturezas = await gerenciais.locator('.ag-cell[col-id="NATURLCTOCTB"]').allTextContents();
    verificar(naturezas.some((n) => n.trim() === 'Débito' || n.trim() === 'Crédito'), `the lines' sides: ${naturezas}`);

    // The first one ticked and restored: it leaves the log and the grid.
    await digitarNaCelula(grade, 0, 'SELECIONADO', '1');
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/nClientDataSetMem\/save$/.test(r.url()));
    await grade.locator('button[data-acao="nActRestaurarLctoExcl"]').click();
    verificar((await resposta).status() === 200, 'the restore ran');
    await vista.getByText('1 lançamento(s) contábil(eis) restaurado(s).').first().waitFor({ timeout: 30000 });
    await page.waitForFunction(
      ([n]) => new Set([...document.querySelectorAll('section[data-classe="TVornDPConsultaLctoExcluido"] .bloco-resultado[data-resultado="nClientDataSetMem"] .ag-row[row-index]')].map((r) => r.getAttribute('row-index'))).size === n,
      [total - 1],
      { timeout: 30000 },
    );
    await page.screenshot({ path: path.join(fotos, 'lancamento-excluido-restaurado.png') });

    // Read again from the log: the restored entry is no longer there. The first run's "Concluído" stays until the
    // new run starts, so the new run's end is its job's last answer; its grid draws a row's cells after the row.
    const fim = page.waitForResponse(
      async (r) =>
        r.request().method() === 'GET' && /\/api\/jobs\/[^/?]+(\?|$)/.test(r.url()) && ['concluido', 'falhou', 'cancelado'].includes((await r.json().catch(() => ({}))).estado),
      { timeout: 60000 },
    );
    await vista.getByRole('button', { name: 'Executar' }).click();
    await fim;
    if (total > 1) {
      await grade.locator('.ag-row[row-index="0"]').first().waitFor();
      await page.waitForFunction(
        (g) =>
          new Set([...g.querySelectorAll('.ag-row[row-index]')].map((l) => l.getAttribute('row-index'))).size ===
          [...g.querySelectorAll('.ag-row[row-index] .ag-cell[col-id="CHAVELCTOCTB"]')].filter((c) => c.textContent.trim()).length,
        await grade.elementHandle(),
      );
      const restantes = await grade.locator('.ag-cell[col-id="CHAVELCTOCTB"]').allTextContents();
      verificar(restantes.length === total - 1 && !restantes.map((s) => s.trim()).includes(sequencia), `the log without entry ${sequencia}: ${restantes}`);
    } else await vista.getByText('Nenhum lançamento contábil excluído foi encontrado.').first().waitFor({ timeout: 60000 });
    await fecharAba(page, vista);
  }));

  teste('entry consultations: a custom query over the entries run, a table outside it refused, another company finds none', (page) => naEmpresa(page, 1, async () => {
    const vista = await abrir(page, 'Consultas', ['Consultas Personalizadas'], 'TVornDPConsultaPersonalizada');
    const definicao = (tabelas) => ({
      tabelas,
      colunas: [
        { tabela: 'PlanoEspec', coluna: 'DESCRCONTA' },
        { tabela: 'LctoCtbDeb', coluna: 'DATALCTOCTB' },
        { tabela: 'LctoCtbDeb', coluna: 'VALORLCTOCTB' },
      ],
      condicoes: [{ tabela: 'LctoCtbDeb', coluna: 'COMPLHIST', operador: '=', valor: COMPLEMENTO_SEM_CONTRAPARTIDA }],
    });
    const rodar = async (empresa, texto) => {
      await preencher(vista, 'pCodigoEmpresa', String(empresa));
      await vista.locator('[data-param="pDefinicao"]').fill(texto);
      await vista.locator('[data-param="pDefinicao"]').press('Tab');
      await vista.getByRole('button', { name: 'Executar' }).click();
    };

    // The debit side of the demo's one-sided entry, with its account's description.
    await rodar(1, JSON.stringify(definicao(['LctoCtbDeb', 'PlanoEspec'])));
    const titulo = vista.getByRole('heading', { name: 'Resultado (1 linha(s))' });
    await titulo.waitFor({ timeout: 60000 });
    const bloco = vista.locator('.bloco-resultado').first();
    await bloco.locator('.ag-row[row-index="0"]').first().waitFor();
    const cabecalhos = (await bloco.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(JSON.stringify(cabecalhos) === JSON.stringify(['Descrição Conta', 'Data', 'Valor']), `the chosen columns by caption: ${cabecalhos}`);
    const celulas = (await bloco.locator('.ag-row[row-index="0"] .ag-cell').allTextContents()).map((c) => c.trim());
    verificar(celulas.includes(VALOR_SEM_CONTRAPARTIDA) && celulas.some((c) => /^\d\d\/\d\d\/\d{4}$/.test(c)), `the entry's date and amount: ${celulas}`);
    await page.screenshot({ path: path.join(fotos, 'consulta-personalizada.png') });

    // A table outside the catalogue is refused on the definition, before anything runs.
    await rodar(1, JSON.stringify({ tabelas: ['USUARIO'], colunas: [{ tabela: 'USUARIO', coluna: 'SENHA' }] }));
    await vista.getByText('A tabela "USUARIO" não pode ser consultada.').first().waitFor({ timeout: 30000 });

    // The same query over another company: none of company 1's rows.
    await rodar(4, JSON.stringify(definicao(['LctoCtbDeb', 'PlanoEspec'])));
    await vista.getByText('Nenhum registro foi encontrado.').first().waitFor({ timeout: 60000 });
    await fecharAba(page, vista);
  }));

  teste('entry consultations: a custom query saved as a menu entry and run from the menu as built', (page) => naEmpresa(page, 1, async () => {
    const vista = await abrir(page, 'Consultas', ['Consultas Personalizadas'], 'TVornDPConsultaPersonalizada');
    const nome = `Saídas sem contrapartida ${Date.now() % 100000}`;
    const definicao = {
      tabelas: ['LctoCtbDeb', 'PlanoEspec'],
      colunas: [
        { tabela: 'PlanoEspec', coluna: 'DESCRCONTA' },
        { tabela: 'LctoCtbDeb', coluna: 'VALORLCTOCTB' },
      ],
      condicoes: [{ tabela: 'LctoCtbDeb', coluna: 'COMPLHIST', operador: '=', valor: COMPLEMENTO_SEM_CONTRAPARTIDA }],
    };
    await preencher(vista, 'pCodigoEmpresa', '1');
    await vista.locator('[data-param="pDefinicao"]').fill(JSON.stringify(definicao));
    await vista.locator('[data-param="pDefinicao"]').press('Tab');
    await preencher(vista, 'pNomeMenu', nome);
    await vista.locator('button[data-acao="actSalvarConsultaMenu"]').click();
    const aviso = page.getByRole('dialog');
    await aviso.getByText(`Consulta "${nome}" salva no menu Consultas Personalizadas.`).waitFor({ timeout: 30000 });
    await aviso.getByRole('button', { name: 'OK', exact: true }).click();
    await fecharAba(page, vista);

    // The menu read again lists it under the query builder's group; chosen there, it runs as it was built.
    let acao = null;
    for (let i = 0; i < 50 && !acao; i += 1) {
      acao = await page.evaluate(async (caption) => {
        const r = await fetch('/api/menu', { headers: { Accept: 'application/json' } });
        const procurar = (no) => {
          for (const a of no.acoes ?? []) if (a.caption === caption) return a.nome;
          for (const f of no.filhos ?? []) {
            const achada = procurar(f);
            if (achada) return achada;
          }
          return null;
        };
        return procurar((await r.json()).menu);
      }, nome);
      if (!acao) await page.waitForTimeout(100);
    }
    verificar(!!acao, `the saved query in the menu: ${acao}`);
    await abrirPeloCaminhoDoMenu(page, 'Consultas', ['Consultas Personalizadas'], acao);
    const salva = page.locator('section.vista-processo[data-classe="TVornDPConsultaPersonalizada"]').last();
    await salva.waitFor();
    verificar(JSON.parse(await salva.locator('[data-param="pDefinicao"]').inputValue()).tabelas.includes('LctoCtbDeb'), 'the saved definition on the panel');
    await preencher(salva, 'pCodigoEmpresa', '1');
    await salva.getByRole('button', { name: 'Executar' }).click();
    await salva.getByRole('heading', { name: 'Resultado (1 linha(s))' }).waitFor({ timeout: 60000 });
    const bloco = salva.locator('.bloco-resultado').first();
    await bloco.locator('.ag-row[row-index="0"]').first().waitFor();
    const celulas = (await bloco.locator('.ag-row[row-index="0"] .ag-cell').allTextContents()).map((c) => c.trim());
    verificar(celulas.includes(VALOR_SEM_CONTRAPARTIDA), `the entry's amount: ${celulas}`);
    await page.screenshot({ path: path.join(fotos, 'consulta-salva-menu.png') });
    await fecharAba(page, salva);
  }));
}
