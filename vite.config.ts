import { defineConfig, type Plugin } from 'vite';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';

const ASSETS = join(import.meta.dirname, 'assets');
// Files served as they are, at the same path in the build (icons, images, favicons).
const STATIC_ENTRIES = ['icones', 'medias', 'favicon.svg', 'icon-256.png', 'icon-512.png'];

function listFiles(path: string): string[] {
  if (!statSync(path, { throwIfNoEntry: false })) return [];
  if (statSync(path).isFile()) return [path];
  return readdirSync(path).flatMap((name) => listFiles(join(path, name)));
}

/** Copies the static entries of `assets/` into the build without hashing their names. */
function staticAssets(): Plugin {
  return {
    name: 'velkor-static-assets',
    generateBundle() {
      for (const entry of STATIC_ENTRIES) {
        for (const file of listFiles(join(ASSETS, entry))) {
          this.emitFile({ type: 'asset', fileName: relative(ASSETS, file), source: readFileSync(file) });
        }
      }
    },
  };
}

export default defineConfig({
  root: ASSETS,
  base: '/',
  publicDir: false,
  plugins: [staticAssets()],
  build: {
    outDir: join(import.meta.dirname, 'dist'),
    emptyOutDir: true,
    assetsDir: 'assets',
    target: 'es2020',
    chunkSizeWarningLimit: 4096,
    // One style sheet, asked for with the page: screens fetched later bring no sheet of their own
    // (no extra round trip, no moment without their styles).
    cssCodeSplit: false,
  },
  test: {
    root: import.meta.dirname,
    include: ['ui/**/*.test.ts', 'ui/**/*.test.tsx'],
    environment: 'node',
    passWithNoTests: true,
  },
});
