// End-to-end sweep over every maintenance screen the menu offers: each opened by its address, its column
// captions and the values of its first rows read as an accountant reads them (no internal class or column
// name, no ISO date, no dot decimal in a number's column, no code of a link field without its description).
// The result sweep (varredura-resultados.mjs) reads the result grids of the consultations the same way.

import { abrirJanelaPrincipal } from './seguranca.mjs';

// Acronyms written in capitals are words of the trade.
export const SIGLAS = new Set(['CNPJ', 'CPF', 'CEP', 'CFOP', 'CNAE', 'NIRE', 'SPED', 'DRE', 'DRA', 'DOAR', 'DVA', 'DFC', 'DFCD', 'DFCI', 'DLPA', 'DMPL', 'IRRF', 'COSIF', 'LCDPR', 'CNO', 'CAEPF', 'SUFRAMA', 'BACEN', 'IFRS', 'ECD', 'ECF', 'IBGE', 'NCM', 'ISBN', 'IBAN', 'CNAB', 'OFX', 'PIX', 'ITR', 'CAR', 'CCIR', 'NIRF', 'IOF', 'SAC']);

// The grid's visible columns (field, caption, type) and the text of its first rows' cells.
export async function lerGrade(grade) {
  return grade.evaluate((g) => ({
    colunas: [...g.querySelectorAll('.ag-header-cell[col-id]:not(.ag-floating-filter)')].map((e) => ({ campo: e.getAttribute('col-id'), caption: e.querySelector('.ag-header-cell-text')?.textContent.trim() ?? '' })),
    celulas: [...g.querySelectorAll('.ag-row[row-index] .ag-cell')].slice(0, 400).map((e) => [e.getAttribute('col-id'), e.textContent.trim(), e.classList.contains('ag-right-aligned-cell')]),
  }));
}

// What a grid shows that an accountant would not read: `campos` describes its fields as the server sent them
// ({nome, tipo, consulta: {campoResultado}}), `selecao` the fields that hold the session's selection (the
// window's status names the company and establishment, so a column of them needs no description),
// `descricoes` the descriptions the server gave for the codes of the rows read ({CAMPO: {chave: texto}}).
export function faltasDaGrade(onde, { colunas, celulas }, campos, selecao = [], descricoes = {}) {
  const faltas = [];
  for (const { caption: c } of colunas)
    if (/^T(Vorn|Nurex|n)[A-Z]\w+$/.test(c) || (/^[A-Z][A-Z0-9_]{3,}$/.test(c) && !SIGLAS.has(c))) faltas.push(`${onde}: column "${c}"`);
  // A dot decimal only in a number's column: a mask ("99.99") or a classification is text.
  for (const [coluna, texto, numero] of celulas)
    if (/^\d{4}-\d{2}-\d{2}/.test(texto) || (numero && /^-?\d+\.\d+$/.test(texto)) || /\bT(Vorn|Nurex)(DM|DP|DC|FM)\w+/.test(texto)) faltas.push(`${onde}: ${coluna} "${texto}"`);
  faltas.push(...codigosSemDescricao(onde, colunas, celulas, campos, selecao, descricoes));
  return faltas;
}

// A column of a link field's codes whose register has a description passes when the grid shows that
// description: in the cell ("5 - Caixa"), in the register's description column, in the description column
// the grid adds beside it, or in a text column beside it that is that description: the lookup's description
// field, or a column whose every value is one of the descriptions the server gave for the field's codes.
// Codes of a register without a description are the register's own names.
function codigosSemDescricao(onde, colunas, celulas, campos, selecao, descricoes) {
  const iguais = (a, b) => a.toLowerCase() === b.toLowerCase();
  const doCampo = (nome) => campos.find((c) => iguais(c.nome, nome));
  const valoresDe = (campo) => celulas.filter(([c, t]) => c === campo && t !== '').map(([, t]) => t);
  const faltas = [];
  colunas.forEach(({ campo, caption }, i) => {
    const descricao = doCampo(campo)?.consulta?.campoResultado;
    if (!descricao || selecao.some((s) => iguais(s, campo))) return;
    const valores = valoresDe(campo);
    if (!valores.length || valores.every((t) => / - \S/.test(t))) return;
    const resultados = descricao.split(';').filter(Boolean);
    if (colunas.some((c) => resultados.some((r) => iguais(c.campo, r)) || c.campo === `${campo}:descricao`)) return;
    const doRegistro = new Set(Object.entries(descricoes).filter(([c]) => iguais(c, campo)).flatMap(([, porChave]) => Object.values(porChave)));
    const descreve = (vizinha) => {
      const textos = valoresDe(vizinha.campo);
      return textos.length > 0 && textos.every((t) => doRegistro.has(t));
    };
    if ([colunas[i - 1], colunas[i + 1]].filter(Boolean).some(descreve)) return;
    faltas.push(`${onde}: column "${caption}" shows codes without their description (${valores[0]})`);
  });
  return faltas;
}

// The session's selection parameters an action names ("CodigoEmpresa;CodigoEstab") as the fields that
// hold them.
export const camposDaSelecao = (verificaSelecao) => (verificaSelecao ?? '').split(';').filter(Boolean);

// Every action of the menu tree with its path of category names.
export async function acoesDoMenu(page) {
  return page.evaluate(async () => {
    const r = await fetch('/api/menu', { credentials: 'same-origin' });
    const { menu } = await r.json();
    const acoes = new Map();
    const acoesDe = (lista, caminho) =>
      lista.forEach((a) => {
        if (!acoes.has(a.nome)) acoes.set(a.nome, { nome: a.nome, verificaSelecao: a.verificaSelecao, caminho });
        acoesDe(a.acoes ?? [], caminho);
      });
    const descer = (no, caminho) => {
      const aqui = no.nome ? [...caminho, no.nome] : caminho;
      acoesDe(no.acoes ?? [], aqui);
      (no.filhos ?? []).forEach((f) => descer(f, aqui));
    };
    descer(menu, []);
    return [...acoes.values()];
  });
}

// Opens the action by its address in a tab of its own; false when nothing opened (a dialog said why).
export async function abrirPorEndereco(page, acao) {
  const abas = await page.locator('.abas .aba').count();
  await page.evaluate((a) => (location.hash = `#abrir=${a}`), acao);
  const aberta = await page.locator('.abas .aba').nth(abas).waitFor({ timeout: 8000 }).then(() => true, () => false);
  const dialogo = page.locator('#dialogos [role="dialog"], #dialogos [role="alertdialog"]');
  if (await dialogo.count()) {
    await page.keyboard.press('Escape');
    await dialogo.first().waitFor({ state: 'detached', timeout: 3000 }).catch(() => {});
  }
  return aberta ? abas : null;
}

export async function fecharUltimaAba(page, abas) {
  await page.locator('.abas .aba-container').last().locator('.fechar-aba').click();
  const pergunta = page.getByRole('dialog');
  // Edits not saved are dropped; a run still under way is cancelled.
  if (await pergunta.isVisible().catch(() => false)) {
    const emExecucao = (await pergunta.textContent().catch(() => '')).includes('em execução');
    await pergunta.getByRole('button', { name: emExecucao ? 'Sim' : 'Não', exact: true }).click().catch(() => {});
  }
  await page.locator('.abas .aba').nth(abas).waitFor({ state: 'detached', timeout: 5000 }).catch(() => {});
}

export function registrarTestesVarreduraTelas({ teste, verificar, url, senha }) {
  const inicio = (page) => abrirJanelaPrincipal(page, url, senha, { width: 1280, height: 800 });

  // Every maintenance screen of the menu, opened by its address: its column captions and the values of its
  // first rows read as an accountant reads them.
  teste('every registered screen shows captions and pt-BR values, no internal name, ISO date, dot decimal or bare code', async (page) => {
    await inicio(page);
    const acoes = (await acoesDoMenu(page)).filter((a) => /^act(TVorn|TNurex)DM/.test(a.nome));
    verificar(acoes.length > 20, `screens: ${acoes.length}`);
    let vistas = 0;
    const faltas = [];
    for (const acao of acoes) {
      const definicao = page.waitForResponse((r) => r.request().method() === 'GET' && /\/api\/screens\?/.test(r.url()), { timeout: 8000 }).then((r) => r.json(), () => null);
      // The descriptions of the codes the grid's pages read, as the rows' answers gave them.
      const descricoes = {};
      const aoResponder = async (r) => {
        if (r.request().method() !== 'GET' || !r.ok() || !/\/api\/screens\/[^?]+\/rows\?/.test(r.url())) return;
        const pagina = await r.json().catch(() => null);
        for (const [campo, porChave] of Object.entries(pagina?.descricoes ?? {})) Object.assign((descricoes[campo] ??= {}), porChave);
      };
      page.on('response', aoResponder);
      const abas = await abrirPorEndereco(page, acao.nome);
      if (abas === null) {
        page.off('response', aoResponder);
        continue;
      }
      const tela = page.locator('section.vista-tela:visible').last();
      if (await tela.count()) {
        vistas += 1;
        const grade = tela.locator('.grade-tela').first();
        await tela.locator('.grade-tela:not([aria-busy])').first().waitFor({ timeout: 8000 }).catch(() => {});
        const campos = ((await definicao)?.camposDefinicao ?? []).map((d) => ({ nome: d.nome, tipo: d.tipo, consulta: d.consulta }));
        if (await grade.count()) faltas.push(...faltasDaGrade(acao.nome, await lerGrade(grade), campos, camposDaSelecao(acao.verificaSelecao), descricoes));
      }
      page.off('response', aoResponder);
      await fecharUltimaAba(page, abas);
    }
    verificar(vistas > 20, `screens looked at: ${vistas} of ${acoes.length}`);
    verificar(!faltas.length, `${faltas.length} finding(s):\n${[...new Set(faltas)].join('\n')}`);
  });
}
