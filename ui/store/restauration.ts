// Replacement of the module tables (and the organisation identity) from a decrypted backup.
import { MODULES } from '../catalogue';
import { ErreurMagasin, STORE_JOURNAL, STORE_PARAMETRES, dansTransaction, type Base } from './base';
import { estObjet, exigerEnregistrements } from './enregistrements';
import { journaliserDans } from './journal';
import { mettreEnLot } from './miseEnLot';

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
export async function restaurerTablesModules(
  base: Base,
  contenu: Record<string, unknown>,
  utilisateur: string,
): Promise<ResultatRestauration> {
  if (!estObjet(contenu)) throw new ErreurMagasin('Sauvegarde illisible : son contenu n’est pas un objet.');
  const remplacements = MODULES.filter((m) => Array.isArray(contenu[m.table])).map((m) => ({
    table: m.table,
    enregistrements: exigerEnregistrements(contenu[m.table], m.table),
  }));
  const structure = estObjet(contenu.structure) ? contenu.structure : null;
  const tables = remplacements.length;
  const lignes = remplacements.reduce((n, r) => n + r.enregistrements.length, 0);

  const stores = [...remplacements.map((r) => r.table), STORE_PARAMETRES, STORE_JOURNAL];
  await dansTransaction(base, stores, async (tx) => {
    for (const { table, enregistrements } of remplacements) {
      const store = tx.objectStore(table);
      await store.clear();
      await mettreEnLot(store, enregistrements);
    }
    if (structure) await tx.objectStore(STORE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    await journaliserDans(tx, utilisateur, 'RESTAURATION_SAUVEGARDE', 'base_locale', `tables=${tables};lignes=${lignes}`);
  });
  return { tables, lignes, structure };
}
