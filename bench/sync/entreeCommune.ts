// What the browser-side entries of the sync benchmarks share: a fresh database, records to fill it
// with, and timing.
import { MODULES } from '../../ui/catalogue';
import { nouvelUuid, ouvrirBase, type Base, type Enregistrement } from '../../ui/store';

/** The database `nom`, deleted first if it was there. */
export function baseNeuve(nom: string): Promise<Base> {
  return new Promise((ok, ko) => {
    const r = indexedDB.deleteDatabase(nom);
    r.onsuccess = () => ouvrirBase({ nom }).then(ok, ko);
    r.onerror = () => ko(r.error);
  });
}

/** Records of a module, its examples repeated with their own numbers. */
export function fiches(module: (typeof MODULES)[number], nombre: number): Enregistrement[] {
  const maintenant = new Date().toISOString();
  return Array.from({ length: nombre }, (_, i) => ({
    ...module.exemples[i % module.exemples.length],
    id: nouvelUuid(),
    op_uuid: nouvelUuid(),
    version_enregistrement: 1 + (i % 4),
    cree_le: maintenant,
    modifie_le: maintenant,
    est_exemple: false,
    est_formation: false,
    observations: `Fiche ${i} — grille de fenêtre 120×100 cm, peinture antirouille, pose à Bacongo`,
  }));
}

/** How long `travail` took (ms), with its result. */
export async function chrono<T>(travail: () => Promise<T> | T): Promise<[number, T]> {
  const debut = performance.now();
  const r = await travail();
  return [performance.now() - debut, r];
}
