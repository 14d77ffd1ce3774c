// A process's first result row after "Executar": for a few consultations of the demonstration, each run clicks
// "Executar" on the open process and reads when the run ended on the server and when the first row of its
// result grid was painted. The run's end is heard by a status call of the bench's own, made beside the
// client's as soon as the run is started and waiting on the server for its end, so that it does not depend
// on how the client asks. Without VORN_URL it fills the demonstration in a temporary folder with `vorn demo`,
// serves it with `vorn serve --port 0` and stops it at the end.
// Environment: VORN_URL with VORN_SENHA (the admin's password), VORN_BIN (default build-otimizado/bin/vorn,
// else build/bin/vorn), VORN_MODULOS (default the program's lib/modulos), VORN_CLIENTE (the client folder
// served, default web-client/dist), VORN_CHROMIUM, VORN_BENCH_RUNS (default 9), VORN_BENCH_PROCESSOS (a
// regular expression over the names below).

import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const execucoes = Number(process.env.VORN_BENCH_RUNS ?? 9);

// The consultations measured: the menu action, the company selected and what the panel is given.
const PROCESSOS = [
  { nome: 'lancamentos', acao: 'actTVornDPConsultaLcto', empresa: 1, itens: { 'Data Inicial': '01/01/2026', 'Data Final': '31/12/2026' } },
  { nome: 'razao', acao: 'actTVornDPConsultaContaCtb', empresa: 4, itens: { 'Data Inicial': '01/01/2026', 'Data Final': '31/12/2026' } },
  { nome: 'balancete', acao: 'actTVornDPConsultaBalanceteMovimento', empresa: 4, itens: { 'Data Inicial': '01/01/2026', 'Data Final': '31/12/2026' } },
].filter((p) => new RegExp(process.env.VORN_BENCH_PROCESSOS ?? '.').test(p.nome));

function iniciar(programa, args, cwd) {
  const filho = spawn(programa, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  let saida = '';
  filho.stdout.on('data', (d) => (saida += d));
  filho.stderr.on('data', (d) => (saida += d));
  return { filho, saida: () => saida };
}

async function iniciarServidor() {
  const programa =
    process.env.VORN_BIN ?? [path.join(raiz, 'build-otimizado/bin/vorn'), path.join(raiz, 'build/bin/vorn')].find((p) => existsSync(p));
  if (!programa) throw new Error('no vorn program: build it first (scripts/build.sh) or set VORN_BIN');
  const modulos = ['--modulos', process.env.VORN_MODULOS ?? path.join(path.dirname(path.dirname(programa)), 'lib/modulos')];
  const pasta = mkdtempSync(path.join(tmpdir(), 'vorn-bench-linha-'));
  const demo = iniciar(programa, [...modulos, 'demo'], pasta);
  const codigo = await new Promise((r) => demo.filho.on('exit', r));
  if (codigo !== 0) throw new Error(`vorn demo failed:\n${demo.saida()}`);
  const senha = /[Uu]suário admin, senha ([^ (]*[^ (.,;])/.exec(demo.saida())?.[1];
  if (!senha) throw new Error(`no admin password in the demo output:\n${demo.saida()}`);
  const cliente = process.env.VORN_CLIENTE ?? path.join(raiz, 'web-client/dist');
  const servidor = iniciar(programa, [...modulos, 'serve', '--port', '0', '--cliente', cliente], pasta);
  const url = await new Promise((resolve, reject) => {
    servidor.filho.stdout.on('data', () => {
      const achado = servidor.saida().match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (achado) resolve(achado[0]);
    });
    servidor.filho.on('exit', (c) => reject(new Error(`vorn serve ended (${c}):\n${servidor.saida()}`)));
  });
  const parar = async () => {
    const fim = new Promise((r) => servidor.filho.once('exit', r));
    servidor.filho.kill('SIGTERM');
    await fim;
    rmSync(pasta, { recursive: true, force: true });
  };
  return { url, senha, parar };
}

// In the page, before the client: the time of each "Executar", of the run's end (a status call of its own
// once the run's POST answered), and of the first painted row of a result grid after it.
function marcarTempos() {
  const marcas = { executar: 0, fim: 0, linha: 0 };
  window.__marcasBench = marcas;
  const buscar = window.fetch.bind(window);
  const esperarFim = async (job) => {
    for (;;) {
      const r = await buscar(`/api/jobs/${encodeURIComponent(job)}?aguardar=1000`, { headers: { Accept: 'application/json' } });
      const resumo = await r.json();
      if (['concluido', 'falhou', 'cancelado'].includes(resumo.estado)) {
        marcas.fim = performance.now();
        return;
      }
      // A server that does not wait (an earlier commit's) is asked every 5 ms.
      await new Promise((r) => setTimeout(r, 5));
    }
  };
  window.fetch = async (...args) => {
    const resposta = await buscar(...args);
    const alvo = String(args[0]);
    if (/\/api\/processes\/[^/]+\/run$/.test(alvo) && resposta.ok)
      void resposta
        .clone()
        .json()
        .then((r) => r.job && esperarFim(r.job));
    return resposta;
  };
  // The grids of the run before: their rows are not this run's.
  let anteriores = new Set();
  document.addEventListener(
    'submit',
    () => {
      marcas.executar = performance.now();
      marcas.fim = 0;
      marcas.linha = 0;
      anteriores = new Set(document.querySelectorAll('.grade-resultado'));
    },
    true,
  );
  new MutationObserver(() => {
    if (!marcas.executar || marcas.linha) return;
    const nova = [...document.querySelectorAll('.vista-processo:not([hidden]) .grade-resultado')].find(
      (g) => !anteriores.has(g) && g.querySelector('.ag-row[row-index="0"] .ag-cell'),
    );
    if (!nova) return;
    marcas.linha = -1;
    // The frame after the row went in is the one that shows it.
    requestAnimationFrame(() => setTimeout(() => (marcas.linha = performance.now())));
  }).observe(document, { childList: true, subtree: true });
}

async function abrirProcesso(page, url, senha, p) {
  await page.goto(`${url}#abrir=${p.acao}&empresa=${p.empresa}`);
  await page.getByLabel('Usuário').fill('admin');
  await page.getByLabel('Senha').fill(senha);
  await page.getByRole('button', { name: 'Entrar' }).click();
  const vista = page.locator('section.vista-processo:not([hidden])');
  await vista.getByRole('button', { name: 'Executar' }).waitFor();
  for (const [rotulo, valor] of Object.entries(p.itens)) {
    await vista.getByLabel(rotulo, { exact: true }).fill(valor);
    await vista.getByLabel(rotulo, { exact: true }).press('Tab');
  }
  await vista.locator('form.painel-parametros:not([aria-busy])').waitFor();
  return vista;
}

// One run: "Executar" clicked, then both marks waited for; answers [run's end, first row] after the click, ms.
async function medirExecucao(page, vista) {
  await vista.getByRole('button', { name: 'Executar' }).click();
  await page.waitForFunction(() => window.__marcasBench.fim > 0 && window.__marcasBench.linha > 0, null, { timeout: 120000 });
  // The run has ended in the client too before the next one.
  await page.waitForFunction(() => !document.querySelector('.vista-processo:not([hidden]) button[type="submit"]')?.disabled);
  const m = await page.evaluate(() => ({ ...window.__marcasBench }));
  return [m.fim - m.executar, m.linha - m.executar];
}

const mediana = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (v) => `${Math.round(v)}`;

const servidor = process.env.VORN_URL ? { url: process.env.VORN_URL, senha: process.env.VORN_SENHA, parar: async () => {} } : await iniciarServidor();
const browser = await chromium.launch({
  executablePath: process.env.VORN_CHROMIUM ?? '/usr/lib/chromium/chromium-headless-shell',
  args: ['--lang=pt-BR'],
});
try {
  console.log(`client ${process.env.VORN_CLIENTE ?? 'web-client/dist'}, ${execucoes} counted runs each after one not counted`);
  console.log('process | run end after Executar, median (min-max) ms | first row after Executar, median (min-max) ms | first row after the run end, median ms');
  for (const p of PROCESSOS) {
    const contexto = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1600, height: 1000 } });
    const page = await contexto.newPage();
    await page.addInitScript(marcarTempos);
    const vista = await abrirProcesso(page, servidor.url, servidor.senha, p);
    const fins = [];
    const linhas = [];
    const atrasos = [];
    for (let i = 0; i <= execucoes; i += 1) {
      const [fim, linha] = await medirExecucao(page, vista);
      if (i === 0) continue;
      fins.push(fim);
      linhas.push(linha);
      atrasos.push(linha - fim);
    }
    const faixa = (v) => `${ms(mediana(v))} (${ms(Math.min(...v))}-${ms(Math.max(...v))})`;
    console.log(`${p.nome} | ${faixa(fins)} | ${faixa(linhas)} | ${ms(mediana(atrasos))}`);
    await contexto.close();
  }
} finally {
  await browser.close();
  await servidor.parar();
}
