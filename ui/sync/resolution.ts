// Settling a conflict on the main device: the record the merge and the person's answers give (or
// the deletion kept), stored as a new version with one journal entry naming both origins.
import {
  STORE_JOURNAL,
  STORE_META,
  baseDe,
  dansTransaction,
  ecrireBaseDans,
  exigerTableModule,
  journaliserDans,
  maintenantIso,
  nouvelUuid,
  type Base,
  type Enregistrement,
  type TransactionEcriture,
} from '../store';
import { ecrireTombstonesDans, fusionnerListeTombstones, lireTombstonesDans } from '../store/tombstones';
import { libelleFiche } from './comparaisonConflit';
import type { ChoixConflit, ElementConflit } from './conflits';
import { analyserFusion, fusionner, origineFusion } from './fusionChamps';

/** "local" / "distant": every asked field from that side (for a deletion conflict: that side's state); or an answer per asked field. */
export type DecisionConflit = ChoixConflit | { reponses: Readonly<Record<string, ChoixConflit>> };

/** What the settled record holds. */
export type SorteResolution = ChoixConflit | 'fusion' | 'suppression' | 'restauration';

/** A side's version for the new one: 1 when missing or unreadable. */
function versionPourResolution(e: Enregistrement): number {
  const v = Number(e?.version_enregistrement);
  return Number.isFinite(v) && v >= 1 ? Math.floor(v) : 1;
}

export function nouvelleVersion(element: Pick<ElementConflit, 'local' | 'distant'>): number {
  return Math.max(versionPourResolution(element.local), versionPourResolution(element.distant)) + 1;
}

const FINS: Record<SorteResolution, string> = {
  local: 'version locale conservée',
  distant: 'version distante appliquée',
  fusion: 'fusion champ par champ',
  suppression: 'suppression conservée',
  restauration: 'fiche restaurée avec la modification',
};

/** "Conflit résolu sur FER-ZQV-001 (version locale conservée)." — the record by its label. */
export function messageResolution(libelle: string, sorte: SorteResolution): string {
  return `Conflit résolu sur ${libelle} (${FINS[sorte]}).`;
}

/** The journal's details: the new version, then both origins with the versions they held. */
export function detailsResolution(version: number | null, element: ElementConflit, appareilLocal: string): string {
  const debut = version === null ? 'suppression' : `version=${version}`;
  const autre = element.origine || 'autre appareil';
  return `${debut};origines=${appareilLocal} v${versionPourResolution(element.local)} + ${autre} v${versionPourResolution(element.distant)}`;
}

const ACTIONS: Record<ChoixConflit | 'fusion', string> = {
  local: 'CONFLIT_RESOLU_LOCAL',
  distant: 'CONFLIT_RESOLU_DISTANT',
  fusion: 'CONFLIT_RESOLU_FUSION',
};

export interface IssueResolution {
  sorte: SorteResolution;
  /** The stored record; null when the deletion was kept. */
  enregistrement: Enregistrement | null;
}

/** The record a decision gives, before versioning; null for a kept deletion. */
export function enregistrementRetenu(
  element: ElementConflit,
  decision: DecisionConflit,
): { sorte: SorteResolution; cote: ChoixConflit | 'fusion'; enregistrement: Enregistrement | null } {
  if (element.suppression) {
    const cote: ChoixConflit = decision === 'distant' ? 'distant' : 'local';
    if (cote === element.suppression) return { sorte: 'suppression', cote, enregistrement: null };
    return { sorte: 'restauration', cote, enregistrement: cote === 'local' ? element.local : element.distant };
  }
  const analyse = analyserFusion(element.table, element.base ?? null, element.local, element.distant);
  const reponses: Record<string, ChoixConflit> =
    typeof decision === 'string' ? Object.fromEntries(analyse.questions.map((q) => [q.cle, decision])) : { ...decision.reponses };
  const cote = origineFusion(analyse, reponses);
  return { sorte: cote, cote, enregistrement: fusionner(element.table, analyse, element.local, element.distant, reponses) };
}

/**
 * Writes a decision inside `tx` (module table, journal, meta): the retained record with a version
 * above both sides, a new `op_uuid` and the current time (no "MODIFICATION" entry), or the deletion
 * kept (record removed, tombstone kept); one journal entry. For a package conflict, the other
 * side's state becomes the common base: the next package from there is then a step forward.
 */
export async function ecrireResolutionDans(
  tx: TransactionEcriture,
  element: ElementConflit,
  decision: DecisionConflit,
  utilisateur: string,
  appareilLocal: string,
): Promise<IssueResolution> {
  const table = exigerTableModule(element.table);
  const { sorte, cote, enregistrement } = enregistrementRetenu(element, decision);
  const store = tx.objectStore(table);
  const tombstones = await lireTombstonesDans(tx);
  let stocke: Enregistrement | null = null;
  if (enregistrement === null) {
    await store.delete(element.id);
    const presente = tombstones.some((t) => t.table === table && t.id === element.id);
    if (!presente) {
      await ecrireTombstonesDans(
        tx,
        fusionnerListeTombstones(tombstones, [{ table, id: element.id, deleted_at: maintenantIso(), deleted_by: utilisateur }]),
      );
    }
  } else {
    stocke = {
      ...enregistrement,
      id: element.id,
      version_enregistrement: nouvelleVersion(element),
      op_uuid: nouvelUuid(),
      modifie_le: maintenantIso(),
    };
    await store.put(stocke);
    const restantes = tombstones.filter((t) => !(t.table === table && t.id === element.id));
    if (restantes.length !== tombstones.length) await ecrireTombstonesDans(tx, restantes);
  }
  const action = ACTIONS[cote === 'fusion' ? 'fusion' : cote];
  const details = detailsResolution(stocke ? stocke.version_enregistrement : null, element, appareilLocal);
  await journaliserDans(tx, utilisateur, action, `${table}:${element.id}`, details);
  if (element.source === 'paquet') {
    const distantSupprime = element.suppression === 'distant';
    const base = distantSupprime
      ? { ...baseDe(null), version_enregistrement: versionPourResolution(element.distant) }
      : { ...baseDe(element.distant), valeurs: { ...element.distant } };
    await ecrireBaseDans(tx, table, element.id, base);
  }
  await element.ecrireAvecResolution?.(tx);
  return { sorte, enregistrement: stocke };
}

/** Settles one item in its own transaction; answers what was stored (null: the deletion was kept). */
export async function resoudreConflit(
  base: Base,
  element: ElementConflit,
  decision: DecisionConflit,
  utilisateur: string,
  appareilLocal = 'cet appareil',
): Promise<Enregistrement | null> {
  const table = exigerTableModule(element.table);
  const issue = await dansTransaction(base, [table, STORE_JOURNAL, STORE_META], (tx) =>
    ecrireResolutionDans(tx, element, decision, utilisateur, appareilLocal),
  );
  return issue.enregistrement;
}

/** Same, answering the message for the screen. */
export async function resoudreConflitAvecMessage(
  base: Base,
  element: ElementConflit,
  decision: DecisionConflit,
  utilisateur: string,
  appareilLocal: string,
): Promise<{ message: string; enregistrement: Enregistrement | null }> {
  const table = exigerTableModule(element.table);
  const issue = await dansTransaction(base, [table, STORE_JOURNAL, STORE_META], (tx) =>
    ecrireResolutionDans(tx, element, decision, utilisateur, appareilLocal),
  );
  return { message: messageResolution(libelleFiche(element), issue.sorte), enregistrement: issue.enregistrement };
}
