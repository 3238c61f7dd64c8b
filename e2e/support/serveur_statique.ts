// A tiny static HTTP server on 127.0.0.1 (a secure context for the browser, so Web Crypto works).
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, resolve, sep } from 'node:path';

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.map': 'application/json',
};

export interface ServeurStatique {
  /** Base address, ending with "/". */
  url: string;
  fermer(): Promise<void>;
}

/** Serves `dossier` (index.html for "/"); paths leaving the folder are refused. */
export async function servir_dossier(dossier: string): Promise<ServeurStatique> {
  const racine = resolve(dossier);
  const serveur: Server = createServer(async (requete, reponse) => {
    try {
      let chemin = decodeURIComponent(new URL(requete.url ?? '/', 'http://localhost').pathname);
      if (chemin.endsWith('/')) chemin += 'index.html';
      const fichier = resolve(join(racine, chemin));
      if (!fichier.startsWith(racine + sep) || !(await stat(fichier)).isFile()) throw new Error('absent');
      reponse.writeHead(200, {
        'Content-Type': TYPES[extname(fichier)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      createReadStream(fichier).pipe(reponse);
    } catch {
      reponse.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('introuvable');
    }
  });
  await new Promise<void>((ok, ko) => serveur.once('error', ko).listen(0, '127.0.0.1', ok));
  const { port } = serveur.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}/`,
    fermer: () => new Promise((ok) => serveur.close(() => ok())),
  };
}
