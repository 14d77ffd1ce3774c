// End-to-end tests of the rural producer's apportionment on the demo farm (company 2, establishment 3): a month
// of the farm's cash entries given their operations, split over the properties and partners, reviewed on the
// detail level, saved, and one apportionment deleted; then the two NF-e invoices the demo leaves in its data
// folder uploaded together in a zip, imported in one run, apportioned and saved, and one of them sent again
// refused by the name the user gave it.

import path from 'node:path';
import zlib from 'node:zlib';
import { digitarNaCelula, textoCelula } from './grades.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA = 2;
const FAZENDA = '3';
const CONTA_CAIXA = '5'; // 1.1.1.01.001 Caixa Geral, the farm's cash
const OPERACAO_VENDA = '1'; // "Venda de leite": 70 % the farm, 30 % the partnership property (two partners)
const OPERACAO_COMPRA = '2'; // "Compra de ração e insumos": all to the farm
const CONTA_INSUMOS = '196'; // 4.1.1.01.001 Matéria-Prima Consumida
const HISTORICO_PAGAMENTO = '1'; // "Pagamento de fornecedor"

const dataBR = (d) => `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;

// "18450.00" or "18.450,00" -> 1845000n: in cents, never as floats.
function centavosRateio(texto) {
  const t = (texto ?? '').trim();
  const m = t.includes(',') ? /^(-?)([\d.]+),(\d{2})$/.exec(t) : /^(-?)(\d+)\.(\d{2})$/.exec(t);
  if (!m) return null;
  const valor = BigInt(m[2].replace(/\./g, '') + m[3]);
  return m[1] === '-' ? -valor : valor;
}

// The invoices the demo writes into its data folder ("NFe"): two supplies bought by the farm on the 20th of
// last month, from the cooperative, to the producer's CPF.
function notaDemo(dia, serie, numero, produto, valor) {
  const iso = `${dia.getFullYear()}-${String(dia.getMonth() + 1).padStart(2, '0')}-${String(dia.getDate()).padStart(2, '0')}`;
  const chave = `35${iso.slice(2, 4)}${iso.slice(5, 7)}07526557000100550010000${serie}`;
  return {
    chave,
    xml:
      '<?xml version="1.0" encoding="UTF-8"?><nfeProc versao="4.00" xmlns="http://www.portalfiscal.inf.br/nfe">' +
      `<NFe><infNFe versao="4.00" Id="NFe${chave}"><ide><cUF>35</cUF><natOp>Venda de mercadoria</natOp><mod>55</mod>` +
      `<serie>1</serie><nNF>${numero}</nNF><dhEmi>${iso}T09:30:00-03:00</dhEmi><tpNF>1</tpNF></ide>` +
      '<emit><CNPJ>07526557000100</CNPJ><xNome>Cooperativa Agroindustrial Ribeirão</xNome><enderEmit><xLgr>Avenida Brasil</xLgr>' +
      '<nro>1500</nro><xBairro>Distrito Industrial</xBairro><cMun>3543402</cMun><xMun>Ribeirão Preto</xMun><UF>SP</UF>' +
      '<CEP>14075000</CEP><cPais>1058</cPais><xPais>Brasil</xPais></enderEmit><IE>582123456110</IE></emit>' +
      '<dest><CPF>52998224725</CPF><xNome>Fazenda Santa Clara</xNome><enderDest><xLgr>Rodovia Anhanguera, km 312</xLgr><nro>0</nro>' +
      `<UF>SP</UF></enderDest></dest><det nItem="1"><prod><cProd>1</cProd><xProd>${produto}</xProd></prod></det>` +
      `<total><ICMSTot><vProd>${valor}</vProd><vNF>${valor}</vNF></ICMSTot></total></infNFe></NFe><protNFe versao="4.00"/></nfeProc>`,
  };
}

// A zip of the files as they are (stored, UTF-8 names), as any archiver writes one.
function zipArmazenado(arquivos) {
  const partes = [];
  const centrais = [];
  let deslocamento = 0;
  for (const [nome, texto] of arquivos) {
    const n = Buffer.from(nome, 'utf8');
    const dados = Buffer.from(texto, 'utf8');
    const crc = zlib.crc32(dados);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(0x0800, 6);
    local.writeUInt16LE(0x21, 12);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(dados.length, 18);
    local.writeUInt32LE(dados.length, 22);
    local.writeUInt16LE(n.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(0x0800, 8);
    central.writeUInt16LE(0x21, 14);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(dados.length, 20);
    central.writeUInt32LE(dados.length, 24);
    central.writeUInt16LE(n.length, 28);
    central.writeUInt32LE(deslocamento, 42);
    partes.push(local, n, dados);
    centrais.push(central, n);
    deslocamento += local.length + n.length + dados.length;
  }
  const diretorio = Buffer.concat(centrais);
  const fim = Buffer.alloc(22);
  fim.writeUInt32LE(0x06054b50, 0);
  fim.writeUInt16LE(arquivos.length, 8);
  fim.writeUInt16LE(arquivos.length, 10);
  fim.writeUInt32LE(diretorio.length, 12);
  fim.writeUInt32LE(deslocamento, 16);
  return Buffer.concat([...partes, diretorio, fim]);
}

export function registrarTestesRateioRural({ teste, verificar, url, senha, fotos }) {
  // Sends the grid's edits with one of its actions; a question of the action is answered with "Sim".
  const enviar = async (page, grade, resultado, acao, { pergunta = false } = {}) => {
    const resposta = page.waitForResponse(
      (r) => r.request().method() === 'POST' && r.url().endsWith(`/results/${resultado}/save`) && r.status() !== 409,
      { timeout: 60000 },
    );
    await grade.locator(`button[data-acao="${acao}"]`).click();
    if (pergunta) await page.getByRole('dialog').getByRole('button', { name: 'Sim', exact: true }).click();
    return (await resposta).status();
  };
  const indicesLinhas = (grade) =>
    grade.evaluate((g) => [...new Set([...g.querySelectorAll('.ag-row[row-index]')].map((r) => Number(r.getAttribute('row-index'))))].sort((a, b) => a - b));
  // A run to its end (its job's last answer), answering the question about the entries' origin
  // ("Contabilidade") when the demo set none.
  const executar = async (page, vista) => {
    const fim = page.waitForResponse(
      async (r) =>
        r.request().method() === 'GET' && /\/api\/jobs\/[^/?]+(\?|$)/.test(r.url()) && ['concluido', 'falhou', 'cancelado'].includes((await r.json().catch(() => ({}))).estado),
      { timeout: 60000 },
    );
    await vista.getByRole('button', { name: 'Executar' }).click();
    const pergunta = page.getByRole('dialog').filter({ hasText: 'Origem de Lançamento Contábil' });
    const estado = await Promise.race([fim.then(async (r) => (await r.json()).estado), pergunta.waitFor({ timeout: 60000 }).then(() => 'pergunta')]);
    if (estado === 'pergunta') await pergunta.getByRole('button', { name: 'Sim', exact: true }).click();
    const final = estado === 'pergunta' ? (await (await fim).json()).estado : estado;
    verificar(final === 'concluido', `the run ended ${final}`);
  };
  const preencher = async (vista, valores) => {
    for (const [param, valor] of valores) {
      const campo = vista.locator(`[data-param="${param}"]`);
      await campo.fill(valor);
      await campo.press('Tab');
    }
  };

  teste('LCDPR apportionment: a farm month split over properties and partners, reviewed, saved, one deleted', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 2400, height: 1400 });
    await selecionarEmpresa(page, EMPRESA);
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Produtor Rural', 'Lançamentos'], 'actTVornDPRateioLancamentoLCDPR');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPRateioLancamentoLCDPR"]');
    await vista.waitFor();
    // Three months back: a month of the farm's cash entries no other test apportions.
    const hoje = new Date();
    await preencher(vista, [
      ['pDataInicial', dataBR(new Date(hoje.getFullYear(), hoje.getMonth() - 3, 1))],
      ['pDataFinal', dataBR(new Date(hoje.getFullYear(), hoje.getMonth() - 2, 0))],
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pCodigoEstab', FAZENDA],
      ['pCodigoContaCtb', CONTA_CAIXA],
    ]);
    const lancamentos = vista.locator('[data-resultado="CdsLancamentos"] .resultado-editavel');
    const rateio = vista.locator('[data-resultado="CdsRateio"] .resultado-editavel');
    const listar = async () => {
      await executar(page, vista);
      await lancamentos.locator('.ag-row[row-index="0"]').first().waitFor({ timeout: 60000 });
      return indicesLinhas(lancamentos);
    };
    const linhas = await listar();
    verificar(linhas.length > 0, 'the month has entries');
    const cabecalhos = (await lancamentos.locator('.ag-header-cell-text').allTextContents()).map((c) => c.trim());
    verificar(['Sequência', 'Valor', 'Operação do Produtor Rural', 'Participante'].every((c) => cabecalhos.includes(c)), `captions: ${cabecalhos}`);
    verificar(!cabecalhos.some((c) => /^[A-Z]{6,}$/.test(c)), `no field names: ${cabecalhos}`);

    // Each entry of the month: its key, its value, whether it is a sale.
    const fontes = new Map();
    for (const i of linhas) {
      const chave = await textoCelula(lancamentos, i, 'CHAVELCTOCTB');
      verificar((await textoCelula(lancamentos, i, 'CODIGOOPERACAOLCDPR')) === '', `entry ${chave} not apportioned before`);
      const venda = (await textoCelula(lancamentos, i, 'DESCRICAOHISTORICO')).startsWith('Venda');
      fontes.set(chave, { linha: i, venda, valor: centavosRateio(await textoCelula(lancamentos, i, 'VALORLCTOCTB')) });
      await digitarNaCelula(lancamentos, i, 'CODIGOOPERACAOLCDPR', venda ? OPERACAO_VENDA : OPERACAO_COMPRA);
    }
    verificar([...fontes.values()].some((f) => f.venda) && [...fontes.values()].some((f) => !f.venda), 'sales and purchases in the month');
    verificar((await enviar(page, lancamentos, 'CdsLancamentos', 'actGerarLctoContabil')) === 200, 'apportioned');

    // The detail level: a sale gives the farm's share and one share per partner of the partnership property
    // (two in the demo, three once its pending partner is registered), a purchase one share of the farm; the
    // shares of an entry add up to its value. Awaited until the grid holds the shares of exactly those entries.
    const detalhes = async (chaves) => {
      await page.waitForFunction(
        (esperadas) =>
          JSON.stringify([...new Set([...document.querySelectorAll('[data-resultado="CdsRateio"] .ag-row[row-index] .ag-cell[col-id="CHAVELCTOCTB"]')].map((c) => c.textContent.trim()))].sort()) ===
          JSON.stringify(esperadas),
        [...chaves].sort(),
        { timeout: 60000 },
      );
      const porFonte = new Map();
      for (const i of await indicesLinhas(rateio)) {
        const chave = await textoCelula(rateio, i, 'CHAVELCTOCTB');
        const lista = porFonte.get(chave) ?? [];
        lista.push({ imovel: await textoCelula(rateio, i, 'NOMEIMOVEL'), valor: centavosRateio(await textoCelula(rateio, i, 'VALOR')) });
        porFonte.set(chave, lista);
      }
      return porFonte;
    };
    const conferir = (porFonte) => {
      for (const [chave, partes] of porFonte) {
        const f = fontes.get(chave);
        const soma = partes.reduce((s, p) => s + p.valor, 0n);
        verificar(soma === f.valor, `entry ${chave}: shares ${JSON.stringify(partes, (_, v) => (typeof v === 'bigint' ? String(v) : v))} add up to ${f.valor}`);
        const imoveis = partes.map((p) => p.imovel);
        const fazenda = imoveis.filter((n) => n === 'Fazenda Santa Clara').length;
        const parceria = imoveis.filter((n) => n === 'Sítio Boa Esperança').length;
        verificar(fazenda === 1 && parceria === imoveis.length - 1 && (f.venda ? parceria >= 2 : parceria === 0), `entry ${chave} properties: ${imoveis}`);
      }
    };
    conferir(await detalhes(fontes.keys()));
    await page.screenshot({ path: path.join(fotos, 'rateio-rural.png') });
    verificar((await enviar(page, lancamentos, 'CdsLancamentos', 'actGravar')) === 200, 'saved');

    // Listed again: every entry with its operation and its saved shares.
    await listar();
    conferir(await detalhes(fontes.keys()));
    for (const [chave, f] of fontes) {
      const operacao = await textoCelula(lancamentos, f.linha, 'CODIGOOPERACAOLCDPR');
      verificar(operacao === (f.venda ? OPERACAO_VENDA : OPERACAO_COMPRA), `entry ${chave} saved with operation ${operacao}`);
    }

    // A purchase's apportionment deleted: its operation taken away, its shares marked, the deletion confirmed.
    const [chaveExcluida, excluida] = [...fontes].find(([, f]) => !f.venda);
    await digitarNaCelula(lancamentos, excluida.linha, 'CODIGOOPERACAOLCDPR', '');
    verificar((await enviar(page, lancamentos, 'CdsLancamentos', 'actGravar', { pergunta: true })) === 200, 'deletion saved');
    await listar();
    // The deleted apportionment is gone, the others stay.
    conferir(await detalhes([...fontes.keys()].filter((c) => c !== chaveExcluida)));
    verificar((await textoCelula(lancamentos, excluida.linha, 'CODIGOOPERACAOLCDPR')) === '', 'the entry has no operation again');
  });

  teste('NF-e import into the rural cash book: the two demo invoices in one zip apportioned and saved, one sent again refused by its name', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 2400, height: 1400 });
    await selecionarEmpresa(page, EMPRESA);
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Produtor Rural', 'Lançamentos'], 'actTVornDPImportacaoNFeLCDPR');
    const vista = page.locator('section.vista-processo[data-classe="TVornDPImportacaoNFeLCDPR"]');
    await vista.waitFor();
    const hoje = new Date();
    const dia = new Date(hoje.getFullYear(), hoje.getMonth() - 1, 20);
    await preencher(vista, [
      ['pDataInicial', dataBR(new Date(hoje.getFullYear(), hoje.getMonth() - 1, 1))],
      ['pDataFinal', dataBR(new Date(hoje.getFullYear(), hoje.getMonth(), 0))],
      ['pCodigoEmpresa', String(EMPRESA)],
      ['pCodigoEstab', FAZENDA],
    ]);
    const notas = vista.locator('[data-resultado="nClientDataSet"] .resultado-editavel');
    const rateio = vista.locator('[data-resultado="nClientDataSetDet"] .resultado-editavel');
    const enviarArquivo = async (nome, bytes, mimeType) => {
      const arquivo = vista.locator('[data-param="pArquivo"]').locator('xpath=..').locator('input[type="file"]');
      await arquivo.setInputFiles({ name: nome, mimeType, buffer: bytes });
      await vista.locator('.estado-arquivo', { hasText: nome }).waitFor();
      await executar(page, vista);
    };
    const arquivos = [
      ['nfe_racao.xml', notaDemo(dia, '456711000456710', '45671', 'Ração para gado leiteiro 40 kg', '3840.00'), 384000n],
      ['nfe_sal_mineral.xml', notaDemo(dia, '456721000456725', '45672', 'Sal mineral 25 kg', '1276.50'), 127650n],
    ];

    // Both invoices in one zip: one run lists them in the archive's order.
    await enviarArquivo('notas-do-mes.zip', zipArmazenado(arquivos.map(([nome, nota]) => [nome, nota.xml])), 'application/zip');
    await notas.locator('.ag-row[row-index="1"]').first().waitFor({ timeout: 60000 });
    verificar((await indicesLinhas(notas)).length === 2, 'two invoices listed');
    for (const [i, [nome, nota, centavos]] of arquivos.entries()) {
      verificar((await textoCelula(notas, i, 'CHAVEACESSO')) === nota.chave, `${nome}: access key ${await textoCelula(notas, i, 'CHAVEACESSO')}`);
      verificar(centavosRateio(await textoCelula(notas, i, 'VALOR')) === centavos, `${nome}: value ${await textoCelula(notas, i, 'VALOR')}`);
      verificar((await textoCelula(notas, i, 'NOMEEMITENTE')).endsWith('Cooperativa Agroindustrial Ribeirão'), `${nome}: the supplier`);
      // The purchase paid from the farm's cash, by the supplies operation.
      await digitarNaCelula(notas, i, 'CONTACTBDEB', CONTA_INSUMOS);
      await digitarNaCelula(notas, i, 'CONTACTBCRED', CONTA_CAIXA);
      await digitarNaCelula(notas, i, 'CODIGOHISTCTB', HISTORICO_PAGAMENTO);
      await digitarNaCelula(notas, i, 'CODIGOOPERACAOLCDPR', OPERACAO_COMPRA);
    }
    verificar((await enviar(page, notas, 'nClientDataSet', 'actGerarRateioNFe')) === 200, 'apportioned');
    // Each invoice all to the farm: one share of its whole value.
    await rateio.locator('.ag-row[row-index="1"]').first().waitFor({ timeout: 60000 });
    const partes = [];
    for (const i of await indicesLinhas(rateio)) {
      verificar((await textoCelula(rateio, i, 'NOMEIMOVEL')) === 'Fazenda Santa Clara', `share ${i}: the farm's`);
      partes.push(centavosRateio(await textoCelula(rateio, i, 'VALOR')));
    }
    verificar(JSON.stringify(partes.map(String).sort()) === JSON.stringify(arquivos.map(([, , c]) => String(c)).sort()), `the shares: ${partes}`);
    await page.screenshot({ path: path.join(fotos, 'importacao-nfe-rural.png') });
    verificar((await enviar(page, notas, 'nClientDataSet', 'actGravar')) === 200, 'saved');
    // The saved invoices leave the list.
    await notas.locator('.ag-row[row-index]').first().waitFor({ state: 'detached', timeout: 60000 });

    // The first invoice sent again alone is refused by its access key, naming the file as the user named it.
    const [nome, nota] = arquivos[0];
    await enviarArquivo(nome, Buffer.from(nota.xml, 'utf8'), 'application/xml');
    await vista.getByText(`${nome}: a NF-e ${nota.chave} já foi importada.`).first().waitFor();
    verificar((await indicesLinhas(notas)).length === 0, 'nothing listed again');
  });
}
