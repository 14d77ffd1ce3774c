// End-to-end tests of the client against a running `vorn serve`, in Debian's chromium.
// Environment: VORN_URL, VORN_SENHA (the admin's password), VORN_CHROMIUM, VORN_SCREENSHOTS, VORN_DOWNLOADS,
// VORN_E2E_FILTRO (a regular expression: only the tests whose name it matches), VORN_E2E_PASTA_DADOS (the
// server's data folder, where the demo writes its files), VORN_E2E_FILA (below).

import { mkdir, readdir, readFile, rm } from 'node:fs/promises';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { registrarTestesAreasTrabalho } from './areas-trabalho.mjs';
import { registrarTestesAtualizarEmpresas } from './atualizar-empresas.mjs';
import { registrarTestesAnalitico, registrarTestesDetalhesAnalitico, registrarTestesParticipantes, registrarTestesTransacaoAnalitica } from './analitico.mjs';
import { registrarTestesConciliacaoBancaria } from './conciliacao-bancaria.mjs';
import { registrarTestesConciliacaoAutomatica } from './conciliacao-automatica.mjs';
import { registrarTestesConciliacaoRazao } from './conciliacao-razao.mjs';
import { registrarTestesConfigurador } from './configurador.mjs';
import { registrarTestesConferenciaCartao } from './conferencia-cartao.mjs';
import { registrarTestesConferenciaExtrato } from './conferencia-extrato.mjs';
import { registrarTestesConciliacaoManual } from './conciliacao-manual.mjs';
import { registrarTestesGerarLancamentosAntigo } from './gerar-lancamentos-antigo.mjs';
import { registrarTestesConsultas } from './consultas.mjs';
import { registrarTestesDiaADia } from './dia-a-dia.mjs';
import { registrarTestesDemonstracoes } from './demonstracoes.mjs';
import { registrarTestesDemonstracoesAnuais } from './demonstracoes-anuais.mjs';
import { registrarTestesExportacao } from './exportacao.mjs';
import { registrarTestesGrades } from './grades.mjs';
import { registrarTestesVarreduraTelas } from './varredura-telas.mjs';
import { registrarTestesVarreduraResultados } from './varredura-resultados.mjs';
import { registrarTestesDetalhesAninhados } from './detalhes-aninhados.mjs';
import { registrarTestesImportacaoExtrato } from './importacao-extrato.mjs';
import { registrarTestesIdiomasAvisos } from './idiomas-avisos.mjs';
import { registrarTestesOpenFinance } from './open-finance.mjs';
import { registrarTestesCredenciamentoCartoes } from './credenciamento-cartoes.mjs';
import { fecharPlataformaCartoes } from './plataforma-cartoes.mjs';
import { registrarTestesPaineis } from './paineis.mjs';
import { registrarTestesPesquisaIBGE } from './pesquisa-ibge.mjs';
import { registrarTestesRazaoBalancete } from './razao-balancete.mjs';
import { registrarTestesResultadoEmPartes } from './resultado-em-partes.mjs';
import { registrarTestesLancamentoProgramado } from './lancamento-programado.mjs';
import { registrarTestesLivroCaixaRural } from './livro-caixa-rural.mjs';
import { registrarTestesQ100Rural } from './q100-rural.mjs';
import { registrarTestesOrigemRecursoRural } from './origem-recurso-rural.mjs';
import { registrarTestesContratosRurais } from './contratos-rurais.mjs';
import { registrarTestesLegendas } from './legendas.mjs';
import { registrarTestesLancamentos } from './lancamentos.mjs';
import { registrarTestesLancamentoTeclado } from './lancamento-teclado.mjs';
import { registrarTestesLotesAtividades } from './lotes-atividades.mjs';
import { registrarTestesManutencaoLancamentos } from './manutencao-lancamentos.mjs';
import { registrarTestesNotasExplicativas } from './notas-explicativas.mjs';
import { registrarTestesPlanoContas } from './plano-contas.mjs';
import { registrarTestesPlanosDemonstracao } from './planos-demonstracao.mjs';
import { registrarTestesProcessosUsuario } from './processos-usuario.mjs';
import { registrarTestesRateioGerencial } from './rateio-gerencial.mjs';
import { registrarTestesSaldosGerenciais } from './saldos-gerenciais.mjs';
import { registrarTestesSpedContabil } from './sped-contabil.mjs';
import { registrarTestesPlanoAnterior } from './plano-anterior.mjs';
import { registrarTestesConsultasGerenciais } from './consultas-gerenciais.mjs';
import { abrirJanelaPrincipal, comMenuRelido, menuLido, pesquisarNaConsulta, prepararPagina, registrarTestesSeguranca, registrarTesteValores, selecionarEmpresa } from './seguranca.mjs';
import { registrarTestesTotais } from './totais.mjs';
import { registrarTestesTelasResultado } from './telas-resultado.mjs';
import { registrarTestesZeramento } from './zeramento.mjs';
import { registrarTestesManutencaoPlano } from './manutencao-plano.mjs';
import { registrarTestesNovoExercicio } from './novo-exercicio.mjs';
import { registrarTestesIntegracaoFiscal } from './integracao-fiscal.mjs';
import { registrarTestesOrcamento } from './orcamento.mjs';
import { registrarTestesMoedaFuncional } from './moeda-funcional.mjs';
import { registrarTestesGrupoEmpresas } from './grupo-empresas.mjs';
import { registrarTestesEmprestimos } from './emprestimos.mjs';
import { registrarTestesTrocaPlano } from './troca-plano.mjs';
import { registrarTestePreviaTrocaPlano, registrarTestesContasPessoas } from './contas-pessoas.mjs';
import { registrarTestesConsultasLancamentos } from './consultas-lancamentos.mjs';
import { registrarTestesImportacaoECD } from './importacao-ecd.mjs';
import { registrarTestesRateioRural } from './rateio-rural.mjs';
import { registrarTestesAuditoriaLCDPR } from './auditoria-lcdpr.mjs';
import { registrarTestesImovelRural } from './imovel-rural.mjs';
import { registrarTestesIntegracaoLumo } from './integracao-lumo.mjs';
import { registrarTestesAuditoriaContabil } from './auditoria-contabil.mjs';
import { registrarTestesIntegracaoFolha } from './integracao-folha.mjs';

const url = process.env.VORN_URL;
const senha = process.env.VORN_SENHA;
const fotos = process.env.VORN_SCREENSHOTS ?? 'screenshots';
const downloads = process.env.VORN_DOWNLOADS ?? 'downloads';
if (!url || !senha) {
  console.error('VORN_URL and VORN_SENHA are required');
  process.exit(2);
}

class Falha extends Error {}
function verificar(condicao, mensagem) {
  if (!condicao) throw new Falha(mensagem);
}

// The file that registered a test (the caller of `teste`): the consecutive tests of one file are a group,
// which runs whole in one process, in the order below, since a file's tests may build on each other.
function arquivoQueRegistra() {
  const quadros = new Error().stack.split('\n');
  // [0] the message, [1] this function, [2] teste or testeIndependente, [3] their caller.
  return /file:\/\/[^\s)]+?\.mjs/.exec(quadros[3] ?? '')?.[0] ?? '';
}
const testes = [];
const teste = (nome, corpo) => testes.push({ nome, corpo, arquivo: arquivoQueRegistra() });
// Tests that start from a known state of their own run even after an earlier test failed.
const testeIndependente = (nome, corpo) => testes.push({ nome, corpo, independente: true, arquivo: arquivoQueRegistra() });

function gruposDosTestes(lista) {
  const grupos = [];
  for (const t of lista) {
    const ultimo = grupos.at(-1);
    if (ultimo && ultimo[0].arquivo === t.arquivo) ultimo.push(t);
    else grupos.push([t]);
  }
  return grupos;
}

// VORN_E2E_FILA, a folder shared by processes run side by side, each against a server and demonstration of
// its own: each group is taken by the first process to make its entry there, and every process walks the
// groups in order, so each runs a share of them in the order they were written, and the shares even out.
// The order constraints noted below are all "a test that changes the demonstration runs after those that
// read it", which a share on a fresh demonstration keeps too.
const fila = process.env.VORN_E2E_FILA;
async function tomarGrupo(indice) {
  if (!fila) return true;
  try {
    await mkdir(path.join(fila, String(indice)));
    return true;
  } catch (e) {
    if (e.code === 'EEXIST') return false;
    throw e;
  }
}
const SUFIXO = 9000 + (Date.now() % 1000);
const NOME = `Pessoa E2E ${SUFIXO}`;

async function abrirPeloMenu(page, topo, categoria, acao) {
  const item = page.locator(`.item-menu[data-acao="${acao}"]`);
  // The main window may read its menu again while it is open (after a run that changed what it shows), which
  // closes it: the walk then starts over.
  for (let tentativa = 0; tentativa < 4; tentativa += 1) {
    // The menu read again between finding an entry and using it takes the entry away: the walk starts over.
    const ultima = tentativa === 3;
    const espera = ultima ? {} : { timeout: 5000 };
    try {
      await menuLido(page);
      if (await page.locator('.lista-menu.nivel-0').count()) {
        await page.keyboard.press('Escape');
        await page.locator('.lista-menu.nivel-0').waitFor({ state: 'detached', timeout: 5000 }).catch(() => {});
      }
      await page.getByRole('menubar').getByRole('menuitem', { name: topo, exact: true }).click(espera);
      if (categoria) {
        // Two categories of the tree may share a name ("01 Cadastros" and "10 Cadastros" make one menu).
        const categorias = page.locator('.lista-menu.nivel-0 > li > .item-menu', { hasText: categoria });
        await categorias.first().waitFor({ timeout: 10000 }).catch(() => {});
        for (let i = 0; i < (await categorias.count()) && !(await item.isVisible()); i += 1) await categorias.nth(i).hover(espera);
      }
      await item.click(espera);
      return;
    } catch (e) {
      if (ultima) throw e;
    }
  }
}

// The next answer of a screen's rows.
const leituraDeLinhas = (page) => page.waitForResponse((r) => r.request().method() === 'GET' && /\/rows\?/.test(r.url()));

teste('login refuses a wrong password, then enters', async (page) => {
  await page.goto(url);
  await page.getByLabel('Usuário').fill('admin');
  await page.getByLabel('Senha').fill('senha-errada');
  await page.getByRole('button', { name: 'Entrar' }).click();
  await page.locator('#erro-login', { hasText: 'Login ou senha inválidos' }).waitFor();
  // An empty field after that answer: the line says what is missing instead of keeping the old answer.
  for (const [usuario, texto] of [
    ['admin', 'Informe a senha.'],
    ['', 'Informe o usuário.'],
  ]) {
    await page.getByLabel('Usuário').fill(usuario);
    await page.getByLabel('Senha').fill('');
    await page.getByRole('button', { name: 'Entrar' }).click();
    await page.locator('#erro-login', { hasText: texto }).waitFor();
  }
  await page.getByLabel('Usuário').fill('admin');
  await page.getByLabel('Senha').fill(senha);
  await page.getByRole('button', { name: 'Entrar' }).click();
  await page.getByRole('menubar').waitFor();
  const topos = await page.getByRole('menubar').getByRole('menuitem').allTextContents();
  verificar(topos.includes('Cadastros') && topos.includes('Processos'), `top menus: ${topos}`);
  // No top menu opens empty.
  for (const topo of topos) {
    await page.getByRole('menubar').getByRole('menuitem', { name: topo, exact: true }).click();
    const lista = page.locator('.lista-menu.nivel-0');
    await lista.waitFor();
    const itens = (await lista.locator(':scope > li > [role="menuitem"]').allTextContents()).map((t) => t.trim());
    verificar(itens.length > 0 && !itens.includes('Nenhuma opção disponível'), `the top menu ${topo}: ${itens}`);
    await page.keyboard.press('Escape');
    await lista.waitFor({ state: 'detached' });
  }
  const status = await page.locator('.barra-status .painel-status').allTextContents();
  verificar(status.some((s) => s.startsWith('Período:')), `status bar: ${status}`);
});

teste('Alt+letter opens a top menu and arrows walk it', async (page) => {
  await page.keyboard.press('Alt+c');
  const lista = page.locator('.lista-menu.nivel-0');
  await lista.waitFor();
  await page.keyboard.press('ArrowDown');
  const focado = await page.evaluate(() => document.activeElement?.textContent ?? '');
  verificar(focado.length > 0, 'a menu entry has the focus');
  await page.screenshot({ path: path.join(fotos, 'janela-principal.png') });
  await page.keyboard.press('Escape');
  await lista.waitFor({ state: 'detached' });
});

teste('a register: the field error shows on the field, then the save works', async (page) => {
  await abrirPeloMenu(page, 'Cadastros', 'Pessoas', 'actTNurexDMPessoa');
  const tela = page.locator('section.vista-tela[data-classe="TNurexDMPessoa"]');
  await tela.waitFor();
  await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
  const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`);
  const erro = (nome) => tela.locator(`[data-campo="${nome}"] .erro-campo`);
  await page.waitForFunction(() => !document.querySelector('[data-campo="NOMEPESSOA"] input')?.disabled);
  await campo('CODIGOPESSOA').fill(String(SUFIXO));
  await campo('CODIGOPESSOA').press('Tab');
  // The name is required: the save fails with the message on it and the focus in it.
  await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
  await erro('NOMEPESSOA').filter({ hasText: /\S/ }).waitFor();
  verificar(await campo('NOMEPESSOA').evaluate((e) => e === document.activeElement), 'the field has the focus');
  verificar((await campo('NOMEPESSOA').getAttribute('aria-invalid')) === 'true', 'the field is marked invalid');
  await page.screenshot({ path: path.join(fotos, 'cadastro-erro.png') });
  await campo('NOMEPESSOA').fill(NOME);
  await campo('NOMEPESSOA').press('Tab');
  await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
  await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
  verificar((await erro('NOMEPESSOA').textContent()) === '', 'the error is gone');
});

teste('the grid filter finds the saved row, which is then edited', async (page) => {
  const tela = page.locator('section.vista-tela[data-classe="TNurexDMPessoa"]');
  await tela.locator('.ag-floating-filter[col-id="NOMEPESSOA"] input').fill(NOME);
  await page.waitForFunction(
    (nome) => {
      const linhas = [...document.querySelectorAll('.grade-tela .ag-row[row-index]')];
      return linhas.length === 1 && linhas[0].textContent.includes(nome);
    },
    NOME,
    { timeout: 30000 },
  );
  await tela.locator('.grade-tela .ag-row[row-index]').first().click();
  await page.waitForFunction((nome) => document.querySelector('[data-campo="NOMEPESSOA"] input')?.value === nome, NOME);
  // Editing the found row: Alterar, a new value, Gravar.
  await tela.getByRole('button', { name: 'Alterar', exact: true }).click();
  const email = tela.locator('[data-campo="EMAIL"] input');
  await page.waitForFunction(() => !document.querySelector('[data-campo="EMAIL"] input')?.disabled);
  await email.fill('e2e@exemplo.com.br');
  await email.press('Tab');
  const leituraDoGravar = leituraDeLinhas(page);
  await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
  await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
  // Read again from the server (after the save's own reading): the grid's row has the new value.
  await leituraDoGravar;
  const releitura = leituraDeLinhas(page);
  await tela.getByRole('button', { name: 'Atualizar', exact: true }).click();
  await releitura;
  // Once the grid is no longer busy its rows are the new reading's.
  await tela.locator('.grade-tela:not([aria-busy])').waitFor();
  await tela.locator('.grade-tela .ag-row[row-index]:not(.ag-row-loading)').first().click();
  await page.waitForFunction(() => document.querySelector('[data-campo="EMAIL"] input')?.value === 'e2e@exemplo.com.br');
  await page.screenshot({ path: path.join(fotos, 'cadastro.png') });
});

teste('deleting asks the server\'s question; "Não" keeps the row, "Sim" deletes it', async (page) => {
  const tela = page.locator('section.vista-tela[data-classe="TNurexDMPessoa"]');
  const linhas = tela.locator('.grade-tela .ag-row[row-index]');
  const excluir = tela.getByRole('button', { name: 'Excluir', exact: true });
  await excluir.click();
  const dialogo = page.getByRole('dialog');
  await dialogo.getByRole('button', { name: 'Não' }).click();
  await dialogo.waitFor({ state: 'detached' });
  verificar((await linhas.count()) === 1, 'the row stays');
  await excluir.click();
  await dialogo.getByRole('button', { name: 'Sim' }).click();
  await tela.locator('.aviso-tela', { hasText: 'Registro excluído' }).waitFor();
  await page.waitForFunction(() => document.querySelectorAll('.grade-tela .ag-row[row-index]').length === 0);
});

teste('the demo process: question, progress, message tree, CSV export', async (page) => {
  await abrirPeloMenu(page, 'Testes', null, 'actTTesteDPProcessoWeb');
  const vista = page.locator('section.vista-processo[data-classe="TTesteDPProcessoWeb"]');
  await vista.waitFor();
  const quantidade = vista.locator('[data-param="pQuantidade"]');
  const descricao = vista.locator('.campo', { has: page.locator('[data-param="pDescricao"]') });
  // The panel's rule: a quantity of 5 makes the description required.
  await quantidade.fill('5');
  await quantidade.press('Tab');
  await page.waitForFunction(() => document.querySelector('[data-param="pDescricao"]')?.getAttribute('aria-required') === 'true');
  verificar(await descricao.evaluate((e) => e.classList.contains('requerido')), 'the description shows the required mark');
  // A refused value: the message on the item, the focus in it.
  await quantidade.fill('0');
  await vista.getByRole('button', { name: 'Executar' }).click();
  await vista.locator('.campo', { has: page.locator('[data-param="pQuantidade"]') }).locator('.erro-campo', { hasText: 'entre 1 e 100' }).waitFor();
  verificar(await quantidade.evaluate((e) => e === document.activeElement), 'the item has the focus');
  await quantidade.fill('4');
  await vista.getByRole('button', { name: 'Executar' }).click();
  const dialogo = page.getByRole('dialog');
  await dialogo.getByText('Incluir a linha de totais?').waitFor();
  await dialogo.getByRole('button', { name: 'Sim' }).click();
  const arvore = vista.getByRole('tree', { name: 'Mensagens do processo' });
  await arvore.getByText('Totais incluídos').waitFor({ timeout: 30000 });
  verificar(await arvore.getByText('Gerando 4 linhas').count() === 1, 'the information message');
  const progresso = vista.locator('progress');
  verificar((await progresso.getAttribute('value')) === (await progresso.getAttribute('max')), 'the bar is full');
  verificar((await vista.locator('.texto-progresso').textContent()) === 'Concluído', 'state concluded');
  const resultado = vista.locator('[data-resultado="cdsResultado"]');
  await resultado.locator('.ag-row').first().waitFor();
  verificar((await resultado.locator('.ag-row[row-index]').count()) === 5, 'five rows with the totals');
  const celula = (linha, coluna) => resultado.locator(`.ag-row[row-index="${linha}"] [col-id="${coluna}"]`).textContent();
  verificar((await celula(0, 'VALOR')) === '10,50' && (await celula(0, 'DATA')) === '01/03/2026', 'values in the Brazilian format');
  await page.screenshot({ path: path.join(fotos, 'processo-resultado.png') });
  await mkdir(downloads, { recursive: true });
  const [download] = await Promise.all([page.waitForEvent('download'), resultado.locator('[data-exportar="csv"]').click()]);
  const arquivo = path.join(downloads, download.suggestedFilename());
  await download.saveAs(arquivo);
  const csv = await readFile(arquivo, 'utf8');
  verificar(download.suggestedFilename().endsWith('.csv'), `file name ${download.suggestedFilename()}`);
  verificar(csv.includes('Linha 1') && csv.includes('Total'), `CSV content: ${csv.slice(0, 200)}`);
  verificar(csv.trim().split(/\r?\n/).length >= 5, 'CSV has the rows');
});

teste('the company chart: the classification takes its mask, the checker\'s error shows on it, the account is saved', async (page) => {
  await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Específico', 'actTVornDMPlanoEspec');
  const tela = page.locator('section.vista-tela[data-classe="TVornDMPlanoEspec"]');
  await tela.waitFor();
  await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
  const campo = (nome) => tela.locator(`[data-campo="${nome}"] input`);
  const escolha = (nome) => tela.locator(`[data-campo="${nome}"] select`);
  const erro = (nome) => tela.locator(`[data-campo="${nome}"] .erro-campo`);
  const valorEh = (nome, valor) =>
    page.waitForFunction(([n, v]) => document.querySelector(`[data-campo="${n}"] input`)?.value === v, [nome, valor]);
  await page.waitForFunction(() => !document.querySelector('[data-campo="CLASSIFCONTA"] input')?.disabled);
  await escolha('TIPOCONTA').selectOption('2');
  // Digits alone are laid out with the group's mask (9.9.9.99.999); the title 1.1.1.09 does not exist.
  await campo('CLASSIFCONTA').fill('11109001');
  await campo('CLASSIFCONTA').press('Tab');
  await valorEh('CLASSIFCONTA', '1.1.1.09.001');
  await campo('DESCRCONTA').fill('Caixa de Eventos');
  await campo('DESCRCONTA').press('Tab');
  await valorEh('APELIDOCONTA', 'CAIXADEEVE');
  await tela.getByRole('tab', { name: 'Conta Contábil', exact: true }).click();
  for (const [nome, valor] of [['EMITIRBALANCO', '1'], ['CTRLSALDO', '1'], ['TIPOCOTACAO', '1'], ['CONTAIMOB', '0']])
    await escolha(nome).selectOption(valor);
  await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
  await erro('CLASSIFCONTA').filter({ hasText: 'Falta conta título' }).waitFor();
  await page.screenshot({ path: path.join(fotos, 'plano-contas-erro.png') });
  // Under the cash title 1.1.1.01 the account is accepted and takes the title's nature.
  await campo('CLASSIFCONTA').fill('11101099');
  await campo('CLASSIFCONTA').press('Tab');
  await valorEh('CLASSIFCONTA', '1.1.1.01.099');
  await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
  await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
  verificar((await erro('CLASSIFCONTA').textContent()) === '', 'the error is gone');
  verificar(Number(await campo('CONTACTB').inputValue()) > 311, 'the next free code');
  await page.screenshot({ path: path.join(fotos, 'plano-contas.png') });
});

teste('the chart lookup finds accounts by part of the description, whatever the case and accents', async (page) => {
  await abrirPeloMenu(page, 'Cadastros', 'Plano de Contas Específico', 'actTVornDMCfgPlanoEspec');
  const tela = page.locator('section.vista-tela[data-classe="TVornDMCfgPlanoEspec"]');
  await tela.waitFor();
  await tela.getByRole('button', { name: 'Alterar', exact: true }).click();
  // Editing starts on the first field's page: the tab is chosen once the fields are open.
  await page.waitForFunction(() => !document.querySelector('[data-campo="CLASSIFCLIENTE"] input')?.disabled);
  await tela.getByRole('tab', { name: 'Clientes/Fornecedores', exact: true }).click();
  await tela.locator('[data-campo="CLASSIFCLIENTE"] .botao-consulta').click();
  const dialogo = page.getByRole('dialog');
  const texto = dialogo.getByLabel('Texto a pesquisar');
  await texto.fill('LIQUIDACAO duvidosa');
  await texto.press('Enter');
  const linhas = dialogo.locator('table.tabela-consulta tbody tr');
  await page.waitForFunction(() => document.querySelectorAll('table.tabela-consulta tbody tr').length === 10);
  const textos = await linhas.allTextContents();
  // The two matching accounts with every title above them.
  verificar(textos.some((t) => t.includes('1.1.2.04.001') && t.includes('Liquidação Duvidosa')), `rows: ${textos}`);
  verificar(textos.some((t) => t.includes('1.1.2.04') && t.includes('PERDAS ESTIMADAS')), 'its parent title');
  verificar(textos.some((t) => t.includes('5.2.1.01.005')), 'the expense account');
  await page.screenshot({ path: path.join(fotos, 'plano-contas-consulta.png') });
  await dialogo.getByRole('button', { name: 'Cancelar' }).click();
  await dialogo.waitFor({ state: 'detached' });
  await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
});


const botaoToolbar = (page, caption) => page.getByRole('toolbar').locator('button', { hasText: caption });

// The "Centro de Custos" entry of the "Cadastros" menu: whether the main form has it enabled.
async function centrosDeCustoHabilitados(page) {
  await page.getByRole('menubar').getByRole('menuitem', { name: 'Cadastros', exact: true }).click();
  const itens = page.locator('.lista-menu.nivel-0 > li > .item-menu', { hasText: 'Centro de Custos' });
  await itens.first().waitFor();
  const estados = await itens.evaluateAll((l) => l.map((e) => e.getAttribute('aria-disabled') !== 'true'));
  verificar(estados.every((e) => e === estados[0]), `every entry alike: ${estados}`);
  const habilitado = estados[0];
  await page.keyboard.press('Escape');
  await page.locator('.lista-menu.nivel-0').waitFor({ state: 'detached' });
  return habilitado;
}

teste('the menu read again replaces the bar without leaving the old one listening, and an outside click closes it', async (page) => {
  const cdp = await page.context().newCDPSession(page);
  // The document's mousedown listeners, as the browser holds them.
  const ouvintesDoDocumento = async () => {
    const { result } = await cdp.send('Runtime.evaluate', { expression: 'document' });
    const { listeners } = await cdp.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
    await cdp.send('Runtime.releaseObject', { objectId: result.objectId });
    return listeners.filter((l) => l.type === 'mousedown').length;
  };
  await selecionarEmpresa(page, 1);
  const antes = await ouvintesDoDocumento();
  // Each selection reads the menu again and draws a new bar.
  await selecionarEmpresa(page, 1);
  await selecionarEmpresa(page, 1);
  const depois = await ouvintesDoDocumento();
  await cdp.detach();
  verificar(depois === antes, `mousedown listeners on the document: ${antes} before, ${depois} after`);
  await page.getByRole('menubar').getByRole('menuitem', { name: 'Cadastros', exact: true }).click();
  const lista = page.locator('.lista-menu.nivel-0');
  await lista.waitFor();
  // The header's summary, which the open list never covers.
  await page.locator('#resumo-selecao').click();
  await lista.waitFor({ state: 'detached' });
});

teste('a lost session goes back to the login, and the window that lost it no longer listens', async (page) => {
  await abrirJanelaPrincipal(page, url, senha);
  const cdp = await page.context().newCDPSession(page);
  // The listeners of the document and the window that the main window adds, as the browser holds them.
  const ouvintes = async () => {
    const contar = async (expressao, tipos) => {
      const { result } = await cdp.send('Runtime.evaluate', { expression: expressao });
      const { listeners } = await cdp.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
      await cdp.send('Runtime.releaseObject', { objectId: result.objectId });
      return listeners.filter((l) => tipos.includes(l.type)).length;
    };
    return `${await contar('document', ['keydown', 'mousedown'])} ${await contar('window', ['hashchange'])}`;
  };
  const umaJanela = await ouvintes();
  // The server no longer knows the browser: the next call is refused and the login comes back.
  await page.context().clearCookies();
  await abrirPeloMenu(page, 'Cadastros', 'Pessoas', 'actTNurexDMPessoa');
  const aviso = page.getByRole('alertdialog').filter({ hasText: 'Sessão não iniciada ou expirada' });
  await aviso.waitFor();
  await aviso.getByRole('button', { name: 'OK' }).click();
  await page.getByLabel('Usuário').waitFor();
  await page.getByLabel('Usuário').fill('admin');
  await page.getByLabel('Senha').fill(senha);
  await page.getByRole('button', { name: 'Entrar' }).click();
  await page.getByRole('menubar').waitFor();
  const depois = await ouvintes();
  await cdp.detach();
  verificar(depois === umaJanela, `listeners (document, window): ${umaJanela} with one window, ${depois} after the login again`);
});

teste('the company configuration opens from the main menu, is saved, and the status bar follows', async (page) => {
  await selecionarEmpresa(page, 1);
  // The demo company 1 keeps no cost centres: the menu has them off.
  verificar(!(await centrosDeCustoHabilitados(page)), 'cost centres start disabled');
  // The menu's "Configuração da Empresa" is the smart configurator, which takes the classic screen's place.
  await abrirPeloMenu(page, 'Configurações', null, 'actTVornDMConfiguradorInteligente');
  const tela = page.locator('section.vista-tela[data-classe="TVornDMConfiguradorInteligente"]');
  await tela.waitFor();
  await page.waitForFunction(() => document.querySelector('[data-campo="CODIGOEMPRESA"] input')?.value === '1');
  await tela.getByRole('button', { name: 'Alterar', exact: true }).click();
  // Editing starts on the first field's page: the tab is chosen once the fields are open.
  await page.waitForFunction(() => !document.querySelector('[data-campo="UTILCENTROCUSTO"] input')?.disabled);
  await tela.getByRole('tab', { name: 'Centro de Custo', exact: true }).click();
  await tela.locator('[data-campo="UTILCENTROCUSTO"] input').check();
  // The start date, on the same page, is enabled and required by the choice.
  const inicio = tela.locator('[data-campo="INICIOUTILCENTROCUSTO"] input');
  await page.waitForFunction(() => !document.querySelector('[data-campo="INICIOUTILCENTROCUSTO"] input')?.disabled);
  const ano = new Date().getFullYear();
  await inicio.fill(`01/01/${ano}`);
  await inicio.press('Tab');
  // After the save the main window reads its menu again: the cost centres follow the saved configuration.
  await comMenuRelido(page, async () => {
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
  });
  verificar(await centrosDeCustoHabilitados(page), 'cost centres enabled after the save');
  const status = await page.locator('.barra-status .painel-status').allTextContents();
  verificar(status.some((s) => s === `Período: 01/01/${ano} a 31/12/${ano}`), `status bar: ${status}`);
  await page.screenshot({ path: path.join(fotos, 'configuracao-empresa.png') });
});

teste('cost centres: the classification takes its mask and an account is distributed over them', async (page) => {
  // The food company (2) keeps the demo's cost centres and their distributions.
  await selecionarEmpresa(page, 2);
  await abrirPeloMenu(page, 'Cadastros', 'Centro de Custos', 'actTVornDMCentroCusto');
  const tela = page.locator('section.vista-tela[data-classe="TVornDMCentroCusto"]');
  await tela.waitFor();
  const campo = (t, nome) => t.locator(`[data-campo="${nome}"] input`);
  await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
  await page.waitForFunction(() => !document.querySelector('[data-campo="CLASSIFCENTROCUSTO"] input')?.disabled);
  await tela.locator('[data-campo="TIPOCENTROCUSTO"] select').selectOption('2');
  await campo(tela, 'CLASSIFCENTROCUSTO').fill('302004');
  await campo(tela, 'CLASSIFCENTROCUSTO').press('Tab');
  await page.waitForFunction(() => document.querySelector('[data-campo="CLASSIFCENTROCUSTO"] input')?.value === '3.02.004');
  await campo(tela, 'DESCRCENTROCUSTO').fill('Portaria E2E');
  await campo(tela, 'DESCRCENTROCUSTO').press('Tab');
  await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
  await tela.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
  const novoCentro = await campo(tela, 'CODIGOCENTROCUSTO').inputValue();
  verificar(Number(novoCentro) > 31, `the next free code: ${novoCentro}`);
  await page.screenshot({ path: path.join(fotos, 'centro-custo.png') });

  await abrirPeloMenu(page, 'Cadastros', 'Centro de Custos', 'actTVornDMRatCentroCusto');
  const rateio = page.locator('section.vista-tela[data-classe="TVornDMRatCentroCusto"]');
  await rateio.waitFor();
  const conta = await contaPorDescricao(page, rateio, 'Condomínios');
  const gravarLinha = async (centro, percentual) => {
    await rateio.getByRole('button', { name: 'Incluir', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('[data-campo="CONTACTB"] input')?.disabled);
    for (const [nome, valor] of [['CONTACTB', conta], ['CODIGOCENTROCUSTO', centro], ['PERCRATEIO', percentual]]) {
      await campo(rateio, nome).fill(valor);
      await campo(rateio, nome).press('Tab');
    }
    await rateio.getByRole('button', { name: 'Gravar', exact: true }).click();
  };
  // 60 % to the new centre and 40 % to Compras (10): exactly 100 %.
  await gravarLinha(novoCentro, '60');
  await rateio.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
  await gravarLinha('10', '40');
  await rateio.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
  // One hundredth more to Jurídico (9) is refused on the percentage.
  await gravarLinha('9', '0,01');
  await rateio.locator('[data-campo="PERCRATEIO"] .erro-campo', { hasText: 'ultrapassa 100%. Percentual disponível: 0,00' }).waitFor();
  await page.screenshot({ path: path.join(fotos, 'rateio-centro-custo.png') });
  await rateio.getByRole('button', { name: 'Cancelar', exact: true }).click();
});

// The account's code found through the field's lookup, by its description. The rows the lookup sends as it
// opens are held until the text is typed: arriving then, they leave the focus in the field, where the Enter
// that searches is meant to go (taken by the first row, it chose that row's account).
async function contaPorDescricao(page, tela, descricao) {
  await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
  await page.waitForFunction(() => !document.querySelector('[data-campo="CONTACTB"] input')?.disabled);
  let soltar;
  const digitado = new Promise((resolve) => (soltar = resolve));
  const abertura = (u) => /\/lookup\/CONTACTB$/.test(u.pathname) && !u.searchParams.get('texto');
  await page.route(
    abertura,
    async (rota) => {
      await digitado;
      await rota.continue();
    },
    { times: 1 },
  );
  await tela.locator('[data-campo="CONTACTB"] .botao-consulta').click();
  const dialogo = page.getByRole('dialog');
  const pesquisa = dialogo.getByLabel('Texto a pesquisar');
  await pesquisa.fill(descricao);
  soltar();
  await dialogo.locator('.aviso-consulta', { hasText: 'registro(s) encontrado(s)' }).waitFor();
  verificar(await pesquisa.evaluate((e) => e === document.activeElement), 'the rows that came while typing left the focus in the field');
  await pesquisarNaConsulta(dialogo, descricao);
  await dialogo.locator('table.tabela-consulta tbody tr', { hasText: descricao }).first().dblclick();
  await dialogo.waitFor({ state: 'detached' });
  await page.waitForFunction(() => /\d/.test(document.querySelector('[data-campo="CONTACTB"] input')?.value ?? ''));
  const codigo = await tela.locator('[data-campo="CONTACTB"] input').inputValue();
  await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
  return codigo;
}

teste('the standard chart opens from the toolbar button Padrão, its detail tabs show and save', async (page) => {
  await botaoToolbar(page, 'Padrão').click();
  const tela = page.locator('section.vista-tela[data-classe="TVornDMPlanoPadrao"]');
  await tela.waitFor();
  const linhas = tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]');
  await linhas.first().waitFor();
  // An analytic account of the chart (the first rows are its titles).
  await tela.locator(':scope > .corpo-tela > .grade-tela .ag-floating-filter[col-id="CLASSIFCONTA"] input').fill('1.1.1.01.001');
  await page.waitForFunction(() => {
    const l = [...document.querySelectorAll('section[data-classe="TVornDMPlanoPadrao"] > .corpo-tela > .grade-tela .ag-row[row-index]')];
    return l.length === 1 && l[0].textContent.includes('1.1.1.01.001');
  });
  await linhas.first().click();
  await tela.getByRole('tab', { name: 'Descrições', exact: true }).click();
  const detalhe = tela.locator('section.vista-tela[data-classe="TVornDMPlanoPadraoDescr"]');
  await detalhe.waitFor();
  const texto = detalhe.locator('[data-campo="DESCRCOMPLCONTA"] textarea');
  const contagem = detalhe.locator(':scope > .linha-aviso > .contagem-tela', { hasText: 'registro(s)' });
  await contagem.waitFor();
  const vazio = (await contagem.textContent()).startsWith('0 ');
  await detalhe.getByRole('button', { name: vazio ? 'Incluir' : 'Alterar', exact: true }).click();
  await page.waitForFunction(() => !document.querySelector('[data-campo="DESCRCOMPLCONTA"] textarea')?.disabled);
  await texto.fill(`Dinheiro em caixa da empresa (E2E ${SUFIXO}).`);
  await texto.press('Tab');
  await detalhe.getByRole('button', { name: 'Gravar', exact: true }).click();
  await detalhe.locator('.aviso-tela', { hasText: 'Registro gravado' }).waitFor();
  // Read again: the account has its one description.
  await detalhe.locator(':scope > .linha-aviso > .contagem-tela', { hasText: /^1 registro/ }).waitFor();
  await detalhe.locator('.grade-tela .ag-row[row-index]', { hasText: `(E2E ${SUFIXO})` }).waitFor();
  await page.screenshot({ path: path.join(fotos, 'plano-padrao.png') });
});

registrarTestesSeguranca({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesExportacao({ teste: testeIndependente, verificar, url, senha, downloads, abrirPeloMenu });
registrarTestesSpedContabil({ teste: testeIndependente, verificar, url, senha, fotos, downloads, abrirPeloMenu });
registrarTesteValores({
  teste: testeIndependente,
  verificar,
  fotos,
  // A new opening balance of the selected company: its value has two decimals.
  abrirTelaComValor: async (page) => {
    await abrirJanelaPrincipal(page, url, senha);
    await abrirPeloMenu(page, 'Movimentos', null, 'actTVornDMImplSaldoCtb');
    const tela = page.locator('section.vista-tela[data-classe="TVornDMImplSaldoCtb"]');
    await tela.waitFor();
    await tela.getByRole('button', { name: 'Incluir', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('[data-campo="VALORSALDO"] input')?.disabled);
    return { tela, campo: 'VALORSALDO' };
  },
});

registrarTestesGrades({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesVarreduraTelas({ teste: testeIndependente, verificar, url, senha });
registrarTestesVarreduraResultados({ teste: testeIndependente, verificar, url, senha });
registrarTestesDetalhesAninhados({ teste: testeIndependente, verificar, url, senha });
registrarTestesPaineis({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesLegendas({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesDiaADia({ teste: testeIndependente, verificar, url, senha, abrirPeloMenu });
registrarTestesTotais({ teste: testeIndependente, verificar, url, senha, fotos, downloads, abrirPeloMenu });
registrarTestesLancamentos({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesLancamentoTeclado({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesRateioGerencial({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesLotesAtividades({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesPlanoContas({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesRazaoBalancete({ teste: testeIndependente, verificar, url, senha, fotos, downloads });
registrarTestesResultadoEmPartes({ teste: testeIndependente, verificar, url, senha });
registrarTestesConsultas({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesDemonstracoes({ teste: testeIndependente, verificar, url, senha, fotos, downloads });
registrarTestesDemonstracoesAnuais({ teste: testeIndependente, verificar, url, senha, fotos, downloads });
registrarTestesTelasResultado({ teste: testeIndependente, verificar, url, senha, fotos, downloads });
registrarTestesLivroCaixaRural({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesQ100Rural({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesOrigemRecursoRural({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesContratosRurais({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesAnalitico({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesParticipantes({ teste: testeIndependente, verificar, url, senha });
registrarTestesTransacaoAnalitica({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesDetalhesAnalitico({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesLancamentoProgramado({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesProcessosUsuario({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesNotasExplicativas({ teste: testeIndependente, verificar, url, senha, fotos, downloads });
registrarTestesPesquisaIBGE({ teste: testeIndependente, verificar, url, senha, fotos, downloads });
registrarTestesPlanosDemonstracao({ teste: testeIndependente, verificar, url, senha, fotos, downloads });
// Opens a new fiscal year on the demo company kept for it; no other test reads that company.
registrarTestesNovoExercicio({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesIntegracaoFiscal({ teste: testeIndependente, url, senha, fotos, abrirPeloMenu });
// The managerial closing of the cost-centre company (closed again as the demo had it) and the dollar company's
// conversion and exchange variation (a company no other test reads).
registrarTestesMoedaFuncional({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesConfigurador({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesSaldosGerenciais({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesConsultasGerenciais({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
// The demo's budgets: the grid's test puts back the March value it changed.
registrarTestesOrcamento({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
// The demo's business group: each test puts back the relation, elimination or statement line it changed.
registrarTestesGrupoEmpresas({ teste: testeIndependente, verificar, url, senha, fotos, downloads });
// A contract of its own on the demo's loan company, with its plan, payment and entries.
registrarTestesEmprestimos({ teste: testeIndependente, verificar, url, senha, fotos });
// The rural producer's work area and its cash book; changes nothing.
registrarTestesAreasTrabalho({ teste: testeIndependente, verificar, url, senha, senhaContador: process.env.VORN_SENHA_CONTADOR, fotos });
const fecharServicosFalsos = registrarTestesIdiomasAvisos({ teste: testeIndependente, verificar, url, senha, fotos });
// The demo's Open Finance office; registers the second company's branch.
const fecharFinanceiraFalsa = registrarTestesOpenFinance({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesCredenciamentoCartoes({ teste: testeIndependente, verificar, url, senha, fotos });
// Last two: they change entries of companies 1 and 4 (maintenance deletes demo entries; the closing opens the next posting window).
registrarTestesManutencaoLancamentos({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesAtualizarEmpresas({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesZeramento({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesManutencaoPlano({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
registrarTestesConferenciaExtrato({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesImportacaoExtrato({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesConciliacaoManual({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesGerarLancamentosAntigo({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesConciliacaoBancaria({ teste: testeIndependente, verificar, url, senha, fotos });
registrarTestesConciliacaoAutomatica({ teste: testeIndependente, verificar, url, senha, fotos });
// Marks sides of company 1's January entries: the bank account's and the customers'.
registrarTestesConciliacaoRazao({ teste: testeIndependente, verificar, url, senha, fotos });
// Posts and deletes card entries of company 2 at the end of February; imports 2 March from the fake card
// platform and posts and deletes entries of that day.
registrarTestesConferenciaCartao({ teste: testeIndependente, verificar, url, senha, fotos });
// Previews company 9's swap from the demo's relation file; before the swap changes that company's chart.
registrarTestePreviaTrocaPlano({ teste: testeIndependente, verificar, url, senha, fotos });
// Swaps company 9's own chart for the standard chart (only the preview above reads that company too).
registrarTestesTrocaPlano({ teste: testeIndependente, verificar, url, senha, fotos, downloads, abrirPeloMenu });
// Moves and merges supplier accounts of company 2 that only these utilities' demonstration made.
registrarTestesContasPessoas({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
// Restores one of company 2's deleted demo entries.
registrarTestesConsultasLancamentos({ teste: testeIndependente, verificar, url, senha, fotos });
// The ECD imports: the wizard on company 12 (no other test reads it) and the older screen on company 4's
// file, after the tests that read company 4's entries.
registrarTestesImportacaoECD({ teste: testeIndependente, verificar, url, senha, fotos });

// Saves previous-chart rows and a K915 text of company 4, each removed again at its end.
registrarTestesPlanoAnterior({ teste: testeIndependente, verificar, url, senha, fotos, downloads });
// Apportions a month three months back of the demo farm (company 2) and imports last month's two demo invoices;
// before the audit registers the partnership's pending partner.
registrarTestesRateioRural({ teste: testeIndependente, verificar, url, senha, fotos });
// Merges the demo's duplicate rural properties and registers its pending partner; reads the farm's cash book.
registrarTestesAuditoriaLCDPR({ teste: testeIndependente, verificar, url, senha, fotos });
// A rural property of its own with a partnership and an operation over it.
registrarTestesImovelRural({ teste: testeIndependente, verificar, url, senha, fotos });
// Receives the demo Lumo database's January cash movements into company 2 (two new persons, their accounts).
registrarTestesIntegracaoLumo({ teste: testeIndependente, verificar, url, senha, fotos, abrirPeloMenu });
// Completes the split of company 2's entry the demo left short (a finding of the accounting audit).
registrarTestesAuditoriaContabil({ teste: testeIndependente, verificar, url, senha, fotos });
// Posts the demo payroll file's entries of company 1 and deletes them; writes a MANAD file.
registrarTestesIntegracaoFolha({ teste: testeIndependente, verificar, url, senha, fotos, downloads, abrirPeloMenu });

const inicioNavegador = Date.now();
const browser = await chromium.launch({ executablePath: process.env.VORN_CHROMIUM ?? '/usr/lib/chromium/chromium-headless-shell', args: ['--headless', '--no-sandbox', '--lang=pt-BR'] });
const contexto = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true, locale: 'pt-BR' });
const page = await contexto.newPage();
page.setDefaultTimeout(30000);
prepararPagina(page);
const errosPagina = [];
page.on('pageerror', (e) => errosPagina.push(e.message));
// Refused calls (401 before login, 422 on a bad field...) are logged by the browser; anything else is a fault.
page.on('console', (m) => {
  if ((m.type() === 'error' || m.type() === 'warning') && !m.text().startsWith('Failed to load resource')) errosPagina.push(m.text());
});
console.log(`browser started in ${Date.now() - inicioNavegador} ms`);
await mkdir(fotos, { recursive: true });
// A share run beside others leaves the old failures' pictures to the script that started them all.
if (!fila) for (const nome of await readdir(fotos)) if (nome.startsWith('falha-')) await rm(path.join(fotos, nome));

let falhas = 0;
let dependentesParados = false;
// VORN_E2E_FILTRO (a regular expression) runs only the tests whose name it matches.
const filtro = process.env.VORN_E2E_FILTRO ? new RegExp(process.env.VORN_E2E_FILTRO) : null;
let rodados = 0;
// Each test's time, for the list of the slowest at the end.
const tempos = [];
const grupos = gruposDosTestes(filtro ? testes.filter((x) => filtro.test(x.nome)) : testes);
for (const [indice, grupo] of grupos.entries()) {
  if (!(await tomarGrupo(indice))) continue;
  for (const t of grupo) await rodar(t);
}

async function rodar(t) {
  rodados += 1;
  if (dependentesParados && !t.independente) {
    console.log(`skip ${t.nome} (an earlier test failed)`);
    return;
  }
  const inicio = Date.now();
  try {
    await t.corpo(page);
    if (errosPagina.length) throw new Falha(`page errors: ${errosPagina.splice(0).join('; ')}`);
    tempos.push({ nome: t.nome, ms: Date.now() - inicio });
    console.log(`ok   ${t.nome} (${tempos.at(-1).ms} ms)`);
  } catch (e) {
    falhas += 1;
    console.log(`FAIL ${t.nome}: ${e.message}`);
    // A dialog left open tells what stopped the test (an error or a question of the server).
    const dialogo = await page.locator('#dialogos').innerText({ timeout: 1000 }).catch(() => '');
    if (dialogo.trim()) console.log(`     open dialog: ${dialogo.trim().replace(/\s+/g, ' ')}`);
    await page.screenshot({ path: path.join(fotos, `falha-${testes.indexOf(t) + 1}.png`) }).catch(() => {});
    // The later tests build on this one's state, unless they set up their own.
    dependentesParados = true;
  }
}

await browser.close();
await fecharServicosFalsos();
await fecharFinanceiraFalsa();
await fecharPlataformaCartoes();
const somados = tempos.reduce((soma, t) => soma + t.ms, 0);
console.log(`tests' time ${Math.round(somados / 1000)} s; the slowest:`);
for (const t of tempos.sort((a, b) => b.ms - a.ms).slice(0, 10)) console.log(`  ${t.ms} ms  ${t.nome}`);
console.log(falhas ? `${falhas} test(s) failed` : `all ${rodados} tests passed`);
process.exit(falhas ? 1 : 0);
