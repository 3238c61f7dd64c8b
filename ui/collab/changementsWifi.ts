// The push of what changed (host command `pousser_changements_wifi`): the records written and
// removed since the last push, and each non-module part only when it changed, for the host state
// (`instance`) that took the last full snapshot.
import type { Enregistrement } from '../store/enregistrements';
import type { MutationWifi } from './hoteWifi';
import type { AnnexesWifi } from './snapshot';
import type { Ecarts } from './suiviEcritures';

export interface SuppressionWifi {
  table: string;
  id: string;
}

export interface ChangementsWifi extends Partial<AnnexesWifi> {
  instance: string;
  tables: Record<string, Enregistrement[]>;
  suppressions: SuppressionWifi[];
}

/**
 * A pulled change not stored yet, laid over a record that travels, as the full snapshot does: the
 * server must keep seeing it until it is stored (then its own write notice sends it again).
 */
function avecEnAttente(
  table: string,
  id: string,
  valeur: Enregistrement | null,
  enAttente: readonly MutationWifi[],
): Enregistrement | null {
  let resultat = valeur;
  for (const m of enAttente) {
    if (m.table !== table) continue;
    if (m.type === 'upsert' && m.record?.id === id) resultat = m.record as Enregistrement;
    else if (m.type === 'delete' && m.id === id) resultat = null;
  }
  return resultat;
}

export function assemblerChangements(
  instance: string,
  ecarts: Ecarts,
  annexes: Partial<AnnexesWifi>,
  enAttente: readonly MutationWifi[] = [],
): ChangementsWifi {
  const tables: Record<string, Enregistrement[]> = {};
  const suppressions: SuppressionWifi[] = [];
  for (const [table, parId] of ecarts) {
    for (const [id, valeur] of parId) {
      const envoye = enAttente.length > 0 ? avecEnAttente(table, id, valeur, enAttente) : valeur;
      if (envoye) (tables[table] ??= []).push(envoye);
      else suppressions.push({ table, id });
    }
  }
  return { instance, tables, suppressions, ...annexes };
}
