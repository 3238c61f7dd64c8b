// Settling a conflict on the main device: the chosen side, whole, stored as a new version.
import {
  STORE_JOURNAL,
  dansTransaction,
  exigerTableModule,
  journaliserDans,
  maintenantIso,
  nouvelUuid,
  type Base,
  type Enregistrement,
} from '../store';
import type { ChoixConflit, ElementConflit } from './conflits';

/** A side's version for the new one: 1 when missing or unreadable. */
function versionPourResolution(e: Enregistrement): number {
  const v = Number(e?.version_enregistrement);
  return Number.isFinite(v) && v >= 1 ? Math.floor(v) : 1;
}

export function nouvelleVersion(element: ElementConflit): number {
  return Math.max(versionPourResolution(element.local), versionPourResolution(element.distant)) + 1;
}

export function messageResolution(id: string, choix: ChoixConflit): string {
  const debut = String(id).slice(0, 10);
  return choix === 'local'
    ? `Conflit résolu sur ${debut} (version locale conservée).`
    : `Conflit résolu sur ${debut} (version distante appliquée).`;
}

/**
 * Stores the chosen side with a version above both, a new `op_uuid` and the current time, in place
 * of the record with that `id`, journalled in the same transaction (no "MODIFICATION" entry,
 * tombstones untouched). Answers the stored record.
 */
export async function resoudreConflit(
  base: Base,
  element: ElementConflit,
  choix: ChoixConflit,
  utilisateur: string,
): Promise<Enregistrement> {
  const table = exigerTableModule(element.table);
  const choisi = choix === 'local' ? element.local : element.distant;
  const version = nouvelleVersion(element);
  const enregistrement: Enregistrement = {
    ...choisi,
    id: element.id,
    version_enregistrement: version,
    op_uuid: nouvelUuid(),
    modifie_le: maintenantIso(),
  };
  const action = choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT';
  await dansTransaction(base, [table, STORE_JOURNAL], async (tx) => {
    await tx.objectStore(table).put(enregistrement);
    await journaliserDans(tx, utilisateur, action, `${table}:${element.id}`, `version=${version}`);
  });
  return enregistrement;
}
