// Replacement of the module tables (and the organisation identity) from a decrypted backup.
import { MODULES } from '../catalogue';
import { ErreurMagasin, STORE_JOURNAL, STORE_PARAMETRES, dans_transaction, type Base } from './base';
import { est_objet, exiger_enregistrements, type Enregistrement } from './enregistrements';
import { journaliser_dans } from './journal';

/** Settings key of the organisation identity. */
export const CLE_STRUCTURE = 'structure';

export interface ResultatRestauration {
  tables: number;
  lignes: number;
  /** The organisation identity found in the backup, or null. */
  structure: Record<string, unknown> | null;
}

/**
 * Replaces every module table the backup holds as a list, stores its organisation identity, and
 * audits the restore. Everything is checked before anything is emptied, and the whole replacement
 * is one transaction: a bad backup leaves the local data as it was. Accounts, journal entries,
 * training progress, tombstones and tables absent from the backup are left alone.
 */
export async function restaurer_tables_modules(
  base: Base,
  contenu: Record<string, unknown>,
  utilisateur: string,
): Promise<ResultatRestauration> {
  if (!est_objet(contenu)) throw new ErreurMagasin('Sauvegarde illisible : son contenu n’est pas un objet.');
  const remplacements = MODULES.filter((m) => Array.isArray(contenu[m.table])).map((m) => ({
    table: m.table,
    enregistrements: exiger_enregistrements(contenu[m.table], m.table),
  }));
  const structure = est_objet(contenu.structure) ? contenu.structure : null;
  const tables = remplacements.length;
  const lignes = remplacements.reduce((n, r) => n + r.enregistrements.length, 0);

  const stores = [...remplacements.map((r) => r.table), STORE_PARAMETRES, STORE_JOURNAL];
  await dans_transaction(base, stores, async (tx) => {
    for (const { table, enregistrements } of remplacements) {
      const store = tx.objectStore(table);
      await store.clear();
      await Promise.all(enregistrements.map((e: Enregistrement) => store.put(e)));
    }
    if (structure) await tx.objectStore(STORE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    await journaliser_dans(tx, utilisateur, 'RESTAURATION_SAUVEGARDE', 'base_locale', `tables=${tables};lignes=${lignes}`);
  });
  return { tables, lignes, structure };
}
