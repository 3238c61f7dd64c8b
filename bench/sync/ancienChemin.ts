// The backup's previous path, kept only to be measured beside the current one in the same run:
// each table read in a transaction of its own and the key derived once they are read; on restore,
// every record put through a promise of its own.
import { APPLICATION, MODULES } from '../../ui/catalogue';
import { dansTransaction, lireEnregistrements, STORE_JOURNAL, STORE_PARAMETRES, CLE_STRUCTURE, type Base } from '../../ui/store';
import { journaliserDans } from '../../ui/store/journal';
import { encoderBase64 } from '../../ui/documents/enregistrer';
import { verifierContenuSauvegarde } from '../../ui/sync/controleContenuSauvegarde';
import { chiffrerEnOctets, dechiffrerSauvegarde, lireFichierSauvegarde, serialiserSauvegarde } from '../../ui/sync/sauvegarde';

/** Export up to the base64 handed to the save routine. */
export async function exporterAncien(base: Base, structure: Record<string, unknown>, phrase: string): Promise<string> {
  const contenu: Record<string, unknown> = { application: APPLICATION.identifiantPaquet, exporte_le: new Date().toISOString(), structure };
  const listes = await Promise.all(MODULES.map((m) => lireEnregistrements(base, m.table)));
  MODULES.forEach((m, i) => (contenu[m.table] = listes[i]));
  return encoderBase64(serialiserSauvegarde(await chiffrerEnOctets(contenu, phrase)));
}

/** Restore from the file's bytes; answers the number of records written. */
export async function restaurerAncien(base: Base, octets: Uint8Array, phrase: string, utilisateur: string): Promise<number> {
  const contenu = await dechiffrerSauvegarde(lireFichierSauvegarde(octets), phrase);
  verifierContenuSauvegarde(contenu);
  const remplacements = MODULES.filter((m) => Array.isArray(contenu[m.table])).map((m) => ({
    table: m.table,
    enregistrements: contenu[m.table] as Record<string, unknown>[],
  }));
  const lignes = remplacements.reduce((n, r) => n + r.enregistrements.length, 0);
  await dansTransaction(base, [...remplacements.map((r) => r.table), STORE_PARAMETRES, STORE_JOURNAL], async (tx) => {
    for (const { table, enregistrements } of remplacements) {
      const store = tx.objectStore(table);
      await store.clear();
      await Promise.all(enregistrements.map((e) => store.put(e)));
    }
    await tx.objectStore(STORE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: contenu.structure });
    await journaliserDans(tx, utilisateur, 'RESTAURATION_SAUVEGARDE', 'base_locale', `tables=${remplacements.length};lignes=${lignes}`);
  });
  return lignes;
}
