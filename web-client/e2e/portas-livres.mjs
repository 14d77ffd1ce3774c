// Prints N ports of 127.0.0.1 free now, for the fake services of one share of the browser tests:
// `node portas-livres.mjs SHARE N`. They come from below the range the system hands out for outgoing
// connections, since a share's connections run for minutes and one of them could take such a port before
// the fake server binds it; each share has a band of its own, so that shares started together never meet.
import { readFileSync } from 'node:fs';
import net from 'node:net';

const [parte, quantas] = process.argv.slice(2).map(Number);
const efemeras = Number(readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/)[0]);
const FAIXA = 2000;
const BANDAS = 8;
const base = Math.max(1024, Math.min(10000, efemeras - BANDAS * FAIXA)) + (parte % BANDAS) * FAIXA;

const livre = (porta) =>
  new Promise((pronto) => {
    const s = net.createServer();
    s.once('error', () => pronto(false));
    s.listen(porta, '127.0.0.1', () => s.close(() => pronto(true)));
  });

const portas = new Set();
for (let tentativa = 0; portas.size < quantas && tentativa < 1000; tentativa += 1) {
  const porta = base + Math.floor(Math.random() * FAIXA);
  if (!portas.has(porta) && (await livre(porta))) portas.add(porta);
}
if (portas.size < quantas) {
  console.error(`no ${quantas} free ports from ${base}`);
  process.exit(1);
}
console.log([...portas].join(' '));
