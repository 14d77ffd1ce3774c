// End-to-end tests of the business-group screens on the demo's group (companies 1, 2 and 3, group chart 1
// imported from standard chart 1): the relation of the standard chart to the group chart (a group account
// picked with "Pesquisar" and with F2 in its cell, saved, read again), the question asked when the screen
// closes with edits not saved ("Cancelar" keeps it, "Não" drops them, "Sim" saves), a company chart's
// account audited, given the suggested group account and saved, an account related in the standard chart
// closed to typing, an elimination whose owner company is
// looked up among the group's members and its counterpart's value to eliminate listed, the group chart's
// statement lines saved, the set-up wizard walked through its steps, the group's consolidated balances in
// monthly slots, its trial balance, balance sheet, consolidated DRE and statements over two periods. Each test
// puts back what it changed.

import { SIGLAS } from './varredura-telas.mjs';
import path from 'node:path';
import { celulaGrade, digitarNaCelula, textoCelula, titulosDosBlocos } from './grades.mjs';
import { ferramentasDemonstracoes } from './demonstracoes.mjs';
import { abrirAssistentePeloMenu, abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, pesquisarNaConsulta } from './seguranca.mjs';

const PLANO_PADRAO = 1;
const PLANO_GRUPO = 1;
const GRUPO = 1;
// A customer account of company 2's own chart: the standard chart does not have it.
const EMPRESA_PLANO_PROPRIO = 2;
const CONTA_PROPRIA = 100001;
// An analytic account company 2 takes from its standard chart (1.1.1.01.001): its relation is the standard's.
const CONTA_DO_PADRAO = 5;
// The group account of its classification (1.1.2.01.001 "Clientes Diversos"), imported from the standard chart.
const CONTA_GRUPO_SUGERIDA = 25;
const CADASTROS_HOLDING = ['Grupo de Empresas - Holding', 'Cadastros'];
const CONSULTAS_HOLDING = ['Grupo de Empresas - Holding', 'Consultas'];
const PERGUNTA_FECHAR = 'Existem alterações pendentes. Deseja gravar as mesmas?';

export function registrarTestesGrupoEmpresas({ teste, verificar, url, senha, fotos, downloads }) {
  const { baixar, textoPDF } = ferramentasDemonstracoes({ verificar, url, senha, downloads });
  const celula = celulaGrade;
  const texto = textoCelula;
  const digitar = digitarNaCelula;
  const salvar = async (page, grade) => {
    const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/[^/]+\/save$/.test(r.url()));
    await grade.locator('button[data-acao="actGravar"]').click();
    verificar((await resposta).status() === 200, 'saved');
    await grade.locator('.texto-progresso', { hasText: 'Alterações salvas.' }).waitFor();
  };
  const fecharAba = (page) => page.locator('.abas .aba-container').last().locator('.fechar-aba').click();

  // A process opened from the menu with its panel filled (boxes checked, lists chosen, other fields typed and
  // left with Tab); gives its view.
  async function abrirComPainel(page, categoria, caminho, classe, parametros) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloCaminhoDoMenu(page, categoria, caminho, `act${classe}`);
    const vista = page.locator(`section.vista-processo[data-classe="${classe}"]`).last();
    await vista.waitFor();
    for (const [param, valor] of parametros) {
      const campo = vista.locator(`[data-param="${param}"]`);
      const tipo = await campo.evaluate((e) => (e.tagName === 'SELECT' ? 'select' : e.type));
      if (tipo === 'select') await campo.selectOption(valor);
      else if (tipo === 'checkbox') await campo.setChecked(valor === '1');
      else {
        await campo.fill(valor);
        await campo.press('Tab');
      }
    }
    return vista;
  }

  // The standard chart's relation to the group chart, run for the account classified `classif`; gives the grid
  // and the row's index.
  async function relacaoDaConta(page, classif) {
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', CADASTROS_HOLDING, 'actTVornDPGrupoEmpresaRelacionarPlanoPadrao');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPGrupoEmpresaRelacionarPlanoPadrao"]').last();
    await vista.waitFor();
    for (const [param, valor] of [
      ['pCodigoPadrao', String(PLANO_PADRAO)],
      ['pCodigoPlanoGrupoEmp', String(PLANO_GRUPO)],
    ]) {
      await vista.locator(`[data-param="${param}"]`).fill(valor);
      await vista.locator(`[data-param="${param}"]`).press('Tab');
    }
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = vista.locator('.resultado-editavel');
    const linha = grade.locator('.ag-row[row-index]', { hasText: `${classif}  ` }).first();
    await linha.waitFor({ timeout: 60000 });
    return { vista, grade, indice: await linha.getAttribute('row-index') };
  }

  // The group account chosen in the cell's lookup by a part of its description; gives the code taken.
  async function escolherNaConsulta(page, descricao) {
    const dialogo = page.getByRole('dialog');
    await pesquisarNaConsulta(dialogo, descricao);
    const linha = dialogo.locator('table.tabela-consulta tbody tr', { hasText: descricao }).first();
    await linha.waitFor();
    const cabecalhos = await dialogo.locator('table.tabela-consulta thead th').allTextContents();
    verificar(!cabecalhos.some((c) => /^[A-Z_]+$/.test(c.trim())), `captions, not column names: ${cabecalhos}`);
    const celulas = (await linha.locator('td').allTextContents()).map((c) => c.trim());
    await linha.dblclick();
    await dialogo.waitFor({ state: 'detached' });
    return celulas;
  }

  teste('group chart relation: a group account picked with Pesquisar and F2, saved and read again', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    let { grade, indice } = await relacaoDaConta(page, '1.1.1.01.001');
    const cabecalhos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(cabecalhos.includes('Conta Grupo de Empresas') && !cabecalhos.some((c) => /^[A-Z_]+$|^GrupoEmp/.test(c)), `captions: ${cabecalhos}`);
    // The demo relates each standard account to the group account of the same code.
    const original = await texto(grade, indice, 'GrupoEmpCodigoConta');
    verificar(original === (await texto(grade, indice, 'ContaCtb')) && original !== '', `stored relation: ${original}`);

    // "Pesquisar" on the focused cell offers the row's group chart: another cash account is taken.
    await celula(grade, indice, 'GrupoEmpCodigoConta').click();
    await grade.locator('button[data-acao="consultarCelula"]').click();
    const escolhida = await escolherNaConsulta(page, 'Fundo Fixo de Caixa');
    const novo = await texto(grade, indice, 'GrupoEmpCodigoConta');
    verificar(novo !== original && escolhida.includes(novo), `the cell took the chosen account: ${novo} from ${escolhida}`);
    await grade.locator('.ag-row.linha-alterada').first().waitFor();
    await page.screenshot({ path: path.join(fotos, 'relacao-plano-grupo.png') });

    // F2 in the cell opens the same lookup; the first account chosen is taken back, then the other again.
    await celula(grade, indice, 'GrupoEmpCodigoConta').click();
    await page.keyboard.press('F2');
    await escolherNaConsulta(page, 'Caixa Geral');
    verificar((await texto(grade, indice, 'GrupoEmpCodigoConta')) === original, 'F2 picked the first account');
    await celula(grade, indice, 'GrupoEmpCodigoConta').click();
    await page.keyboard.press('F2');
    await escolherNaConsulta(page, 'Fundo Fixo de Caixa');
    await salvar(page, grade);
    verificar((await grade.locator('.ag-row.linha-alterada').count()) === 0, 'no row marked after the save');
    verificar((await texto(grade, indice, 'GrupoEmpCodigoConta')) === novo, 'the saved account shows');

    // A new run reads it from the database; then the demo's relation goes back.
    await fecharAba(page);
    ({ grade, indice } = await relacaoDaConta(page, '1.1.1.01.001'));
    verificar((await texto(grade, indice, 'GrupoEmpCodigoConta')) === novo, 'read again after the save');
    await digitar(grade, indice, 'GrupoEmpCodigoConta', original);
    await salvar(page, grade);
    verificar((await texto(grade, indice, 'GrupoEmpCodigoConta')) === original, 'the demo relation is back');
    await fecharAba(page);
  });

  teste('group chart relation: closing with edits asks; Cancelar keeps the screen, Não drops them, Sim saves', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const classif = '1.1.1.01.002';
    let { vista, grade, indice } = await relacaoDaConta(page, classif);
    const original = await texto(grade, indice, 'GrupoEmpCodigoConta');
    const outra = await texto(grade, Number(indice) - 1, 'ContaCtb');
    const dialogo = page.getByRole('dialog');
    const pergunta = async () => {
      await fecharAba(page);
      await dialogo.getByText(PERGUNTA_FECHAR).waitFor();
      const botoes = (await dialogo.getByRole('button').allTextContents()).map((b) => b.trim());
      verificar(['Sim', 'Não', 'Cancelar'].every((b) => botoes.includes(b)), `buttons: ${botoes}`);
    };

    await digitar(grade, indice, 'GrupoEmpCodigoConta', outra);
    await grade.locator('.ag-row.linha-alterada').first().waitFor();
    await pergunta();
    await page.screenshot({ path: path.join(fotos, 'relacao-plano-grupo-fechar.png') });
    await dialogo.getByRole('button', { name: 'Cancelar' }).click();
    await dialogo.waitFor({ state: 'detached' });
    verificar(await vista.isVisible(), 'Cancelar keeps the screen');
    verificar((await texto(grade, indice, 'GrupoEmpCodigoConta')) === outra, 'and the edit');

    await pergunta();
    await dialogo.getByRole('button', { name: 'Não' }).click();
    await vista.waitFor({ state: 'detached' });
    ({ vista, grade, indice } = await relacaoDaConta(page, classif));
    verificar((await texto(grade, indice, 'GrupoEmpCodigoConta')) === original, 'Não saved nothing');

    await digitar(grade, indice, 'GrupoEmpCodigoConta', outra);
    await grade.locator('.ag-row.linha-alterada').first().waitFor();
    await pergunta();
    const gravacao = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/[^/]+\/save$/.test(r.url()));
    await dialogo.getByRole('button', { name: 'Sim' }).click();
    verificar((await gravacao).status() === 200, 'Sim saved');
    await vista.waitFor({ state: 'detached' });
    ({ vista, grade, indice } = await relacaoDaConta(page, classif));
    verificar((await texto(grade, indice, 'GrupoEmpCodigoConta')) === outra, `Sim saved the edit: ${await texto(grade, indice, 'GrupoEmpCodigoConta')}`);
    await digitar(grade, indice, 'GrupoEmpCodigoConta', original);
    await salvar(page, grade);
    await fecharAba(page);
  });

  teste('set-up wizard: its six steps walked forward and back, each showing its own screen', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const { assistente, passos: captions } = await abrirAssistentePeloMenu(page, 'Wizard', [], 'actTVornDPWizardGrupoEmpHolding');
    const esperados = ['Plano de Contas', 'Grupo Empresarial', 'Relacionar Plano Padrão', 'Relacionar Plano Específico', 'Configurar Demonstrações', 'Definição de Contas'];
    verificar(JSON.stringify(captions) === JSON.stringify(esperados), `the steps in order: ${captions}`);
    verificar(await assistente.locator('h2.titulo-vista').first().isHidden(), 'no title text');
    verificar((await page.locator('.abas .aba[aria-selected="true"]').textContent()).trim() === 'Grupo de Empresas Holding', 'the tab has the menu caption');
    const botao = (nome) => assistente.locator('.botoes-assistente').getByRole('button', { name: nome, exact: true });
    // Each step: the list marks it, its screen or process shows inside with captions, never class names.
    const conferirPasso = async (i) => {
      await assistente.locator('.passos-assistente li[aria-current="step"]', { hasText: esperados[i] }).waitFor();
      const passo = assistente.locator('.passo-assistente > section');
      await passo.waitFor();
      verificar((await passo.getAttribute('aria-label')) === esperados[i], `step ${i + 1} is named by its caption`);
      if (await passo.evaluate((el) => el.classList.contains('vista-tela'))) {
        await passo.locator('.grade-tela .ag-row[row-index="0"]').first().waitFor();
        const cabecalhos = (await passo.locator('.grade-tela .ag-header-cell-text').allTextContents()).map((c) => c.trim());
        verificar(cabecalhos.length > 0 && !cabecalhos.some((c) => /^[A-Z_]+$/.test(c) && !SIGLAS.has(c)), `step ${i + 1} captions: ${cabecalhos}`);
      } else {
        await passo.locator('.painel-parametros label').first().waitFor();
      }
      verificar((await botao('Voltar').isDisabled()) === (i === 0), `Voltar on step ${i + 1}`);
      verificar((await botao('Concluir').isVisible()) === (i === esperados.length - 1), `Concluir on step ${i + 1}`);
      verificar((await botao('Avançar').isVisible()) === (i < esperados.length - 1), `Avançar on step ${i + 1}`);
      verificar(!/\bT(Vorn|Nurex)[A-Z]\w+/.test(await assistente.innerText()), `no class names on step ${i + 1}`);
    };
    for (let i = 0; i < esperados.length; i++) {
      await conferirPasso(i);
      if (i === 1) await page.screenshot({ path: path.join(fotos, 'assistente-holding.png') });
      if (i < esperados.length - 1) await botao('Avançar').click();
    }
    // Back one step and on again; "Concluir" ends the wizard and its tab closes.
    await botao('Voltar').click();
    await conferirPasso(esperados.length - 2);
    await botao('Avançar').click();
    await conferirPasso(esperados.length - 1);
    await botao('Concluir').click();
    await assistente.waitFor({ state: 'detached' });
    verificar((await page.locator('.abas .aba', { hasText: 'Grupo de Empresas Holding' }).count()) === 0, 'the wizard tab closed');
  });

  // Company 2's own chart (its customer accounts are not in the standard chart) related to the group chart,
  // listed for one customer account: the audit marks it red with its message, the suggestion takes the group
  // account of the same classification, the save keeps it; then the demo's relation goes back.
  teste('company chart relation: an account without relation audited, suggested and saved', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const abrir = async () => {
      await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', CADASTROS_HOLDING, 'actTVornDPGrupoEmpresaRelacionarPlanoEspecifico');
      const vista = page.locator('section.vista-processo[data-classe="TVornDPGrupoEmpresaRelacionarPlanoEspecifico"]').last();
      await vista.waitFor();
      for (const [param, valor] of [
        ['pCodigoEmpresa', String(EMPRESA_PLANO_PROPRIO)],
        ['pCodigoPlanoGrupoEmp', String(PLANO_GRUPO)],
        ['pContaCtb', String(CONTA_PROPRIA)],
      ]) {
        await vista.locator(`[data-param="${param}"]`).fill(valor);
        await vista.locator(`[data-param="${param}"]`).press('Tab');
      }
      await vista.getByRole('button', { name: 'Executar' }).click();
      const grade = vista.locator('.resultado-editavel');
      await grade.locator('.ag-row[row-index="0"]').waitFor({ timeout: 60000 });
      verificar((await grade.locator('.ag-row[row-index]').count()) === 1, 'one account listed');
      verificar((await texto(grade, 0, 'ContaCtb')) === String(CONTA_PROPRIA), `the account asked for: ${await texto(grade, 0, 'ContaCtb')}`);
      return grade;
    };
    // A whole-grid action, run on the server over the rows as they are.
    const acao = async (grade, nome) => {
      const resposta = page.waitForResponse((r) => r.request().method() === 'POST' && /\/results\/[^/]+\/save$/.test(r.url()));
      await grade.locator(`button[data-acao="${nome}"]`).click();
      verificar((await resposta).status() === 200, `${nome} ran`);
      await grade.locator('.texto-progresso', { hasText: 'Ação executada.' }).waitFor();
    };

    let grade = await abrir();
    const original = await texto(grade, 0, 'GrupoEmpCodigoConta');
    if (original !== '') {
      await digitar(grade, 0, 'GrupoEmpCodigoConta', '');
      await salvar(page, grade);
    }
    // The audit paints the account red, says why above the grid, and relates nothing.
    await acao(grade, 'nActAuditarRelacionamento');
    verificar((await texto(grade, 0, 'GrupoEmpCodigoConta')) === '', 'the audit relates nothing');
    const marcada = grade.locator('.ag-row[row-index="0"]').first();
    verificar(/\blinha-destacada\b/.test((await marcada.getAttribute('class')) ?? ''), 'the audited row is marked');
    verificar((await texto(grade, 0, '__estado')) === 'Destacada', `its state: ${await texto(grade, 0, '__estado')}`);
    const mensagem = grade.locator('.mensagens-grade [role="treeitem"]', { hasText: 'Efetue o relacionamento das contas destacadas em vermelho!' });
    await mensagem.waitFor();
    const cor = await marcada.evaluate((e) => getComputedStyle(e).color);
    verificar(cor === 'rgb(179, 38, 30)', `painted red: ${cor}`);
    await page.screenshot({ path: path.join(fotos, 'relacao-plano-auditoria.png') });

    await acao(grade, 'nActSugerirRelacionamento');
    const sugerida = await texto(grade, 0, 'GrupoEmpCodigoConta');
    verificar(sugerida === String(CONTA_GRUPO_SUGERIDA), `the group account of the same classification: ${sugerida}`);
    await grade.locator('.ag-row.linha-alterada').first().waitFor();
    await page.screenshot({ path: path.join(fotos, 'relacao-plano-especifico-grupo.png') });
    await salvar(page, grade);

    // A new run reads the saved relation; then the demo's relation goes back.
    await fecharAba(page);
    grade = await abrir();
    verificar((await texto(grade, 0, 'GrupoEmpCodigoConta')) === sugerida, 'read again after the save');
    await digitar(grade, 0, 'GrupoEmpCodigoConta', original);
    await salvar(page, grade);
    verificar((await texto(grade, 0, 'GrupoEmpCodigoConta')) === original, 'the demo relation is back');
    await fecharAba(page);
  });

  teste('company chart relation: an account related in the standard chart takes no edit, the company\'s own does', async (page) => {
    const vista = await abrirComPainel(page, 'Áreas de Trabalho', CADASTROS_HOLDING, 'TVornDPGrupoEmpresaRelacionarPlanoEspecifico', [
      ['pCodigoEmpresa', String(EMPRESA_PLANO_PROPRIO)],
      ['pCodigoPlanoGrupoEmp', String(PLANO_GRUPO)],
      ['pContaCtb', `${CONTA_DO_PADRAO};${CONTA_PROPRIA}`],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const grade = vista.locator('.resultado-editavel');
    await grade.locator('.ag-row[row-index="1"]').first().waitFor({ timeout: 60000 });
    const contas = [await texto(grade, 0, 'ContaCtb'), await texto(grade, 1, 'ContaCtb')];
    const linhaDo = (conta) => contas.indexOf(String(conta));
    verificar(linhaDo(CONTA_DO_PADRAO) >= 0 && linhaDo(CONTA_PROPRIA) >= 0, `both accounts listed: ${contas}`);
    const editavel = async (conta) => /\bcelula-editavel\b/.test((await celula(grade, linhaDo(conta), 'GrupoEmpCodigoConta').getAttribute('class')) ?? '');
    verificar(!(await editavel(CONTA_DO_PADRAO)), 'the standard chart\'s account is not open to typing');
    verificar(await editavel(CONTA_PROPRIA), 'the company\'s own account is');
    // A double click on the closed cell opens no editor.
    await celula(grade, linhaDo(CONTA_DO_PADRAO), 'GrupoEmpCodigoConta').dblclick();
    verificar((await grade.locator('.ag-cell-inline-editing').count()) === 0, 'no editor on the standard chart\'s account');
    await fecharAba(page);
  });

  teste('elimination values: the owner company is looked up among the group members of the month', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Grupo de Empresas - Holding', 'Informações Demonstrações Consolidadas'], 'actTVornDMValorEliminadoEmpDetentora');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMValorEliminadoEmpDetentora"]').first();
    await tela.waitFor();
    // The demo's elimination, under captions.
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]').first().waitFor();
    const cabecalhos = (await tela.locator(':scope > .corpo-tela > .grade-tela .ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(cabecalhos.includes('Competência') && !cabecalhos.some((c) => /^[A-Z_]+$/.test(c)), `captions: ${cabecalhos}`);

    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('[data-campo="CODIGORELACAOEMP"] input')?.disabled);
    const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`).first();
    for (const [nome, valor] of [
      ['CODIGORELACAOEMP', String(GRUPO)],
      ['COMPETENCIA', '01/02/2025'],
    ]) {
      await campo(nome).fill(valor);
      await campo(nome).press('Tab');
    }
    await tela.locator('[data-campo="EMPRESADETENTORA"] .botao-consulta').first().click();
    const dialogo = page.getByRole('dialog');
    const linhas = dialogo.locator('table.tabela-consulta tbody tr');
    await linhas.first().waitFor();
    const empresas = (await linhas.allTextContents()).map((l) => l.trim());
    verificar(empresas.length === 2, `the group's two members: ${empresas}`);
    await page.screenshot({ path: path.join(fotos, 'eliminacao-detentora.png') });
    await linhas.first().dblclick();
    await dialogo.waitFor({ state: 'detached' });
    verificar(/\d/.test(await campo('EMPRESADETENTORA').inputValue()), 'a member taken');
    await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
  });

  teste('elimination values: the counterpart\'s value to eliminate listed from the screen\'s action', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Grupo de Empresas - Holding', 'Informações Demonstrações Consolidadas'], 'actTVornDMValorEliminadoEmpDetentora');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMValorEliminadoEmpDetentora"]').first();
    await tela.waitFor();
    // The demo's January elimination of this year: company 2 is its counterpart.
    const ano = new Date().getFullYear();
    const linha = tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]', { hasText: `01/${ano}` }).first();
    await linha.waitFor();
    await linha.click();
    await tela.getByRole('button', { name: 'Listar Valor Eliminação', exact: true }).click();
    const lista = page.locator('section.vista-processo[data-classe="TVornDPListarValorEliminacaoEmpContraparte"]').last();
    await lista.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
    const cabecalhos = (await lista.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(cabecalhos.includes('Empresa Contraparte') && !cabecalhos.some((c) => /^[A-Z_]+$/.test(c)), `captions: ${cabecalhos}`);
    const empresa = (await lista.locator('.ag-row[row-index="0"] .ag-cell[col-id="EMPRESACONTRAPARTE"]').first().textContent()).trim();
    verificar(empresa.startsWith('2'), `the counterpart company: ${empresa}`);
    const cartao = (await lista.locator('[data-cartao="WidgetTotalizador"] .valor-cartao').first().textContent()).trim();
    verificar(/^\d{1,3}(\.\d{3})*,\d{2} [CD]$/.test(cartao), `the value to eliminate on its side: ${cartao}`);
    await page.screenshot({ path: path.join(fotos, 'eliminacao-contraparte.png') });
  });

  teste('consolidated balances: the demo group in monthly slots, each group figure the sum of its members', async (page) => {
    const ano = new Date().getFullYear();
    const vista = await abrirComPainel(page, 'Processos', [], 'TVornDPGerarSaldoPlanoConsolidado', [
      ['pGrupoEmpresarial', String(GRUPO)],
      // The panel offers the selected company; cleared, every member of the group counts.
      ['pCodigoEmpresa', ''],
      ['pDataInicial', `01/01/${ano}`],
      ['pDataFinal', `31/03/${ano}`],
      ['pTipoAgruparData', '2'],
      ['pDetalharPorEmpresa', '1'],
    ]);
    const pagina = page.waitForResponse((r) => /\/api\/jobs\/[^/]+\/results\/nClientDataSet\?/.test(r.url()), { timeout: 120000 });
    await vista.getByRole('button', { name: 'Executar' }).click();
    const endereco = (await pagina).url().split('?')[0];
    await vista.locator('.ag-row[row-index]').first().waitFor({ timeout: 60000 });
    const linhas = await page.evaluate(async (endereco) => {
      const todas = [];
      let campos = [];
      for (let total = 1; todas.length < total; ) {
        const p = await (await fetch(`${endereco}?offset=${todas.length}&limit=5000`)).json();
        (total = p.total), (campos = p.campos.map((c) => c.nome));
        todas.push(...p.linhas);
        if (!p.linhas.length) break;
      }
      const [empresa, conta, data, tipo, debito] = ['CodigoEmpresa', 'CodigoConta', 'DataSaldo', 'TipoConta', 'Debito'].map((n) => campos.indexOf(n));
      return todas.map((l) => ({ empresa: Number(l[empresa]), conta: String(l[conta]), data: String(l[data]), tipo: Number(l[tipo]), debito: String(l[debito] ?? '0') }));
    }, endereco);
    const centavos = (texto) => {
      const [inteiro, decimais = ''] = texto.split('.');
      const valor = BigInt(inteiro.replace('-', '')) * 100n + BigInt(`${decimais}00`.slice(0, 2));
      return inteiro.startsWith('-') ? -valor : valor;
    };
    const slots = new Set(linhas.filter((l) => l.empresa === 0).map((l) => l.data));
    verificar(slots.size === 3, `three monthly slots: ${[...slots]}`);
    const empresas = new Set(linhas.map((l) => l.empresa));
    verificar(empresas.has(0) && empresas.has(1) && empresas.has(2), `the group and its members: ${[...empresas]}`);
    // The analytic group account with the largest January debit: the group's figure is its members' sum.
    const janeiro = [...slots].sort()[0];
    const grupo = linhas.filter((l) => l.empresa === 0 && l.tipo === 2 && l.data === janeiro).sort((a, b) => (centavos(b.debito) > centavos(a.debito) ? 1 : -1))[0];
    verificar(grupo && centavos(grupo.debito) > 0n, `a January debit in the group: ${JSON.stringify(grupo)}`);
    const membros = linhas.filter((l) => l.empresa !== 0 && l.conta === grupo.conta && l.data === janeiro).reduce((t, l) => t + centavos(l.debito), 0n);
    verificar(membros === centavos(grupo.debito), `account ${grupo.conta}: group ${grupo.debito}, members ${membros}`);
    await page.screenshot({ path: path.join(fotos, 'saldo-plano-consolidado.png') });
  });

  teste('group DRE: the demo group\'s consolidated statement, a block per key, downloaded as PDF', async (page) => {
    const ano = new Date().getFullYear();
    const vista = await abrirComPainel(page, 'Processos', [], 'TVornDPGerarSaldoDREPlanoConsolidado', [
      ['pGrupoEmpresarial', String(GRUPO)],
      ['pCodigoEmpresa', ''],
      ['pDataInicial', `01/01/${ano}`],
      ['pDataFinal', `31/03/${ano}`],
      ['pDetalharPorEmpresa', '1'],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const blocos = vista.locator('.bloco-resultado[data-publicado]');
    await blocos.first().locator('.ag-row[row-index="0"]').waitFor({ timeout: 120000 });
    const titulos = await titulosDosBlocos(blocos);
    verificar(titulos[0]?.startsWith('Saldo Consolidado') && titulos.slice(1).every((t) => /^Empresa \d+/.test(t)), `the group first, then its members: ${titulos}`);
    const figuras = (await blocos.first().locator('.ag-cell[col-id="Saldo"]').allTextContents()).map((t) => t.trim());
    verificar(figuras.some((t) => /\d,\d\d/.test(t) && t !== '0,00'), `the group's lines have figures: ${figuras.slice(0, 10)}`);
    const texto = await textoPDF(await baixar(page, blocos.first(), 'pdf'));
    verificar(texto.includes('Saldo Consolidado') && texto.includes('Consolidada'), `the group's PDF: ${texto.slice(0, 300)}`);
    await page.screenshot({ path: path.join(fotos, 'dre-grupo.png') });
  });

  teste('group trial balance: the demo group with detail per company, a block per key with figures', async (page) => {
    const ano = new Date().getFullYear();
    const vista = await abrirComPainel(page, 'Áreas de Trabalho', CONSULTAS_HOLDING, 'TVornDPGrupoEmpConsultaBalancete', [
      ['pGrupoEmpresarial', String(GRUPO)],
      ['pEmpresaBalancente', ''],
      ['pDataInicial', `01/01/${ano}`],
      ['pDataFinal', `31/03/${ano}`],
      ['pDetalharPorEmpresa', '1'],
      ['pExibirValoresEliminacao', '1'],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const blocos = vista.locator('.bloco-resultado[data-publicado]');
    await blocos.first().locator('.ag-row[row-index="0"]').waitFor({ timeout: 120000 });
    const titulos = await titulosDosBlocos(blocos);
    verificar(titulos.length >= 3 && titulos[0].startsWith('Saldo Consolidado') && titulos.slice(1).every((t) => /^Empresa \d+/.test(t)), `a block per key: ${titulos}`);
    const cabecalhos = (await blocos.first().locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(cabecalhos.includes('Eliminação/Ajustes Débito') && !cabecalhos.some((c) => /^[A-Z][a-z]+[A-Z]/.test(c)), `the group's captions: ${cabecalhos}`);
    const figuras = (await blocos.first().locator('.ag-cell[col-id="SaldoAtual"]').allTextContents()).map((t) => t.trim());
    verificar(figuras.some((t) => /\d,\d\d/.test(t) && t !== '0,00'), `the group's figures: ${figuras.slice(0, 10)}`);
    await page.screenshot({ path: path.join(fotos, 'balancete-grupo.png') });
  });

  teste('group balance sheet: the demo group at two dates, the latest first', async (page) => {
    const ano = new Date().getFullYear();
    const vista = await abrirComPainel(page, 'Áreas de Trabalho', CONSULTAS_HOLDING, 'TVornDPGrupoEmpresaConsultaBalanco', [
      ['pGrupoEmpresarial', String(GRUPO)],
      ['pEmpresaBalanco', ''],
      ['pDataBalanco', `31/03/${ano}`],
      ['pDataBalancoAnterior', `31/01/${ano}`],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const bloco = vista.locator('.bloco-resultado[data-publicado]').first();
    await bloco.locator('.ag-row[row-index="0"]').waitFor({ timeout: 120000 });
    verificar(((await bloco.locator('h3').textContent()) ?? '').startsWith('Saldo Consolidado'), 'the group\'s block');
    const cabecalhos = (await bloco.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    const datas = cabecalhos.filter((c) => c.startsWith('Saldo em '));
    verificar(datas.length === 2 && datas[0] === `Saldo em 31/03/${ano}` && datas[1] === `Saldo em 31/01/${ano}`, `two dates, the latest first: ${cabecalhos}`);
    const celulas = (await bloco.locator('.ag-row .ag-cell').allTextContents()).map((t) => t.trim());
    verificar(celulas.some((t) => /\d,\d\d$/.test(t) && t !== '0,00'), `figures: ${celulas.slice(0, 16)}`);
    await page.screenshot({ path: path.join(fotos, 'balanco-grupo.png') });
  });

  teste('group statements: the demo group\'s DRE beside its previous period, a block per key, downloaded as PDF', async (page) => {
    const ano = new Date().getFullYear();
    const vista = await abrirComPainel(page, 'Áreas de Trabalho', CONSULTAS_HOLDING, 'TVornDPGrupoEmpConsultaDemonstracoes', [
      ['pGrupoEmpresarial', String(GRUPO)],
      ['pEmpresaDemonstracao', ''],
      ['pDataInicial', `01/01/${ano}`],
      ['pDataFinal', `31/03/${ano}`],
      ['pDataInicialAnterior', `01/01/${ano}`],
      ['pDataFinalAnterior', `31/01/${ano}`],
      ['pDetalharPorEmpresa', '1'],
    ]);
    await vista.getByRole('button', { name: 'Executar' }).click();
    const blocos = vista.locator('.bloco-resultado[data-publicado]');
    await blocos.first().locator('.ag-row[row-index="0"]').waitFor({ timeout: 120000 });
    const titulos = await titulosDosBlocos(blocos);
    verificar(titulos.length >= 3 && titulos[0].startsWith('Saldo Consolidado') && titulos.slice(1).every((t) => /^Empresa \d+/.test(t)), `a block per key: ${titulos}`);
    const cabecalhos = (await blocos.first().locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    const periodos = cabecalhos.filter((c) => c.startsWith('Período de '));
    verificar(periodos.length === 2 && periodos[0] === `Período de 01/01/${ano} a 31/03/${ano}` && periodos[1] === `Período de 01/01/${ano} a 31/01/${ano}`, `the period beside the previous one: ${cabecalhos}`);
    verificar(!cabecalhos.some((c) => ['Origem', 'Imprimir', 'Tipo Saldo', 'Estilo'].includes(c)), `hidden columns stay hidden: ${cabecalhos}`);
    const figuras = (await blocos.first().locator('.ag-cell[col-id="SaldoPeriodo0"]').allTextContents()).map((t) => t.trim());
    verificar(figuras.some((t) => /\d,\d\d/.test(t) && t !== '0,00'), `the group's lines have figures: ${figuras.slice(0, 10)}`);
    const texto = await textoPDF(await baixar(page, blocos.first(), 'pdf'));
    verificar(texto.includes('Saldo Consolidado') && texto.includes(`Período Anterior: 01/01/${ano} a 31/01/${ano}`), `the group's PDF: ${texto.slice(0, 300)}`);
    await page.screenshot({ path: path.join(fotos, 'demonstracoes-grupo.png') });
  });

  teste('statement configuration: a group account put on a DRE line, read again, then cleared', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const executar = async () => {
      await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', CADASTROS_HOLDING, 'actTVornDPCfgDemonstracoesPlanoGrupoEmp');
      const vista = page.locator('section.vista-processo[data-classe="TVornDPCfgDemonstracoesPlanoGrupoEmp"]').last();
      await vista.waitFor();
      await vista.locator('[data-param="pPlanoGrupoEmp"]').fill(String(PLANO_GRUPO));
      await vista.locator('[data-param="pPlanoGrupoEmp"]').press('Tab');
      await vista.getByRole('button', { name: 'Executar' }).click();
      const grade = vista.locator('.resultado-editavel');
      await grade.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
      return grade;
    };
    let grade = await executar();
    const cabecalhos = (await grade.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(cabecalhos.includes('Conta Demonstração') && !cabecalhos.some((c) => /^[A-Z_]+$|^GrupoEmp|^Demonstracao/.test(c)), `captions: ${cabecalhos}`);
    // The cash account the demo left without a DRE line goes on line 20, is read again, then cleared (its row
    // deleted, as the demo had it).
    const linha = grade.locator('.ag-row[row-index]', { hasText: '1.1.1.01.001 Caixa Geral' }).first();
    await linha.waitFor();
    const indice = await linha.getAttribute('row-index');
    verificar((await texto(grade, indice, 'DemonstracaoConta')) === '', 'no line before');
    const conta = await texto(grade, indice, 'GrupoEmpConta');
    await digitar(grade, indice, 'DemonstracaoConta', '20');
    await grade.locator('.ag-row.linha-alterada').first().waitFor();
    await salvar(page, grade);
    await fecharAba(page);
    grade = await executar();
    const relida = grade.locator('.ag-row[row-index]', { hasText: '1.1.1.01.001 Caixa Geral' }).first();
    await relida.waitFor();
    const i = await relida.getAttribute('row-index');
    verificar((await texto(grade, i, 'GrupoEmpConta')) === conta, `the same account: ${conta}`);
    verificar((await texto(grade, i, 'DemonstracaoConta')) === '20', `read again: ${await texto(grade, i, 'DemonstracaoConta')}`);
    await page.screenshot({ path: path.join(fotos, 'demonstracoes-plano-grupo.png') });
    await digitar(grade, i, 'DemonstracaoConta', '');
    await salvar(page, grade);
    verificar((await texto(grade, i, 'DemonstracaoConta')) === '', 'cleared');
    await fecharAba(page);
  });
}
