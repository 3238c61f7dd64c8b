// Bundles one TypeScript entry into a throw-away folder with a page that loads it.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { build } from 'vite';

const RACINE_PROJET = resolve(import.meta.dirname, '..', '..');

export interface Paquet {
  dossier: string;
  nettoyer(): Promise<void>;
}

/** Builds `entree` (a path from the project root) into `entree.js` beside an `index.html`. */
export async function empaqueter(entree: string, titre = 'essai'): Promise<Paquet> {
  const dossier = await mkdtemp(join(tmpdir(), 'velkor-paquet-'));
  try {
    await build({
      configFile: false,
      root: RACINE_PROJET,
      logLevel: 'warn',
      publicDir: false,
      build: {
        outDir: dossier,
        emptyOutDir: false,
        target: 'es2022',
        minify: false,
        sourcemap: false,
        rolldownOptions: {
          input: resolve(RACINE_PROJET, entree),
          output: { entryFileNames: 'entree.js', format: 'es' },
        },
      },
    });
    await writeFile(
      join(dossier, 'index.html'),
      `<!doctype html><html lang="fr"><head><meta charset="utf-8"><link rel="icon" href="data:,"><title>${titre}</title></head>` +
        `<body><script type="module" src="/entree.js"></script></body></html>`,
    );
  } catch (erreur) {
    await rm(dossier, { recursive: true, force: true });
    throw erreur;
  }
  return { dossier, nettoyer: () => rm(dossier, { recursive: true, force: true }) };
}
