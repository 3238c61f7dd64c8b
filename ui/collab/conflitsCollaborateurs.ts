// A collaborator's change that crossed an edit made on the main device goes to the owner's conflict
// dialog: the owner's record as stored here against the collaborator's. The change itself stays in
// the inbox until the owner settles it, so a closed window loses nothing: at the next start-up the
// waiting changes are queued again, against the record as it is then.
import { STORE_META, dansTransaction, type Base, type Enregistrement, type TransactionEcriture } from '../store';
import { lireEnregistrement } from '../store/enregistrements';
import { ajouterConflits, type ElementConflit } from '../sync/conflits';
import type { MutationWifi } from './hoteWifi';
import { UTILISATEUR_COLLAB_PAR_DEFAUT, reglerDans } from './mutationsEnAttente';

/** How the collaborator is named in the dialog and the journal. */
export function origineCollaborateur(m: MutationWifi): string {
  const utilisateur = typeof m.utilisateur === 'string' && m.utilisateur !== '' ? m.utilisateur : UTILISATEUR_COLLAB_PAR_DEFAUT;
  return `Collaborateur ${utilisateur}`;
}

/**
 * The conflict item of a waiting change: `local` the owner's record (for a record deleted here,
 * the collaborator's one stands in for it, as nothing else is left), `distant` the collaborator's
 * record (for a deletion, the owner's record, the one the collaborator removed). Settling it, either
 * way, takes the change out of the inbox and remembers it as stored, in the decision's transaction.
 */
export async function elementConflitCollaborateur(base: Base, m: MutationWifi): Promise<ElementConflit | null> {
  const id = String(m.type === 'upsert' ? m.record?.id : m.id);
  const local = await lireEnregistrement(base, m.table, id);
  const commun = {
    table: m.table,
    id,
    source: 'collaborateur' as const,
    base: null,
    origine: origineCollaborateur(m),
    ecrireAvecResolution: (tx: TransactionEcriture) => reglerDans(tx, m.op_uuid),
  };
  if (m.type === 'upsert') {
    const distant = m.record as Enregistrement;
    if (!local) return { ...commun, local: distant, distant, suppression: 'local' };
    return { ...commun, local, distant };
  }
  // The owner deleted it too meanwhile: both sides agree, nothing to ask.
  if (!local) return null;
  return { ...commun, local, distant: local, suppression: 'distant' };
}

/**
 * Queues the conflict items of these waiting changes, in their order. A deletion of a record the
 * owner deleted too is settled at once (both sides agree); answers how many were queued.
 */
export async function mettreEnFileConflitsCollaborateurs(base: Base, mutations: readonly MutationWifi[]): Promise<number> {
  const elements: ElementConflit[] = [];
  for (const m of mutations) {
    const element = await elementConflitCollaborateur(base, m);
    if (element) elements.push(element);
    else await dansTransaction(base, [STORE_META], (tx) => reglerDans(tx, m.op_uuid));
  }
  ajouterConflits(elements);
  return elements.length;
}
