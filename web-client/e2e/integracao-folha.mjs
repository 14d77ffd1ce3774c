// End-to-end tests of the integration files: the demo's payroll file of two companies sent from the browser
// posts the first company's entries and cancels the second's batch, whose day does not balance, with its
// message (the entries posted are deleted at the end, leaving the demo as it was); and the MANAD file of the
// first company's January, offered as a download in Windows-1252 with CR LF lines and its block counts.

import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

// The demo's two companies of the file (DemoIntegracaoFPA.cpp): their head offices' tax ids and the two
// first analytic accounts of their charts, Caixa Geral (5) and Fundo Fixo de Caixa (6).
const EMPRESA = 1;
const CNPJ_POSTADA = '48.082.027/0001-05';
const CNPJ_CANCELADA = '57.587.199/0001-13';

// The demo's file: the second company's credits fall 45,00 short of its debits on the 28th.
function arquivoDaDemo(ano) {
  const dia = `28/01/${ano}`;
  return [
    `${CNPJ_POSTADA},1,${dia},5,6,3500.00,1,Salários do mês`,
    `${CNPJ_POSTADA},1,${dia},5,0,420.00,1,INSS do mês`,
    `${CNPJ_POSTADA},1,${dia},0,6,420.00,1,INSS a recolher`,
    `${CNPJ_CANCELADA},1,${dia},5,6,8200.00,1,Salários do mês`,
    `${CNPJ_CANCELADA},1,${dia},5,0,950.00,1,FGTS do mês`,
    `${CNPJ_CANCELADA},1,${dia},0,6,905.00,1,FGTS a recolher`,
  ]
    .map((l) => `${l}\r\n`)
    .join('');
}

// The keys of the selected company's payroll entries, as the entry screen reads them.
async function chavesFolha(page) {
  return page.evaluate(async () => {
    const r = await fetch(`/api/screens/TVornDMLctoCtb/rows?CODIGOORIGLCTOCTB=01&tag=e2e-integracao-${Date.now()}&limit=1000`, { headers: { Accept: 'application/json' } });
    if (!r.ok) throw new Error(`entries: ${r.status} ${await r.text()}`);
    const j = await r.json();
    const nomes = (j.campos ?? []).map((c) => c.nome ?? c);
    return (j.linhas ?? []).map((l) => Number(Array.isArray(l) ? l[nomes.indexOf('CHAVELCTOCTB')] : l.CHAVELCTOCTB));
  });
}

// Deletes an entry of the selected company, answering what the delete asks; one already gone is left.
async function excluirLancamento(page, chave) {
  await page.evaluate(
    async ({ empresa, chave: k }) => {
      const sessao = await (await fetch('/api/session')).json();
      let respostas = {};
      for (let vez = 0; vez < 5; vez += 1) {
        const r = await fetch('/api/screens/TVornDMLctoCtb/rows', {
          method: 'DELETE',
          headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': sessao.csrf },
          body: JSON.stringify({ chave: { CODIGOEMPRESA: empresa, CHAVELCTOCTB: k }, respostas }),
        });
        // A one-sided entry goes with the other side of its pair.
        if (r.ok || r.status === 404) return;
        const j = await r.json();
        if (r.status !== 409 || !j.question) throw new Error(`delete ${k}: ${r.status} ${JSON.stringify(j)}`);
        respostas = { ...respostas, [j.question.id]: j.question.botoes.includes('Sim') ? 'Sim' : j.question.padrao };
      }
      throw new Error('delete: too many questions');
    },
    { empresa: EMPRESA, chave },
  );
}

export function registrarTestesIntegracaoFolha({ teste, verificar, url, senha, fotos, downloads, abrirPeloMenu }) {
  async function entrar(page) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const ano = await selecionarEmpresa(page, EMPRESA);
    await page.keyboard.press('Escape');
    return ano;
  }

  teste('integration file: the demo payroll file sent from the browser posts one company and cancels the other with its message', async (page) => {
    const ano = await entrar(page);
    const antes = new Set(await chavesFolha(page));
    await abrirPeloCaminhoDoMenu(page, 'Utilitários', ['Integração'], 'actTVornDPIntegracaoFPA');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPIntegracaoFPA"]');
    await vista.waitFor();
    const abas = await page.locator('.abas [role="tab"]').allTextContents();
    verificar(abas.every((a) => !/^act|T[A-Z][a-z]+D[MPC][A-Z]/.test(a)), `tab titles: ${abas}`);
    await vista.locator('[data-param="pFormatoArquivo"]').selectOption('2');
    const origem = vista.locator('[data-param="pCodigoOrigLctoCtb"]');
    await origem.fill('01');
    await origem.press('Tab');
    const arquivo = vista.locator('[data-param="pArquivo"]').locator('xpath=..').locator('input[type="file"]');
    const nome = 'Integracao_Folha_Demo.fpa';
    await arquivo.setInputFiles({ name: nome, mimeType: 'text/plain', buffer: Buffer.from(arquivoDaDemo(ano), 'latin1') });
    await vista.locator('.estado-arquivo', { hasText: nome }).waitFor();
    await vista.getByRole('button', { name: 'Executar' }).click();

    const novas = [];
    try {
      const arvore = vista.locator('[role="tree"]');
      await arvore.locator('[role="treeitem"]', { hasText: 'Operação Cancelada!' }).first().waitFor({ timeout: 120000 });
      await vista.locator('.texto-progresso', { hasText: /^Concluído/ }).waitFor({ timeout: 60000 });
      for (const k of await chavesFolha(page)) if (!antes.has(k)) novas.push(k);
      const texto = (await arvore.textContent()) ?? '';
      verificar(texto.includes('Lançamentos contabilizados com sucesso!') && texto.includes('3 lançamento(s) integrado(s).'), `the first company posted: ${texto}`);
      verificar(texto.includes(`nos valores do dia 28/01/${ano}`) && texto.includes('9.150,00 D - 9.105,00 C = 45,00'), `the second company's day out of balance: ${texto}`);
      verificar(!/SQL|Exception|TVorn|CODIGO/.test(texto), `no internal text: ${texto}`);
      verificar(novas.length === 3, `the first company's three entries: ${novas}`);
      await page.screenshot({ path: path.join(fotos, 'integracao-folha.png') });
    } finally {
      for (const k of novas) await excluirLancamento(page, k);
    }
    const depois = await chavesFolha(page);
    verificar(depois.length === antes.size && depois.every((k) => antes.has(k)), 'the entries posted are deleted');
  });

  teste('MANAD: the first company\'s January file is downloaded in Windows-1252 with CR LF lines and its block counts', async (page) => {
    const ano = await entrar(page);
    await abrirPeloMenu(page, 'Arquivos', null, 'actTVornDPGerarArqMagnetico');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPGerarArqMagnetico"]');
    await vista.waitFor();
    verificar(!(await vista.locator('[data-param="pArqDestino"]').isVisible()), 'no file path is asked in the browser');
    for (const [param, valor] of [
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pDataInicial', `01/01/${ano}`],
      ['pDataFinal', `31/01/${ano}`],
      ['pCodigoMunicipio', '3550308'],
    ]) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
    await vista.getByRole('button', { name: 'Executar' }).click();
    const link = vista.locator('ul.arquivos-job a').first();
    await link.waitFor({ timeout: 120000 });
    const nome = (await link.textContent()).trim();
    verificar(/\.txt$/i.test(nome), `the file offered: ${nome}`);
    await mkdir(downloads, { recursive: true });
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    const destino = path.join(downloads, `manad-${nome}`);
    await download.saveAs(destino);
    const bytes = await readFile(destino);
    const texto = bytes.toString('latin1');
    verificar(texto.endsWith('\r\n') && !/[^\r]\n/.test(texto), 'every line ends with CR LF');
    const linhas = texto.split('\r\n').slice(0, -1);
    // The company's name in Windows-1252: "á" is one byte.
    verificar(linhas[0].startsWith('0000|Exatta Assessoria Contábil|48082027000105|'), `the opening record: ${linhas[0]}`);
    // The municipality as the IBGE table codes it, seven digits.
    verificar(linhas[0].split('|')[8] === '3550308', `the municipality: ${linhas[0]}`);
    verificar(bytes.includes(Buffer.from('Contábil', 'latin1')) && !bytes.includes(Buffer.from('Contábil', 'utf8')), 'written in Windows-1252');
    const tipos = linhas.map((l) => l.split('|')[0]);
    const quantos = (tipo) => tipos.filter((t) => t === tipo).length;
    verificar(quantos('I200') > 0 && quantos('I050') > 0, `accounts and entries written: ${quantos('I050')} I050, ${quantos('I200')} I200`);
    // Block I closes with its own line count; 9900 counts each record type as written.
    const i990 = linhas.find((l) => l.startsWith('I990|'));
    verificar(Number(i990.split('|')[1]) === tipos.filter((t) => t.startsWith('I')).length, `I990: ${i990}`);
    for (const l of linhas.filter((x) => x.startsWith('9900|'))) {
      const [, tipo, n] = l.split('|');
      verificar(Number(n) === quantos(tipo), `9900 of ${tipo}: ${n}, written ${quantos(tipo)}`);
    }
    await page.screenshot({ path: path.join(fotos, 'manad.png') });
  });
}
