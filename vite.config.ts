import { defineConfig } from "vite";

// The page lives in editor/, the images and font in assets/ (served at the page root).
// Development: VOLMAR_SERVE holds the address a running volmar-serve printed
// (http://127.0.0.1:PORT/#token=...); `/bridge` is proxied to it with that launch's token and
// with the server's own Origin, so the page served here passes its checks.
const serve = process.env.VOLMAR_SERVE ? new URL(process.env.VOLMAR_SERVE) : undefined;
const serveToken = serve ? (new URLSearchParams(serve.hash.slice(1)).get("token") ?? "") : "";

export default defineConfig({
  root: "editor",
  publicDir: "../assets",
  build: {
    outDir: "../build/web",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
  server: {
    proxy: serve
      ? {
          "/bridge": {
            target: serve.origin,
            changeOrigin: true,
            headers: { Origin: serve.origin, "X-Volmar-Token": serveToken },
          },
        }
      : {},
  },
});
