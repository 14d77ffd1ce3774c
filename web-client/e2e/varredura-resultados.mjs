// End-to-end sweep over the result screens: every process the menu files under a consultation or report
// category, opened by its address, run with what its panel starts with on the demonstration, and each
// result grid it shows read as the maintenance sweep reads a screen's (varredura-telas.mjs).

import { abrirJanelaPrincipal } from './seguranca.mjs';
import { abrirPorEndereco, acoesDoMenu, faltasDaGrade, fecharUltimaAba, lerGrade } from './varredura-telas.mjs';

// The menu's categories of processes that only read: what a consultation or a report shows is computed
// from the data, never written to it (the categories that write are "Processos", "Utilitários",
// "Movimentos" and the like).
const CATEGORIAS_LEITURA = new Set(['Consultas', 'Consulta', 'Relatórios']);
// A run that asks a question waits for a person: the sweep counts it as not run.
const FINAIS = new Set(['concluido', 'falhou', 'cancelado', 'aguardandoResposta']);

const respostaJson = (r) => r.json().catch(() => null);

// Until the blocks shown and their rows stop changing (the client draws each result after reading it).
async function resultadosDesenhados(vista) {
  let antes = '';
  for (let i = 0; i < 40; i += 1) {
    const agora = await vista.evaluate((v) => `${v.querySelectorAll('.bloco-resultado').length}/${v.querySelectorAll('.bloco-resultado .ag-row').length}/${v.querySelectorAll('[aria-busy="true"]').length}`);
    if (agora === antes) return;
    antes = agora;
    await vista.page().waitForTimeout(150);
  }
}

export function registrarTestesVarreduraResultados({ teste, verificar, url, senha }) {
  teste('every consultation and report runs on its panel as it starts and shows captions, pt-BR values and descriptions', async (page) => {
    await abrirJanelaPrincipal(page, url, senha, { width: 1280, height: 800 });
    const processos = (await acoesDoMenu(page)).filter((a) => /^actT[A-Za-z]*DP/.test(a.nome) && !/DPAreaTrabalho|DPWizard/.test(a.nome) && a.caminho.some((c) => CATEGORIAS_LEITURA.has(c)));
    verificar(processos.length > 20, `consultations and reports: ${processos.length}`);
    const faltas = [];
    const naoRodados = [];
    let rodados = 0;
    const tempos = [];
    for (const acao of processos) {
      const abas = await abrirPorEndereco(page, acao.nome);
      if (abas === null) {
        naoRodados.push(`${acao.nome}: not opened`);
        continue;
      }
      const vista = page.locator('section.vista-processo:visible').last();
      const executar = vista.getByRole('button', { name: 'Executar', exact: true });
      if (!(await vista.count()) || !(await executar.isEnabled().catch(() => false))) {
        naoRodados.push(`${acao.nome}: no run`);
        await fecharUltimaAba(page, abas);
        continue;
      }
      // The result pages as the client reads them, by result name, and the runs' last states, by job: both
      // taken as they come, since a short run may end before its start's answer is read.
      const paginas = new Map();
      const estados = new Map();
      const aoResponder = async (r) => {
        if (r.request().method() !== 'GET' || !r.ok()) return;
        const m = /\/api\/jobs\/[^/]+\/results\/([^/?]+)\?/.exec(r.url());
        if (m) {
          // Each result's fields, and the descriptions of every page's codes.
          const nome = decodeURIComponent(m[1]);
          const pagina = await respostaJson(r);
          const lida = paginas.get(nome) ?? { campos: pagina?.campos ?? [], descricoes: {} };
          for (const [campo, porChave] of Object.entries(pagina?.descricoes ?? {})) Object.assign((lida.descricoes[campo] ??= {}), porChave);
          paginas.set(nome, lida);
        }
        const j = /\/api\/jobs\/([^/?]+)\?/.exec(r.url());
        if (j) {
          const resumo = await respostaJson(r);
          if (FINAIS.has(resumo?.estado)) estados.set(decodeURIComponent(j[1]), resumo);
        }
      };
      page.on('response', aoResponder);
      const inicio = Date.now();
      const partida = page.waitForResponse((r) => r.request().method() === 'POST' && /\/run$/.test(r.url()), { timeout: 10000 }).catch(() => null);
      await vista.locator('form.painel-parametros:not([aria-busy])').waitFor({ timeout: 5000 }).catch(() => {});
      await executar.click();
      // A panel may answer with a dialog instead of a run (an error, a question before it starts).
      const dialogo = page.locator('#dialogos [role="dialog"], #dialogos [role="alertdialog"]').first();
      const resposta = await Promise.race([partida, dialogo.waitFor({ timeout: 10000 }).then(() => null, () => null)]);
      const aviso = resposta ? null : await dialogo.textContent({ timeout: 500 }).catch(() => null);
      if (aviso !== null) {
        await page.keyboard.press('Escape');
        await dialogo.waitFor({ state: 'detached', timeout: 3000 }).catch(() => {});
      }
      const job = resposta?.status() === 202 ? (await respostaJson(resposta))?.job : null;
      let fim = null;
      for (const limite = Date.now() + 60000; job && !fim && Date.now() < limite; ) {
        fim = estados.get(job) ?? null;
        if (!fim) await page.waitForTimeout(50);
      }
      if (fim?.estado === 'concluido') {
        rodados += 1;
        await resultadosDesenhados(vista);
        const blocos = vista.locator('.bloco-resultado[data-resultado]');
        for (let i = 0; i < (await blocos.count()); i += 1) {
          const bloco = blocos.nth(i);
          const nome = await bloco.getAttribute('data-resultado');
          const grade = bloco.locator('.ag-root-wrapper').first();
          if (!(await grade.count())) continue;
          const campos = paginas.get(nome)?.campos ?? [];
          const lida = await lerGrade(grade);
          // A company's or establishment's code alike on every row is the run's, which the block's heading or
          // the status line names.
          const unicos = (campo) => new Set(lida.celulas.filter(([c]) => c === campo).map(([, t]) => t)).size <= 1;
          const selecao = ['CODIGOEMPRESA', 'CODIGOESTAB'].filter(unicos);
          faltas.push(...faltasDaGrade(`${acao.nome} ${nome}`, lida, campos, selecao, paginas.get(nome)?.descricoes));
        }
      } else {
        const recusa = resposta && resposta.status() !== 202 ? (await respostaJson(resposta))?.message : undefined;
        const motivo = fim?.pergunta?.pergunta?.texto ?? fim?.mensagens?.nos?.map((n) => n.texto).join(' ') ?? recusa ?? aviso?.replace(/\s+/g, ' ') ?? 'no run';
        naoRodados.push(`${acao.nome}: ${fim?.estado ?? 'refused'}: ${motivo}`.slice(0, 200));
        // The question dismissed: the run goes on to its end without the sweep.
        if (fim?.estado === 'aguardandoResposta') {
          const dialogo = page.locator('#dialogos [role="dialog"], #dialogos [role="alertdialog"]').first();
          await dialogo.waitFor({ timeout: 5000 }).catch(() => {});
          await page.keyboard.press('Escape');
          await dialogo.waitFor({ state: 'detached', timeout: 3000 }).catch(() => {});
        }
      }
      page.off('response', aoResponder);
      await fecharUltimaAba(page, abas);
      tempos.push([Date.now() - inicio, acao.nome]);
    }
    console.log(`     result screens run: ${rodados} of ${processos.length}; not run:\n       ${naoRodados.join('\n       ')}`);
    const lentos = tempos.sort((a, b) => b[0] - a[0]).slice(0, 5).map(([ms, nome]) => `${nome} ${ms} ms`);
    console.log(`     the slowest: ${lentos.join(', ')}`);
    verificar(!faltas.length, `${faltas.length} finding(s):\n${[...new Set(faltas)].join('\n')}`);
    verificar(rodados >= 15, `result screens run: ${rodados} of ${processos.length}`);
  });
}
