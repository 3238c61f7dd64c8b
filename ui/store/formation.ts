// Learners' progress entries of the `formation` store: read all, replace one. They stay on this
// device (no journal entry, not part of backups, sync packages or the collaboration snapshot).
import { ErreurMagasin, STORE_FORMATION, dansTransaction, type Base } from './base';

export async function lireProgressions(base: Base): Promise<unknown[]> {
  return base.getAll(STORE_FORMATION);
}

/** Writes an entry whole, in place of the one with the same `id`. */
export async function ecrireProgression(base: Base, entree: { id: string }): Promise<void> {
  if (typeof entree?.id !== 'string' || entree.id === '') {
    throw new ErreurMagasin('Progression non enregistrée : identifiant manquant.');
  }
  await dansTransaction(base, [STORE_FORMATION], async (tx) => {
    await tx.objectStore(STORE_FORMATION).put(entree);
  });
}
