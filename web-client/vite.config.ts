import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { defineConfig, type Plugin } from 'vite';

// The server never compresses per request: the text files get their .br and .gz beside them here, once.
function precomprimir(): Plugin {
  let saida = '';
  const arquivos = (pasta: string): string[] =>
    readdirSync(pasta, { withFileTypes: true }).flatMap((e) => (e.isDirectory() ? arquivos(path.join(pasta, e.name)) : [path.join(pasta, e.name)]));
  return {
    name: 'vorn-precomprimir',
    apply: 'build',
    configResolved(config) {
      saida = path.resolve(config.root, config.build.outDir);
    },
    closeBundle() {
      for (const arquivo of arquivos(saida).filter((a) => /\.(html|js|css|svg|json)$/.test(a))) {
        const dados = readFileSync(arquivo);
        const br = brotliCompressSync(dados, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: dados.length } });
        const gz = gzipSync(dados, { level: 9 });
        if (br.length < dados.length) writeFileSync(`${arquivo}.br`, br);
        if (gz.length < dados.length) writeFileSync(`${arquivo}.gz`, gz);
      }
    },
  };
}

// The server serves dist/ at "/" and the API under /api/; `npm run dev` proxies the API to a running server.
// Assets carry their content's hash in the name, so the server lets browsers keep them. The login and the
// main window load first; the views of screens and processes come on demand (src/views/vistasSobDemanda.ts),
// the grid library in a chunk of its own, which stays cached when only our code changes.
export default defineConfig({
  base: '/',
  plugins: [precomprimir()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    chunkSizeWarningLimit: 2000,
    rollupOptions: { output: { manualChunks: { grade: ['ag-grid-community', '@ag-grid-community/locale'] } } },
  },
  server: { proxy: { '/api': process.env.VORN_URL ?? 'http://127.0.0.1:8080' } },
});
