import { defineConfig } from "vite";

// The page lives in editor/, the images and font in assets/ (served at the page root).
// In development `/bridge` is proxied to a running volmar-serve (VOLMAR_SERVE=http://127.0.0.1:PORT).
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
    proxy: process.env.VOLMAR_SERVE ? { "/bridge": { target: process.env.VOLMAR_SERVE, changeOrigin: true } } : {},
  },
});
