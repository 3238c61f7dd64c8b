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

/**
 * Puts the style sheet into the page itself: the desktop window then draws its first screen after
 * two requests (page, script) instead of three, and a phone asks for one file less.
 */
function styleSheetInPage(): Plugin {
  return {
    name: 'velkor-style-sheet-in-page',
    enforce: 'post',
    generateBundle(_, bundle) {
      const page = bundle['index.html'];
      if (!page || page.type !== 'asset') return;
      let html = String(page.source);
      for (const [fileName, file] of Object.entries(bundle)) {
        if (file.type !== 'asset' || !fileName.endsWith('.css')) continue;
        const link = new RegExp(`<link rel="stylesheet"[^>]*href="/${fileName.replace(/[.]/g, '[.]')}"[^>]*>`);
        if (!link.test(html)) continue;
        // A sheet holding "</style" would end the element early: it stays a file of its own.
        if (String(file.source).toLowerCase().includes('</style')) continue;
        // The sheet's hashed name stays on the element: a phone's cached page compares it with the
        // main device's page to notice a new build (ui/collab/client/versionPage.ts).
        html = html.replace(link, () => `<style data-feuille="/${fileName}">${String(file.source)}</style>`);
        delete bundle[fileName];
      }
      page.source = html;
    },
  };
}

export default defineConfig({
  root: ASSETS,
  base: '/',
  publicDir: false,
  plugins: [staticAssets(), styleSheetInPage()],
  build: {
    outDir: join(import.meta.dirname, 'dist'),
    emptyOutDir: true,
    assetsDir: 'assets',
    target: 'es2020',
    chunkSizeWarningLimit: 4096,
    // One style sheet, inside the page (styleSheetInPage): screens fetched later bring no sheet of
    // their own (no extra round trip, no moment without their styles).
    cssCodeSplit: false,
    // Class fields lowered to plain assignments (no class of ours has a field over an inherited
    // setter, where the two differ): the lowering's helper then stays out of a shared chunk that the
    // first script would have to import, a request made only once that script has been parsed.
    rolldownOptions: { transform: { assumptions: { setPublicClassFields: true } } },
  },
  test: {
    root: import.meta.dirname,
    include: ['ui/**/*.test.ts', 'ui/**/*.test.tsx'],
    environment: 'node',
    passWithNoTests: true,
  },
});
