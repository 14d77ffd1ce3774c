import { defineConfig } from 'vite';

// The server serves dist/ at "/" and the API under /api/; `npm run dev` proxies the API to a running server.
export default defineConfig({
  base: '/',
  build: { outDir: 'dist', emptyOutDir: true, chunkSizeWarningLimit: 2000 },
  server: { proxy: { '/api': process.env.VORN_URL ?? 'http://127.0.0.1:8080' } },
});
