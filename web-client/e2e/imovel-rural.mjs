// End-to-end test of the rural producer's registers on the demo: a new rural property registered, made one of
// the producer's properties worked by the farm's establishment, a partnership contract over it with two
// partners who take half of its cash book each, and an operation apportioned over that contract. Found by
// the captions and fields the user sees; the property has a code and a name of its own.

import path from 'node:path';
import { gravarTela, incluirNaTela, preencherCampos } from './contratos-rurais.mjs';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu } from './seguranca.mjs';

const EMPRESA = '2';
const FAZENDA = '3';

export function registrarTestesImovelRural({ teste, verificar, url, senha, fotos }) {
  const preencher = preencherCampos;
  const incluir = incluirNaTela;
  const gravar = gravarTela;
  // A detail of a record just saved is read again for it: it shows no rows before anything is typed in it
  // (an insert started earlier is dropped by that reading).
  const detalheVazio = (tela) => tela.locator(':scope > .linha-aviso > .contagem-tela', { hasText: /^0 registro/ }).waitFor();
  const valoresColuna = (tela, coluna) =>
    tela.locator(`.grade-tela .ag-row[row-index] .ag-cell[col-id="${coluna}"]`).evaluateAll((cs) => cs.map((c) => c.textContent.trim()));
  const abrir = async (page, topo, categorias, classe) => {
    await abrirPeloCaminhoDoMenu(page, topo, categorias, `act${classe}`);
    const tela = page.locator(`section.vista-tela[data-classe="${classe}"]`);
    await tela.waitFor();
    return tela;
  };

  teste('rural registers: a new property of the farm with a partnership of two partners and an operation over it', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1600, height: 1000 });
    const codigo = String(100 + (Date.now() % 800));
    const nome = `Sítio Parceria E2E ${codigo}`;
    const endereco = [
      ['NOMEIMOVEL', nome],
      ['CEP', '14001970'],
      ['ENDERECO', 'Estrada Vicinal SP-330, km 12'],
      ['BAIRRO', 'Zona Rural'],
      ['SIGLAESTADO', 'SP'],
      ['CODIGOMUNIC', '4340'],
      ['CADITR', '81234599'],
      ['CODIGOPAISISO', 'BRA'],
      ['CODIGOMOEDA', '0'],
    ];

    // The property in the rural properties' register, then among the producer's own with its establishment.
    const imovel = await abrir(page, 'Cadastros', ['Imóveis'], 'TNurexDMImovelRural');
    await incluir(page, imovel, 'TNurexDMImovelRural', 'CODIGOIMOVEL');
    await preencher(imovel, [['CODIGOIMOVEL', codigo], ['TIPOIMOVEL', '2'], ...endereco]);
    await gravar(imovel);

    const doProdutor = await abrir(page, 'Cadastros', ['Produtor Rural Pessoa Física'], 'TVornDMImovelRuralPessoaFisica');
    await incluir(page, doProdutor, 'TVornDMImovelRuralPessoaFisica', 'NOMEIMOVEL');
    await preencher(doProdutor, [['CODIGOIMOVEL', codigo], ...endereco, ['TIPOEXPLORACAO', 'Parceria'], ['PARTICIPACAO', '100']]);
    await gravar(doProdutor);
    await doProdutor.locator('.abas-detalhes').getByRole('tab', { name: 'Imovel Rural do Estabelecimento', exact: true }).click();
    const estab = page.locator('section.vista-tela[data-classe="TVornDMImovelRuralEstab"]');
    await estab.waitFor();
    await detalheVazio(estab);
    await incluir(page, estab, 'TVornDMImovelRuralEstab', 'CODIGOEMPRESA');
    await preencher(estab, [
      ['CODIGOEMPRESA', EMPRESA],
      ['CODIGOESTAB', FAZENDA],
    ]);
    await gravar(estab);
    // Read again, the property lists the farm's establishment.
    await page.waitForFunction(
      (f) => [...document.querySelectorAll('section[data-classe="TVornDMImovelRuralEstab"] .grade-tela .ag-row[row-index] .ag-cell[col-id="CODIGOESTAB"]')].some((c) => c.textContent.trim() === f),
      FAZENDA,
    );

    // The partnership over the whole property, two partners of 50 % each.
    const contrato = await abrir(page, 'Áreas de Trabalho', ['Produtor Rural', 'Cadastros'], 'TVornDMContratoExploracao');
    await incluir(page, contrato, 'TVornDMContratoExploracao', 'CODIGOIMOVEL');
    await preencher(contrato, [
      ['CODIGOIMOVEL', codigo],
      ['TIPOEXPLORACAO', 'Parceria'],
      ['PERCEXPLORACAO', '100'],
      ['DATAINICIAL', `01/01/${new Date().getFullYear()}`],
    ]);
    await gravar(contrato);
    const numero = await contrato.locator('[data-campo="SEQCONTRATOEXPLORACAO"] input').inputValue();
    verificar(/^\d+$/.test(numero), `contract number: ${numero}`);
    await contrato.locator('.abas-detalhes').getByRole('tab', { name: 'Percentual Participação Contraparte', exact: true }).click();
    const partes = page.locator('section.vista-tela[data-classe="TVornDMContratoExploracaoDet"]');
    await partes.waitFor();
    await detalheVazio(partes);
    for (const pessoa of ['1', '2']) {
      await incluir(page, partes, 'TVornDMContratoExploracaoDet', 'CODIGOPESSOA');
      await preencher(partes, [
        ['CODIGOPESSOA', pessoa],
        ['PERCCONTRAPARTE', '50'],
      ]);
      await gravar(partes);
    }
    await page.waitForFunction(() => document.querySelectorAll('section[data-classe="TVornDMContratoExploracaoDet"] .grade-tela .ag-row[row-index]').length >= 2);
    const rateios = await valoresColuna(partes, 'PERCRATEIOCONTRAPARTE');
    verificar(rateios.length === 2 && rateios.every((r) => r.startsWith('50,00')), `the partners' shares: ${rateios}`);
    await page.screenshot({ path: path.join(fotos, 'imovel-rural-parceria.png') });

    // An operation whose entries all go to the partnership.
    const operacao = await abrir(page, 'Áreas de Trabalho', ['Produtor Rural', 'Cadastros'], 'TVornDMOperacaoLCDPR');
    await incluir(page, operacao, 'TVornDMOperacaoLCDPR', 'NOMEOPERACAO');
    await preencher(operacao, [
      ['NOMEOPERACAO', `Venda de soja E2E ${codigo}`],
      ['TIPODOCUMENTO', 'Nota Fiscal'],
      ['TIPOLANCAMENTOLCDPR', 'Receita da Atividade Rural'],
    ]);
    await gravar(operacao);
    await operacao.locator('.abas-detalhes').getByRole('tab', { name: 'Rateio Entre Imóveis', exact: true }).click();
    const rateio = page.locator('section.vista-tela[data-classe="TVornDMOperacaoLCDPRRateio"]');
    await rateio.waitFor();
    await detalheVazio(rateio);
    await incluir(page, rateio, 'TVornDMOperacaoLCDPRRateio', 'CODIGOIMOVEL');
    await preencher(rateio, [
      ['CODIGOIMOVEL', codigo],
      ['SEQCONTRATOEXPLORACAO', numero],
      ['PERCENTUALRATEIO', '100'],
    ]);
    await gravar(rateio);
    await page.waitForFunction(
      () => [...document.querySelectorAll('section[data-classe="TVornDMOperacaoLCDPRRateio"] .grade-tela .ag-row[row-index] .ag-cell[col-id="PERCENTUALRATEIO"]')].some((c) => c.textContent.trim() !== ''),
    );
    const percentuais = await valoresColuna(rateio, 'PERCENTUALRATEIO');
    verificar(percentuais.some((p) => p.startsWith('100,00')), `the operation's split: ${percentuais}`);
  });
}
