// The versioned save of many records at once: every rule of the single save, in one transaction
// for the whole batch, so that a long import does not pay one transaction per record.
import { ErreurMagasin, STORE_JOURNAL, STORE_META, dansTransaction, type Base } from './base';
import { estObjet, enTexteOuRien, versionSuivante, type Enregistrement } from './enregistrements';
import { maintenantIso, nouvelUuid } from './identifiants';
import { journaliserSuiteDans, type EntreeAJournaliser } from './journal';
import { mettreEnLot } from './miseEnLot';
import { exigerTableModule } from './tables';
import { retirerTombstonesDans } from './tombstones';
import type { ValeursChamps } from '../catalogue';

/**
 * Saves `enregistrements` in order, in one read-write transaction over the module store, `journal`
 * and `meta`, and answers the stored records in the same order. For each record, exactly as the
 * single save does: a new version, `op_uuid` and `modifie_le`, the first `cree_le` kept, a replayed
 * operation (the stored record already carries its `op_uuid`) answered unchanged without writing,
 * its tombstone removed and one "CREATION" or "MODIFICATION" entry chained in the journal — except
 * in training, which writes no entry and leaves tombstones alone. A record given twice is saved
 * twice, the second over the first. Any failure leaves none of the batch written.
 */
export async function enregistrerLot(
  base: Base,
  table: string,
  enregistrements: readonly ValeursChamps[],
  utilisateur: string,
  formation = false,
): Promise<Enregistrement[]> {
  exigerTableModule(table);
  if (!Array.isArray(enregistrements) || !enregistrements.every(estObjet)) {
    throw new ErreurMagasin('Enregistrement refusé : les valeurs des fiches sont illisibles.');
  }
  if (enregistrements.length === 0) return [];
  const maintenant = maintenantIso();
  const demandes = enregistrements.map((e) => {
    const donne = enTexteOuRien(e.id);
    return { saisie: e, id: donne ?? nouvelUuid(), nouveau: donne === undefined, op: enTexteOuRien(e.op_uuid) ?? nouvelUuid() };
  });

  return dansTransaction(base, [table, STORE_JOURNAL, STORE_META], async (tx) => {
    const store = tx.objectStore(table);
    // All reads asked at once; a record saved earlier in the batch is then read from here. An id
    // drawn here for a record that came without one names nothing stored: it is not looked up.
    const lus = await Promise.all(demandes.map((d) => (d.nouveau ? undefined : (store.get(d.id) as Promise<Enregistrement | undefined>))));
    const courants = new Map<string, Enregistrement | undefined>();
    demandes.forEach((d, i) => {
      if (!courants.has(d.id)) courants.set(d.id, lus[i]);
    });

    const resultats: Enregistrement[] = [];
    const ecrits: Enregistrement[] = [];
    const entrees: EntreeAJournaliser[] = [];
    const idsEcrits = new Set<string>();
    for (const { saisie, id, op } of demandes) {
      const stocke = courants.get(id);
      if (stocke && stocke.op_uuid === op) {
        resultats.push(stocke);
        continue;
      }
      const nouveau = versionSuivante(stocke, saisie, id, op, maintenant, formation);
      courants.set(id, nouveau);
      resultats.push(nouveau);
      ecrits.push(nouveau);
      idsEcrits.add(id);
      entrees.push({
        action: stocke ? 'MODIFICATION' : 'CREATION',
        cible: `${table}:${id}`,
        details: `version=${nouveau.version_enregistrement}`,
      });
    }
    await mettreEnLot(store, ecrits);

    if (!formation && ecrits.length > 0) {
      await retirerTombstonesDans(tx, table, idsEcrits);
      await journaliserSuiteDans(tx, utilisateur, entrees);
    }
    return resultats;
  });
}
