// The first paint of a cold visit to the login page: each run is a fresh browser context (empty cache, no
// cookie) that loads "/" and reads the page's first-contentful-paint; the time until the login form can be
// typed into is read too. Without VORN_URL it starts `vorn serve` on a fresh database in a temporary folder and
// stops it at the end.
// Environment: VORN_URL, VORN_BIN (default build-otimizado/bin/vorn, else build/bin/vorn), VORN_CLIENTE (the
// client folder served, default web-client/dist), VORN_CHROMIUM, VORN_BENCH_RUNS (default 15).

import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const execucoes = Number(process.env.VORN_BENCH_RUNS ?? 15);

async function iniciarServidor() {
  const programa =
    process.env.VORN_BIN ?? [path.join(raiz, 'build-otimizado/bin/vorn'), path.join(raiz, 'build/bin/vorn')].find((p) => existsSync(p));
  if (!programa) throw new Error('no vorn program: build it first (scripts/build.sh) or set VORN_BIN');
  const pasta = mkdtempSync(path.join(tmpdir(), 'vorn-bench-cliente-'));
  // A bare database: the login page needs no demonstration data.
  const banco = ['--db', `sqlite:${path.join(pasta, 'vorn.db')}`];
  const init = spawnSync(programa, [...banco, 'db', 'init'], { cwd: pasta, encoding: 'utf8' });
  if (init.status !== 0) throw new Error(`vorn db init failed:\n${init.stdout}${init.stderr}`);
  const servidor = spawn(programa, [...banco, 'serve', '--port', '0', '--cliente', process.env.VORN_CLIENTE ?? path.join(raiz, 'web-client/dist')], { cwd: pasta, stdio: ['ignore', 'pipe', 'pipe'] });
  const url = await new Promise((resolve, reject) => {
    let saida = '';
    servidor.stdout.on('data', (d) => {
      saida += d;
      const achado = saida.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (achado) resolve(achado[0]);
    });
    servidor.stderr.on('data', (d) => (saida += d));
    servidor.on('exit', (codigo) => reject(new Error(`vorn serve ended (${codigo}):\n${saida}`)));
  });
  const parar = async () => {
    const fim = new Promise((r) => servidor.once('exit', r));
    servidor.kill('SIGTERM');
    await fim;
    rmSync(pasta, { recursive: true, force: true });
  };
  return { url, parar };
}

const mediana = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const servidor = process.env.VORN_URL ? { url: process.env.VORN_URL, parar: async () => {} } : await iniciarServidor();
const browser = await chromium.launch({ executablePath: process.env.VORN_CHROMIUM ?? '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--lang=pt-BR'] });
try {
  const pinturas = [];
  const prontos = [];
  let bytes = 0;
  for (let i = 0; i < execucoes; i += 1) {
    const contexto = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'pt-BR' });
    const page = await contexto.newPage();
    let recebidos = 0;
    page.on('response', async (r) => {
      const tamanho = Number((await r.allHeaders())['content-length'] ?? 0);
      recebidos += tamanho;
    });
    await page.goto(servidor.url);
    await page.getByLabel('Usuário').waitFor();
    const { pintura, pronto } = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const ler = () => {
            const fcp = performance.getEntriesByName('first-contentful-paint')[0];
            if (!fcp) return requestAnimationFrame(ler);
            resolve({ pintura: fcp.startTime, pronto: performance.now() });
          };
          ler();
        }),
    );
    // The first run also warms the server's files: it is not counted.
    if (i > 0) {
      pinturas.push(pintura);
      prontos.push(pronto);
    }
    bytes = recebidos;
    await contexto.close();
  }
  const ms = (v) => `${v.toFixed(0)} ms`;
  console.log(`cold login page, ${pinturas.length} runs at ${servidor.url}`);
  console.log(`first contentful paint: median ${ms(mediana(pinturas))}, min ${ms(Math.min(...pinturas))}, max ${ms(Math.max(...pinturas))}`);
  console.log(`login form shown: median ${ms(mediana(prontos))}, min ${ms(Math.min(...prontos))}, max ${ms(Math.max(...prontos))}`);
  console.log(`bytes received by the visit: ${bytes}`);
} finally {
  await browser.close();
  await servidor.parar();
}
