// The digests of one login (PIN and password, and at first access the new ones) computed side by
// side, each in a worker of its own: on a phone's plain-HTTP page they run without Web Crypto, and a
// phone has several cores. Where a worker cannot run, the digest is computed on the page.
import { hacherSecret } from '../../commun/secret';

export type Demande = readonly [secret: string, sel: string];

function dansUnWorker(secret: string, sel: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./hachageWorker.ts', import.meta.url), { type: 'module' });
    const finir = () => worker.terminate();
    worker.onmessage = (e: MessageEvent<{ empreinte?: string; erreur?: string }>) => {
      finir();
      if (typeof e.data.empreinte === 'string') resolve(e.data.empreinte);
      else reject(new Error(e.data.erreur ?? "Calcul d'empreinte impossible."));
    };
    worker.onerror = (e) => {
      finir();
      e.preventDefault();
      reject(new Error('worker'));
    };
    worker.postMessage({ secret, sel });
  });
}

/** `hacherSecret` of every demand, in order. */
export function hacherEnParallele(demandes: readonly Demande[]): Promise<string[]> {
  return Promise.all(
    demandes.map(async ([secret, sel]) => {
      if (typeof Worker !== 'function') return hacherSecret(secret, sel);
      try {
        return await dansUnWorker(secret, sel);
      } catch {
        // A worker that does not start (or breaks) must not stop the login.
        return hacherSecret(secret, sel);
      }
    }),
  );
}
