// End-to-end tests of what keeps a user from acting on the wrong row or value, and of how fast the page
// loads. Each starts from a known state (the main window with no screen open, the screen opened anew), so that
// one failure does not hide the others.

import { writeFile } from 'node:fs/promises';
import path from 'node:path';

// The browser's "leave the page?" question: left (accepted) unless a test wants to stay and counts it.
const saida = { ficar: false, perguntas: 0 };
// The page's API calls under way (fetch and XHR) until their answers come (a body the page never reads, as a
// step's own fetch may leave it, never ends loading), and who waits for the last one.
const chamadasEmCurso = new Set();
const esperandoChamadas = [];
function chamadaTerminada(r) {
  chamadasEmCurso.delete(r);
  if (!chamadasEmCurso.size) for (const avisar of esperandoChamadas.splice(0)) avisar();
}
// True once no call is under way; false if some still is after `ms`.
function semChamadas(ms) {
  if (!chamadasEmCurso.size) return Promise.resolve(true);
  return new Promise((resolve) => {
    const limite = setTimeout(() => resolve(false), ms);
    esperandoChamadas.push(() => {
      clearTimeout(limite);
      resolve(true);
    });
  });
}
export function prepararPagina(page) {
  page.on('request', (r) => ['fetch', 'xhr'].includes(r.resourceType()) && chamadasEmCurso.add(r));
  page.on('response', (r) => chamadaTerminada(r.request()));
  page.on('requestfailed', chamadaTerminada);
  // A new document: the old one's calls are gone with it.
  page.on('domcontentloaded', () => [...chamadasEmCurso].forEach(chamadaTerminada));
  // A wait on the page's state is checked every 50 ms, not on every animation frame (Playwright's default),
  // which keeps the page drawing frames for as long as it waits: on a small machine that is CPU the browser
  // takes from the server it waits on. A wait that must catch a passing state still asks for 'raf'.
  const esperarFuncao = page.waitForFunction.bind(page);
  page.waitForFunction = (funcao, argumento, opcoes = {}) => esperarFuncao(funcao, argumento, { polling: 50, ...opcoes });
  // A picture of the viewport is the suite's record, checked by no step: taken through the protocol with
  // chromium's fast PNG encoding (the same pixels but the caret, files about a quarter larger), it costs
  // chromium's processes and node about half of what Playwright's screenshot does with its caret hidden, its
  // fonts' wait and its thorough compression. Any other kind of picture is still Playwright's.
  const fotografar = page.screenshot.bind(page);
  let sessao = null;
  page.screenshot = async (opcoes = {}) => {
    if (Object.keys(opcoes).some((k) => k !== 'path') || !opcoes.path?.endsWith('.png')) return fotografar(opcoes);
    sessao ??= page.context().newCDPSession(page);
    const { data } = await (await sessao).send('Page.captureScreenshot', { format: 'png', optimizeForSpeed: true });
    const imagem = Buffer.from(data, 'base64');
    await writeFile(opcoes.path, imagem);
    return imagem;
  };
  page.on('dialog', async (d) => {
    if (d.type() !== 'beforeunload') return;
    saida.perguntas += 1;
    await (saida.ficar ? d.dismiss() : d.accept());
  });
}

// The main window as a load leaves it, logged in (as the administrator on a new login), no screen open, at
// the viewport given (once no screen is left to lay out again at the new size).
export async function abrirJanelaPrincipal(page, url, senha, viewport) {
  if ((await voltarAJanelaPrincipal(page, url)) && (await semNadaPendente(page))) {
    await definirViewport(page, viewport);
    return;
  }
  await definirViewport(page, viewport);
  await page.goto(url);
  const login = page.getByLabel('Usuário');
  const menu = page.getByRole('menubar');
  await Promise.race([login.waitFor(), menu.waitFor()]);
  if (await login.isVisible()) {
    await login.fill('admin');
    await page.getByLabel('Senha').fill(senha);
    await page.getByRole('button', { name: 'Entrar' }).click();
  }
  await menu.waitFor();
}

// Once the page's calls under way have their answers (at most 5 s) and nothing they brought asks anything: what
// an earlier step left running has ended, as a load would have ended it.
async function semNadaPendente(page) {
  // A dialog an answer brings opens once the page has handled it: looked for after the page's next task.
  return (await semChamadas(5000)) && page.evaluate(() => new Promise((resolve) => setTimeout(() => resolve(!document.getElementById('dialogos').children.length))));
}

// The viewport's size, set only when it changes (the browser lays out the page again on each setting).
async function definirViewport(page, tamanho) {
  const atual = page.viewportSize();
  if (tamanho && (atual?.width !== tamanho.width || atual?.height !== tamanho.height)) await page.setViewportSize(tamanho);
}

// The main window reached without loading the page again, as the user gets there: each open tab closed
// through its button, the active one last (so that no other is drawn on the way). Only where the page is the
// app's main window with nothing open over it and its header shows the session's user and selection as the
// server has them now (what a load would show); false otherwise, or when a tab asks before it closes (the
// caller then loads the page).
async function voltarAJanelaPrincipal(page, url) {
  return page.evaluate(async (endereco) => {
    const alvo = new URL(endereco);
    if (location.origin !== alvo.origin || location.pathname !== alvo.pathname) return false;
    const dialogos = document.getElementById('dialogos');
    const soAApp = [...document.body.children].every((e) => e.id === 'app' || e === dialogos || e.tagName === 'SCRIPT');
    if (!soAApp || dialogos.children.length || !document.querySelector('[role="menubar"]')) return false;
    if (document.querySelector('.area-menu[aria-busy], .lista-menu')) return false;
    const resposta = await fetch('/api/session', { headers: { Accept: 'application/json' } });
    if (!resposta.ok) return false;
    const { usuario, selecao, empresas } = await resposta.json();
    const data = (iso) => (iso ? iso.split('-').reverse().join('/') : '');
    const empresa = empresas.find((e) => e.codigo === selecao.empresa);
    const resumo = [
      empresa ? `Empresa: ${empresa.codigo} - ${empresa.nome}` : 'Nenhuma empresa selecionada',
      selecao.estab ? `Estab.: ${selecao.estab}` : '',
      `Período: ${data(selecao.inicio)} a ${data(selecao.fim)}`,
    ]
      .filter(Boolean)
      .join(' · ');
    if (document.getElementById('resumo-selecao')?.textContent !== resumo) return false;
    if (document.querySelector('.cabecalho .usuario')?.textContent !== usuario.nome) return false;
    // Resolves once the tab is gone (true) or a question opened instead (false); false after 10 s.
    const fechada = (aba) =>
      new Promise((resolve) => {
        const desfecho = () => (!aba.isConnected ? true : dialogos.children.length ? false : null);
        const observador = new MutationObserver(() => desfecho() !== null && terminar(desfecho()));
        const limite = setTimeout(() => terminar(false), 10000);
        const terminar = (valor) => {
          observador.disconnect();
          clearTimeout(limite);
          resolve(valor);
        };
        observador.observe(document.body, { childList: true, subtree: true });
        if (desfecho() !== null) terminar(desfecho());
      });
    const botoes = [...document.querySelectorAll('.abas .aba-container')];
    const ativa = botoes.find((c) => c.querySelector('.aba[aria-selected="true"]'));
    for (const container of [...botoes.filter((c) => c !== ativa), ...(ativa ? [ativa] : [])]) {
      container.querySelector('.fechar-aba').click();
      if (!(await fechada(container))) return false;
    }
    if (!document.querySelector('.area-trabalho > .vazio-trabalho')) return false;
    document.querySelector('.area-menu [role="menuitem"]')?.focus();
    return true;
  }, url);
}

// The header's selection dialog, choosing a company and keeping the period; the main window reads its menu
// again after it. Gives the year of the selected period.
export async function selecionarEmpresa(page, empresa) {
  await page.getByRole('button', { name: 'Alterar seleção…' }).click();
  const dialogo = page.getByRole('dialog');
  await dialogo.locator('#sel-empresa').selectOption(String(empresa));
  await page.evaluate(() => document.querySelector('[role="menubar"]').setAttribute('data-antigo', ''));
  await dialogo.getByRole('button', { name: 'OK' }).click();
  await page.locator('[role="menubar"]:not([data-antigo])').waitFor();
  const resumo = page.locator('#resumo-selecao', { hasText: `Empresa: ${empresa} - ` });
  await resumo.waitFor();
  return Number(/Período: \d\d\/\d\d\/(\d{4})/.exec(await resumo.textContent())?.[1]);
}

// Searches a lookup dialog for a text and waits for that search's answer: the rows shown before it (the first
// page, sent as the dialog opens) are replaced when it comes, so a row taken earlier may be another by then.
// A panel's period: the start and end dates typed and left by Tab, as a user fills them.
export async function preencherPeriodo(vista, inicio, fim) {
  for (const [rotulo, data] of [
    ['Data Inicial', inicio],
    ['Data Final', fim],
  ]) {
    await vista.getByLabel(rotulo, { exact: true }).fill(data);
    await vista.getByLabel(rotulo, { exact: true }).press('Tab');
  }
}

export async function pesquisarNaConsulta(dialogo, texto) {
  const campo = dialogo.getByLabel('Texto a pesquisar');
  await campo.fill(texto);
  await campo.press('Enter');
  await dialogo.locator('.aviso-consulta').filter({ hasText: 'Pesquisando' }).waitFor({ state: 'detached' });
}

// The main window reads its menu again after a save or a run that changed what it shows, and the new bar
// closes a menu open on the old one: a walk through the menu starts once no such read is under way.
export const menuLido = (page) => page.locator('.area-menu:not([aria-busy])').waitFor({ state: 'attached' });

// Opens a menu entry through the top menu and the nested categories named, as a user does. The main window may
// read its menu again while it is open, which closes it: the walk then starts over.
export async function abrirPeloCaminhoDoMenu(page, topo, categorias, acao) {
  for (let tentativa = 0; ; tentativa += 1) {
    const ultima = tentativa === 3;
    const espera = ultima ? {} : { timeout: 5000 };
    try {
      await menuLido(page);
      if (await page.locator('.lista-menu.nivel-0').count()) {
        await page.keyboard.press('Escape');
        await page.locator('.lista-menu.nivel-0').waitFor({ state: 'detached', ...espera });
      }
      await page.getByRole('menubar').getByRole('menuitem', { name: topo, exact: true }).click(espera);
      let lista = page.locator('.lista-menu.nivel-0');
      for (const [i, categoria] of categorias.entries()) {
        // A category, not an entry of the same caption.
        await lista.locator(':scope > li > .item-menu[aria-haspopup="true"]', { has: page.locator('.caption-item', { hasText: new RegExp(`^${categoria}$`) }) }).first().hover(espera);
        lista = page.locator(`.lista-menu.nivel-${i + 1}`);
        await lista.waitFor(espera);
      }
      await lista.locator(`:scope > li > .item-menu[data-acao="${acao}"]`).click(espera);
      return;
    } catch (e) {
      if (ultima) throw e;
    }
  }
}

// Opens a wizard from the menu and answers its section and its steps' captions, read once the first step is
// shown (the list is drawn with the step's view, not before).
export async function abrirAssistentePeloMenu(page, topo, categorias, acao) {
  await abrirPeloCaminhoDoMenu(page, topo, categorias, acao);
  const assistente = page.locator('section.vista-assistente').last();
  await assistente.locator('.passos-assistente li[aria-current="step"]').waitFor({ timeout: 60000 });
  const passos = (await assistente.locator('.passos-assistente li').allTextContents()).map((c) => c.trim());
  return { assistente, passos };
}

// Runs a step after which the main window reads its menu again (a save, a change of a screen's state), and
// waits for the new menu bar.
export async function comMenuRelido(page, passo) {
  await page.evaluate(() => document.querySelector('[role="menubar"]').setAttribute('data-antigo', ''));
  await passo();
  await page.locator('[role="menubar"]:not([data-antigo])').waitFor();
}

// Opens a menu entry with the keyboard (no hover: a pointer passing over a sibling closes the open submenu).
// A step of `caminho` is a category's caption or, for actions hung under an action, that action's name
// ("act..."); where two entries of a level share the caption ("00 X" and "01 X" make two), each is tried
// until the path goes on.
export async function abrirPeloTeclado(page, topo, caminho, acao) {
  const raiz = page.locator('.lista-menu.nivel-0');
  const entradas = (lista, passo) =>
    passo.startsWith('act')
      ? lista.locator(`:scope > li > .item-menu[data-acao="${passo}"]`)
      : lista.locator(':scope > li > .item-menu', { has: page.locator(':scope > .caption-item', { hasText: new RegExp(`^${passo}$`) }) });
  const descer = async (lista, passos) => {
    if (!passos.length) {
      const alvo = entradas(lista, acao);
      if (!(await alvo.count())) return false;
      await alvo.first().focus();
      await alvo.first().press('Enter');
      return true;
    }
    const candidatas = entradas(lista, passos[0]);
    for (let i = 0; i < (await candidatas.count()); i += 1) {
      const entrada = candidatas.nth(i);
      await entrada.focus();
      await entrada.press('ArrowRight');
      const sub = entrada.locator('xpath=following-sibling::ul');
      await sub.waitFor({ timeout: 5000 });
      if (await descer(sub, passos.slice(1))) return true;
    }
    return false;
  };
  // The main window may read its menu again (after a save or a selection) while it is open, which closes it:
  // the walk then starts over on the new menu.
  for (let tentativa = 0; tentativa < 3; tentativa += 1) {
    await menuLido(page);
    if (await raiz.count()) {
      await page.keyboard.press('Escape');
      await raiz.waitFor({ state: 'detached' });
    }
    await page.getByRole('menubar').getByRole('menuitem', { name: topo, exact: true }).click();
    if (await raiz.waitFor({ timeout: 5000 }).then(() => descer(raiz, caminho)).catch(() => false)) return;
  }
  throw new Error(`menu ${topo} > ${caminho.join(' > ')} has no ${acao}`);
}

export function registrarTestesSeguranca({ teste, verificar, url, senha, fotos, abrirPeloMenu }) {
  const colecao = new Intl.Collator('pt-BR', { sensitivity: 'base' });

  const inicio = (page) => abrirJanelaPrincipal(page, url, senha);

  async function abrirPessoas(page) {
    await inicio(page);
    await abrirPeloMenu(page, 'Cadastros', 'Pessoas', 'actTNurexDMPessoa');
    const tela = page.locator('section.vista-tela[data-classe="TNurexDMPessoa"]');
    await tela.locator('.grade-tela .ag-row[row-index="0"]').waitFor();
    return tela;
  }

  const linhasGrade = (tela) => tela.locator(':scope > .corpo-tela > .grade-tela .ag-row[row-index]');
  const celulas = (tela, campo) =>
    tela.locator(`:scope > .corpo-tela > .grade-tela .ag-row[row-index] [col-id="${campo}"]`);

  // The rows the grid shows after its next read, in order.
  async function nomesNaGrade(page, tela) {
    // The grid draws a row's cells in frames after the row: the names are read once every row shows its own.
    await page.waitForFunction(
      () =>
        !document.querySelector('.grade-tela[aria-busy="true"]') &&
        [...document.querySelectorAll('section[data-classe="TNurexDMPessoa"] > .corpo-tela > .grade-tela .ag-row[row-index]')].every((l) =>
          l.querySelector('[col-id="NOMEPESSOA"]')?.textContent.trim(),
        ),
    );
    const linhas = await linhasGrade(tela).evaluateAll((ls) =>
      ls
        .map((l) => ({ i: Number(l.getAttribute('row-index')), nome: l.querySelector('[col-id="NOMEPESSOA"]')?.textContent ?? '' }))
        .sort((a, b) => a.i - b.i)
        .map((l) => l.nome),
    );
    return linhas;
  }

  // The form's row is the grid's selected row, and the grid shows it.
  // A click on a row, then the form showing that row: waiting only for the form to match the selection could
  // take the row selected before the click, when the click is handled late on a loaded machine.
  async function escolherLinha(page, tela, n) {
    const linha = linhasGrade(tela).nth(n);
    const nome = await linha.locator('[col-id="NOMEPESSOA"]').textContent();
    await linha.click();
    await page.waitForFunction(
      (o) => document.querySelector('section[data-classe="TNurexDMPessoa"] [data-campo="NOMEPESSOA"] input')?.value === o,
      nome,
    );
    return formSegueGrade(page, tela);
  }

  async function formSegueGrade(page, tela) {
    await page.waitForFunction(() => {
      const sel = document.querySelector('section[data-classe="TNurexDMPessoa"] .ag-row-selected [col-id="NOMEPESSOA"]');
      const form = document.querySelector('section[data-classe="TNurexDMPessoa"] [data-campo="NOMEPESSOA"] input');
      return sel && form && !document.querySelector('.grade-tela[aria-busy="true"]') && sel.textContent === form.value;
    });
    return tela.locator('[data-campo="NOMEPESSOA"] input').inputValue();
  }

  teste('page load: a reload of the main window, with the files the server keeps compressed', async (page) => {
    await inicio(page);
    const respostas = [];
    const guardar = (r) => respostas.push(r);
    page.on('response', guardar);
    const tempos = [];
    for (let i = 0; i < 3; i += 1) {
      const t0 = Date.now();
      await page.reload();
      await page.getByRole('menubar').waitFor();
      tempos.push(Date.now() - t0);
    }
    page.off('response', guardar);
    console.log(`     page load (reload to the menu bar): ${tempos.join(' ms, ')} ms`);
    const script = respostas.find((r) => /\/assets\/.*\.js$/.test(r.url()));
    verificar(script, 'the script was asked for');
    const cabecalhos = await script.allHeaders();
    verificar(/immutable/.test(cabecalhos['cache-control'] ?? ''), `hashed asset cache: ${cabecalhos['cache-control']}`);
    verificar(['br', 'gzip'].includes(cabecalhos['content-encoding']), `asset encoding: ${cabecalhos['content-encoding']}`);
    const indice = respostas.find((r) => r.url() === url || r.url().endsWith('/index.html'));
    verificar(indice && (await indice.allHeaders())['cache-control'] === 'no-store', 'index.html is not kept');
    // The page loaded under its policy (a refused inline script would have failed the test as a page error).
    const politica = (await indice.allHeaders())['content-security-policy'] ?? '';
    verificar(/script-src 'self';/.test(politica) && /frame-ancestors 'none'/.test(politica), `policy: ${politica}`);
    verificar((await indice.allHeaders())['x-frame-options'] === 'DENY', 'index.html is never framed');
  });

  teste('sorting honours the direction and orders names as pt-BR readers do', async (page) => {
    const tela = await abrirPessoas(page);
    const cabecalho = tela.locator(':scope > .corpo-tela > .grade-tela .ag-header-cell[col-id="NOMEPESSOA"] .ag-header-cell-label');
    const ordenado = (nomes, sentido) => nomes.every((n, i) => i === 0 || sentido * colecao.compare(nomes[i - 1], n) <= 0);
    await cabecalho.click();
    await tela.locator('.ag-header-cell[col-id="NOMEPESSOA"][aria-sort="ascending"]').waitFor();
    const asc = await nomesNaGrade(page, tela);
    verificar(asc.length > 5 && ordenado(asc, 1), `ascending: ${asc.join(' | ')}`);
    await cabecalho.click();
    await tela.locator('.ag-header-cell[col-id="NOMEPESSOA"][aria-sort="descending"]').waitFor();
    const desc = await nomesNaGrade(page, tela);
    verificar(desc.length > 5 && ordenado(desc, -1), `descending: ${desc.join(' | ')}`);
    verificar(colecao.compare(desc[0], asc[0]) > 0, `the other end first: ${desc[0]} / ${asc[0]}`);
    await page.screenshot({ path: path.join(fotos, 'ordem-decrescente.png') });
    // The same screen on a wide window.
    const tamanho = page.viewportSize();
    await page.setViewportSize({ width: 1920, height: 1080 });
    await page.screenshot({ path: path.join(fotos, 'ordem-decrescente-1920.png') });
    await page.setViewportSize(tamanho);
  });

  teste('the current row follows the grid after a filter, a sort and a refresh', async (page) => {
    const tela = await abrirPessoas(page);
    const escolhida = await escolherLinha(page, tela, 2);
    // A filter that leaves the chosen row out: the form shows a row the grid shows, never the old one.
    const filtro = tela.locator('.ag-floating-filter[col-id="NOMEPESSOA"] input');
    const outra = (await nomesNaGrade(page, tela)).find((n) => n !== escolhida && n.length > 3);
    await filtro.fill(outra);
    await page.waitForFunction((o) => {
      const ls = [...document.querySelectorAll('section[data-classe="TNurexDMPessoa"] .ag-row[row-index] [col-id="NOMEPESSOA"]')];
      return ls.length > 0 && ls.every((l) => l.textContent.includes(o));
    }, outra);
    const aposFiltro = await formSegueGrade(page, tela);
    verificar(aposFiltro !== escolhida && aposFiltro.includes(outra), `after the filter: ${aposFiltro}`);
    // A filter no row matches: no current row, nothing to edit or delete.
    await filtro.fill('nenhuma pessoa tem este nome');
    await page.waitForFunction(() => document.querySelector('section[data-classe="TNurexDMPessoa"] .contagem-tela')?.textContent === '0 registro(s)');
    await page.waitForFunction(() => document.querySelector('section[data-classe="TNurexDMPessoa"] [data-campo="NOMEPESSOA"] input')?.value === '');
    verificar(await tela.getByRole('button', { name: 'Excluir', exact: true }).isDisabled(), 'nothing to delete');
    verificar(await tela.getByRole('button', { name: 'Alterar', exact: true }).isDisabled(), 'nothing to edit');
    await filtro.fill('');
    await formSegueGrade(page, tela);
    // A sort: the current row is the grid's first.
    await tela.locator(':scope > .corpo-tela > .grade-tela .ag-header-cell[col-id="NOMEPESSOA"] .ag-header-cell-label').click();
    await tela.locator('.ag-header-cell[col-id="NOMEPESSOA"][aria-sort="ascending"]').waitFor();
    const primeira = (await nomesNaGrade(page, tela))[0];
    verificar((await formSegueGrade(page, tela)) === primeira, `after the sort: the first row ${primeira}`);
    // A refresh keeps the chosen row when the grid still shows it.
    const quarta = await escolherLinha(page, tela, 3);
    await tela.getByRole('button', { name: 'Atualizar', exact: true }).click();
    verificar((await formSegueGrade(page, tela)) === quarta, `after the refresh: ${quarta}`);
  });

  teste('the delete question names the record', async (page) => {
    const tela = await abrirPessoas(page);
    const nome = await escolherLinha(page, tela, 1);
    const codigo = await tela.locator('[data-campo="CODIGOPESSOA"] input').inputValue();
    await tela.getByRole('button', { name: 'Excluir', exact: true }).click();
    const dialogo = page.getByRole('dialog');
    const texto = await dialogo.locator('.corpo-dialogo').textContent();
    verificar(texto.includes(codigo) && texto.includes(nome), `question: ${texto} (${codigo} - ${nome})`);
    await page.screenshot({ path: path.join(fotos, 'exclusao-nomeia-registro.png') });
    await dialogo.getByRole('button', { name: 'Não' }).click();
    await dialogo.waitFor({ state: 'detached' });
    verificar((await formSegueGrade(page, tela)) === nome, 'the row is still there');
  });

  teste('keys are read-only in edit; a save with no change says so', async (page) => {
    const tela = await abrirPessoas(page);
    await linhasGrade(tela).nth(0).click();
    await formSegueGrade(page, tela);
    await tela.getByRole('button', { name: 'Alterar', exact: true }).click();
    await page.waitForFunction(() => !document.querySelector('[data-campo="NOMEPESSOA"] input')?.disabled);
    verificar(await tela.locator('[data-campo="CODIGOPESSOA"] input').isDisabled(), 'the key is read-only');
    await tela.getByRole('button', { name: 'Gravar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Nada a gravar' }).waitFor();
    verificar(await tela.getByRole('button', { name: 'Alterar', exact: true }).isEnabled(), 'the edit ended');
  });

  teste('leaving with unsaved changes asks first', async (page) => {
    const tela = await abrirPessoas(page);
    await linhasGrade(tela).nth(0).click();
    const nome = await formSegueGrade(page, tela);
    await tela.getByRole('button', { name: 'Alterar', exact: true }).click();
    const campo = tela.locator('[data-campo="NOMEPESSOA"] input');
    await page.waitForFunction(() => !document.querySelector('[data-campo="NOMEPESSOA"] input')?.disabled);
    await campo.fill(`${nome} alterado`);
    await campo.press('Tab');
    // Reloading: the browser asks; staying keeps the edit. The page's own reload returns once the question is
    // answered (staying cancels it), where the browser's reload would wait for a navigation that never comes.
    Object.assign(saida, { ficar: true, perguntas: 0 });
    try {
      await page.evaluate(() => window.location.reload());
    } finally {
      saida.ficar = false;
    }
    verificar(saida.perguntas === 1, `the browser asked ${saida.perguntas} time(s)`);
    verificar((await campo.inputValue()) === `${nome} alterado`, 'the edit is still there');
    // Closing the screen's tab asks too; refusing keeps it open.
    await page.locator('.aba-container', { hasText: 'Pessoas' }).locator('button').last().click();
    const dialogo = page.getByRole('dialog');
    await dialogo.getByText('Descartar as alterações').waitFor();
    await dialogo.getByRole('button', { name: /Não|Cancelar/ }).first().click();
    await dialogo.waitFor({ state: 'detached' });
    verificar(await tela.isVisible(), 'the screen stays open');
    await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
    await tela.locator('.aviso-tela', { hasText: 'Edição cancelada' }).waitFor();
  });
}

// Money typing on any screen with a field of two decimals: every way of writing 1.500,50 reads the same,
// anything else is refused on the field.
export function registrarTesteValores({ teste, verificar, fotos, abrirTelaComValor }) {
  teste('money fields read 1500.50, 1.500,50 and 1500,50 alike and refuse the rest', async (page) => {
    const { tela, campo } = await abrirTelaComValor(page);
    const entrada = tela.locator(`[data-campo="${campo}"] input`);
    const erro = tela.locator(`[data-campo="${campo}"] .erro-campo`);
    for (const digitado of ['1500.50', '1.500,50', '1500,50']) {
      await entrada.fill(digitado);
      await entrada.press('Tab');
      await page.waitForFunction((c) => document.querySelector(`[data-campo="${c}"] input`)?.value === '1.500,50', campo);
      verificar((await erro.textContent()) === '', `no error for ${digitado}`);
    }
    const recusas = [
      ['12,345', 'casa'],
      ['1500.505', 'casa'],
      ['1,500.50', 'número válido'],
      ['abc', 'número válido'],
      ['1.50.0', 'número válido'],
    ];
    for (const [digitado, motivo] of recusas) {
      await entrada.fill(digitado);
      await entrada.press('Tab');
      await erro.filter({ hasText: motivo }).waitFor();
      verificar((await entrada.getAttribute('aria-invalid')) === 'true', `${digitado} is marked invalid`);
    }
    await page.screenshot({ path: path.join(fotos, 'valor-recusado.png') });
    const tamanho = page.viewportSize();
    await page.setViewportSize({ width: 1920, height: 1080 });
    await page.screenshot({ path: path.join(fotos, 'valor-recusado-1920.png') });
    await page.setViewportSize(tamanho);
    await tela.getByRole('button', { name: 'Cancelar', exact: true }).click();
  });
}
