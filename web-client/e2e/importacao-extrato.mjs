// End-to-end tests of the statement import screen "Importação" on the demo's company 1: the demo's OFX
// statement of its Banco do Brasil account sent from the browser is read again (every line already stored,
// so the run changes nothing), its counts are shown, and the bank conference opens on that account over the
// statement's month, whose run lists the file's lines; a cut file is refused with the reader's words and
// opens nothing.

import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu, selecionarEmpresa } from './seguranca.mjs';

const EMPRESA_IMPORTACAO = 1;
// The demo's bank account of a company is 9000 plus its code: agency 1234, number 10000 plus the code, digit 1.
const CONTA_IMPORTACAO = 9000 + EMPRESA_IMPORTACAO;
const CLASSE_IMPORTACAO = 'TVornDPConciliacaoBancariaManual';
const CLASSE_CONFERENCIA = 'TVornDPConferenciaExtratoBancaria';

// The demo's statement file (DemoExtratoImportado.cpp): its four lines in the first 21 days of the year.
function ofxDaDemo(ano) {
  const dia = (d) => `${ano}01${String(d + 1).padStart(2, '0')}`;
  const transacao = (tipo, d, valor, id, cheque, memo) =>
    `<STMTTRN>\r\n<TRNTYPE>${tipo}\r\n<DTPOSTED>${dia(d)}120000[-3:BRT]\r\n<TRNAMT>${valor}\r\n<FITID>${id}\r\n` +
    (cheque === null ? '' : `<CHECKNUM>${cheque}\r\n`) +
    `<MEMO>${memo}\r\n</STMTTRN>\r\n`;
  return (
    'OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n' +
    'COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n' +
    '<TRNUID>1\r\n<STMTRS>\r\n<CURDEF>BRL\r\n<BANKACCTFROM>\r\n<BANKID>001\r\n<BRANCHID>1234\r\n' +
    `<ACCTID>${10000 + EMPRESA_IMPORTACAO}-1\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n` +
    `<DTSTART>${dia(0)}\r\n<DTEND>${dia(20)}\r\n` +
    transacao('CREDIT', 3, '4850.00', 'DEMO0001', '884', 'TED RECEBIDA CLIENTE ALFA') +
    transacao('DEBIT', 5, '-45.90', 'DEMO0002', '0', 'TARIFA PACOTE SERVICOS') +
    transacao('DEBIT', 9, '-1320.45', 'DEMO0003', '1021', 'PAGTO BOLETO FORNECEDOR') +
    transacao('DEBIT', 14, '-18.75', 'DEMO0004', null, 'JUROS CHEQUE ESPECIAL') +
    `</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>28464.90\r\n<DTASOF>${dia(20)}\r\n</LEDGERBAL>\r\n</STMTRS>\r\n` +
    '</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n'
  );
}

export function registrarTestesImportacaoExtrato({ teste, verificar, url, senha, fotos }) {
  // The import screen of company 1, a single file chosen.
  async function abrirImportacao(page) {
    await abrirJanelaPrincipal(page, url, senha, { width: 1920, height: 1200 });
    const ano = await selecionarEmpresa(page, EMPRESA_IMPORTACAO);
    await abrirPeloCaminhoDoMenu(page, 'Áreas de Trabalho', ['Conciliação Bancária e Financeira', 'Importação'], `act${CLASSE_IMPORTACAO}`);
    const vista = page.locator(`section.vista-processo[data-classe="${CLASSE_IMPORTACAO}"]`);
    await vista.waitFor();
    // The panel comes with the working period as its date window; without one the statement's own period
    // is imported.
    for (const alias of ['pDataInicial', 'pDataFinal']) await vista.locator(`[data-param="${alias}"]`).fill('');
    return { vista, ano };
  }

  // The file sent through the item's file control, then the run.
  async function importar(vista, nome, conteudo) {
    const arquivo = vista.locator('[data-param="pArquivo"]').locator('xpath=..').locator('input[type="file"]');
    await arquivo.setInputFiles({ name: nome, mimeType: 'application/x-ofx', buffer: Buffer.from(conteudo, 'latin1') });
    await vista.locator('.estado-arquivo', { hasText: nome }).waitFor();
    await vista.getByRole('button', { name: 'Executar' }).click();
  }

  // The run's messages, once they show.
  async function mensagens(vista) {
    const arvore = vista.locator('[role="tree"]');
    await arvore.waitFor({ timeout: 60000 });
    return (await arvore.textContent()) ?? '';
  }

  teste('statement import: the demo OFX sent from the browser, its counts, then the conference on its account and month', async (page) => {
    const { vista, ano } = await abrirImportacao(page);
    await importar(vista, 'extrato-demo.ofx', ofxDaDemo(ano));

    // The conference opens by itself in a tab of its own on the imported account, over the statement's
    // month, ready to run.
    const conferencia = page.locator(`section.vista-processo[data-classe="${CLASSE_CONFERENCIA}"]`).last();
    await conferencia.waitFor({ timeout: 60000 });
    // A date item may come as the server keeps it ("2026-01-01") or as typed ("01/01/2026").
    const valor = async (alias) => {
      const v = await conferencia.locator(`[data-param="${alias}"]`).inputValue();
      return /^\d{4}-\d{2}-\d{2}$/.test(v) ? v.split('-').reverse().join('/') : v;
    };
    verificar((await valor('pCodigoContaBancaria')) === String(CONTA_IMPORTACAO), `the imported account: ${await valor('pCodigoContaBancaria')}`);
    verificar((await valor('pDataInicial')) === `01/01/${ano}`, `the month's first day: ${await valor('pDataInicial')}`);
    verificar((await valor('pDataFinal')) === `31/01/${ano}`, `the month's last day: ${await valor('pDataFinal')}`);

    // Its run lists the file's lines.
    await conferencia.getByRole('button', { name: 'Executar' }).click();
    const extrato = conferencia.locator('.bloco-resultado[data-resultado="CdsExtrato"] .resultado-editavel');
    for (const descricao of ['TED RECEBIDA CLIENTE ALFA', 'PAGTO BOLETO FORNECEDOR', 'JUROS CHEQUE ESPECIAL'])
      await extrato.locator('.ag-cell[col-id="DESCRICAOBANCARIA"]', { hasText: descricao }).first().waitFor({ timeout: 60000 });
    await page.screenshot({ path: path.join(fotos, 'importacao-extrato-conferencia.png') });

    // Back on the import's tab, its counts: every line read again was already stored.
    await page.locator('.abas [role="tab"]', { hasText: 'Importação' }).click();
    const texto = await mensagens(vista);
    verificar(texto.includes('ignorados, existentes: 4'), `the lines read again are counted as stored: ${texto}`);
    verificar(!texto.includes('Houve problema'), `no failure: ${texto}`);
  });

  teste('statement import: a cut file is refused with the reader\'s words and opens nothing', async (page) => {
    const { vista, ano } = await abrirImportacao(page);
    const conferencias = page.locator(`section.vista-processo[data-classe="${CLASSE_CONFERENCIA}"]`);
    const antes = await conferencias.count();
    const ofx = ofxDaDemo(ano);
    await importar(vista, 'extrato-cortado.ofx', ofx.slice(0, Math.floor(ofx.length / 2)));
    const texto = await mensagens(vista);
    verificar(texto.includes('Houve problema(s) na importação: Extrato inválido'), `the refusal's words: ${texto}`);
    verificar(!/SQL|Exception|TVorn/.test(texto), `no internal text: ${texto}`);
    await vista.locator('.texto-progresso', { hasText: 'Concluído com erros' }).waitFor();
    verificar((await conferencias.count()) === antes, 'no conference opened');
    await page.screenshot({ path: path.join(fotos, 'importacao-extrato-recusa.png') });
  });
}
