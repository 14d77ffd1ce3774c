// End-to-end test of the IBGE survey wizard: the demo's food maker (company 2) answers the simplified industry
// survey; its parameters are typed, the values computed and shown, and the result step's file downloaded.

import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { abrirJanelaPrincipal, abrirPeloCaminhoDoMenu } from './seguranca.mjs';

export function registrarTestesPesquisaIBGE({ teste, verificar, url, senha, downloads }) {
  teste('IBGE survey: the PIA simplified file of a demo company generated through the wizard and downloaded', async (page) => {
    await abrirJanelaPrincipal(page, url, senha);
    await abrirPeloCaminhoDoMenu(page, 'Utilitários', [], 'actTVornDPWizardGerarDadosPesquisaIBGE');
    const assistente = page.locator('section.vista-assistente').last();
    await assistente.waitFor();
    const passo = assistente.locator('.passo-assistente > section');
    const param = (alias) => passo.locator(`[data-param="${alias}"]`);
    const ativo = (caption) => assistente.locator('.passos-assistente li.ativo', { hasText: caption }).waitFor({ timeout: 60000 });

    await ativo('Parâmetros');
    await param('pCodigoEmpresa').fill('2');
    await param('pCodigoEmpresa').press('Tab');
    await param('pDataInicial').fill('01/01/2025');
    await param('pDataFinal').fill('31/12/2025');
    await param('pSituacaoCadastral3112').selectOption('01');
    await param('pMudancasEstruturais').selectOption('00');
    await param('pFormaTributEmpresa').selectOption('3');
    await param('pPOS307').selectOption('00');
    await assistente.getByRole('button', { name: 'Avançar' }).click();
    await ativo('Valores');
    await assistente.getByRole('button', { name: 'Avançar' }).click();
    await ativo('Resultado');

    // The result step run from its panel writes the file as the run's download.
    await passo.getByRole('button', { name: 'Executar' }).click();
    const link = assistente.locator('ul.arquivos-job a', { hasText: 'PIA-Simplificado' }).first();
    await link.waitFor({ timeout: 60000 });
    await mkdir(downloads, { recursive: true });
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    const nome = download.suggestedFilename();
    verificar(nome === 'PIA-Simplificado-Empresa-2-Ano-2025.CSV', `file name ${nome}`);
    const arquivo = path.join(downloads, nome);
    await download.saveAs(arquivo);
    const texto = (await readFile(arquivo)).toString('utf8');
    verificar(texto.endsWith('\r\n') && texto.indexOf('\n') === texto.length - 1, 'one line ended by CR LF');
    const campos = texto.slice(0, -2).split(';');
    verificar(campos.length === 124, `124 fields, not ${campos.length}`);
    verificar(campos.slice(0, 4).join(';') === '57587199;0001;13;Vale Verde Alimentos Ltda', `identification: ${campos.slice(0, 4)}`);
    verificar(campos[62] === '8750000' && campos[107] === '0', `survey values: ${campos.slice(52, 108)}`);
  });
}
