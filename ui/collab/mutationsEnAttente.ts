// Collaborators' changes pulled from the host are first written here (meta
// "mutations_wifi_en_attente"); only then does the host forget them (acknowledgement), so a crash at
// any step leaves each change either on the host or here. They are applied one by one, each leaving
// the list once stored, its operation remembered (meta "mutations_wifi_appliquees") so that the
// host handing it over again (an acknowledgement lost in a crash) never stores it twice, nor
// brings back an older version over a later change. What a failure or a closed window leaves
// behind is applied at the next cycle or start-up.
import { ecrireInvitationsDans } from '../access/depotEquipe';
import { listeInvitations } from '../access/invitations';
import { dansTransaction, STORE_COMPTES, STORE_META, type Base, type TransactionEcriture } from '../store/base';
import { enregistrer, estObjet, lireEnregistrement, supprimerGroupe } from '../store/enregistrements';
import { estTableModule } from '../store/tables';
import { cleTombstone, lireTombstones } from '../store/tombstones';
import type { MutationWifi, TirageWifi } from './hoteWifi';

export const CLE_MUTATIONS_EN_ATTENTE = 'mutations_wifi_en_attente';
export const CLE_MUTATIONS_APPLIQUEES = 'mutations_wifi_appliquees';
/** Operations remembered as stored: as many as the host remembers as applied. */
export const MAX_OPERATIONS_APPLIQUEES = 1000;
/** Acting user of a change whose collaborator the server did not name. */
export const UTILISATEUR_COLLAB_PAR_DEFAUT = 'collab_wifi';

function texteNonVide(v: unknown): v is string {
  return typeof v === 'string' && v !== '';
}

/**
 * Whether a pulled change can be applied at all. Only the five module tables may be targeted,
 * whatever the host says: anything else is dropped, never retried.
 */
export function mutationRecevable(m: unknown): m is MutationWifi {
  if (!estObjet(m) || !texteNonVide(m.op_uuid) || !estTableModule(m.table)) return false;
  if (m.type === 'upsert') return estObjet(m.record) && texteNonVide(m.record.id);
  if (m.type === 'delete') return texteNonVide(m.id);
  return false;
}

async function lireDans(tx: TransactionEcriture): Promise<MutationWifi[]> {
  const entree = (await tx.objectStore(STORE_META).get(CLE_MUTATIONS_EN_ATTENTE)) as { valeur?: unknown } | undefined;
  return Array.isArray(entree?.valeur) ? (entree.valeur as MutationWifi[]) : [];
}

async function ecrireDans(tx: TransactionEcriture, liste: readonly MutationWifi[]): Promise<void> {
  await tx.objectStore(STORE_META).put({ cle: CLE_MUTATIONS_EN_ATTENTE, valeur: liste });
}

async function lireAppliqueesDans(tx: TransactionEcriture): Promise<string[]> {
  const entree = (await tx.objectStore(STORE_META).get(CLE_MUTATIONS_APPLIQUEES)) as { valeur?: unknown } | undefined;
  return Array.isArray(entree?.valeur) ? entree.valeur.filter(texteNonVide) : [];
}

export async function lireAppliquees(base: Base): Promise<string[]> {
  const entree = (await base.get(STORE_META, CLE_MUTATIONS_APPLIQUEES)) as { valeur?: unknown } | undefined;
  return Array.isArray(entree?.valeur) ? entree.valeur.filter(texteNonVide) : [];
}

export async function lireEnAttente(base: Base): Promise<MutationWifi[]> {
  const entree = (await base.get(STORE_META, CLE_MUTATIONS_EN_ATTENTE)) as { valeur?: unknown } | undefined;
  return Array.isArray(entree?.valeur) ? (entree.valeur as MutationWifi[]) : [];
}

export interface TirageAccepte {
  /** Everything waiting to be applied, the new changes after the older ones. */
  enAttente: MutationWifi[];
  /**
   * The pulled operations the host may now forget: written here, already waiting, already stored,
   * or refused for good.
   */
  aAccuser: string[];
  comptesModifies: boolean;
  invitationsModifiees: boolean;
}

/**
 * Makes a pull durable in one transaction: its receivable changes join the waiting list (an
 * `op_uuid` already waiting or already stored is not added again), its updated accounts replace the stored ones with
 * the same `id`, and its invitation list, when given (even empty), replaces the stored one.
 */
export async function accepterTirage(base: Base, tirage: TirageWifi): Promise<TirageAccepte> {
  const comptes = Array.isArray(tirage.comptes_maj) ? tirage.comptes_maj.filter((c) => estObjet(c) && texteNonVide(c.id)) : [];
  const invitations = Array.isArray(tirage.invitations_maj) ? listeInvitations(tirage.invitations_maj) : null;
  return dansTransaction(base, [STORE_META, STORE_COMPTES], async (tx) => {
    const enAttente = await lireDans(tx);
    const connues = new Set([...enAttente.map((m) => m.op_uuid), ...(await lireAppliqueesDans(tx))]);
    const tirees = Array.isArray(tirage.mutations) ? tirage.mutations : [];
    const nouvelles = tirees.filter((m) => mutationRecevable(m) && !connues.has(m.op_uuid));
    for (const m of nouvelles) connues.add(m.op_uuid);
    if (nouvelles.length > 0) await ecrireDans(tx, [...enAttente, ...nouvelles]);
    for (const compte of comptes) await tx.objectStore(STORE_COMPTES).put(compte);
    if (invitations) await ecrireInvitationsDans(tx, invitations);
    const aAccuser = [...new Set(tirees.map((m) => (estObjet(m) ? m.op_uuid : undefined)).filter(texteNonVide))];
    return {
      enAttente: [...enAttente, ...nouvelles], aAccuser, comptesModifies: comptes.length > 0, invitationsModifiees: invitations !== null,
    };
  });
}

/** Rewrites the waiting list without the entries `retirer` names; `stockee` joins the stored operations. */
async function retirerSi(base: Base, retirer: (m: unknown) => boolean, stockee?: string): Promise<void> {
  await dansTransaction(base, [STORE_META], async (tx) => {
    const liste = await lireDans(tx);
    const restantes = liste.filter((m) => !retirer(m));
    if (restantes.length !== liste.length) await ecrireDans(tx, restantes);
    if (stockee !== undefined) {
      const appliquees = (await lireAppliqueesDans(tx)).filter((op) => op !== stockee);
      appliquees.push(stockee);
      await tx.objectStore(STORE_META).put({ cle: CLE_MUTATIONS_APPLIQUEES, valeur: appliquees.slice(-MAX_OPERATIONS_APPLIQUEES) });
    }
  });
}

/** A delete already stored: the record is gone and its tombstone is there. */
async function suppressionDejaFaite(base: Base, m: MutationWifi): Promise<boolean> {
  if (await lireEnregistrement(base, m.table, m.id!)) return false;
  const cle = cleTombstone({ table: m.table, id: m.id! });
  return (await lireTombstones(base)).some((t) => cleTombstone(t) === cle);
}

async function appliquerUne(base: Base, m: MutationWifi): Promise<void> {
  const utilisateur = texteNonVide(m.utilisateur) ? m.utilisateur : UTILISATEUR_COLLAB_PAR_DEFAUT;
  if (m.type === 'upsert') {
    await enregistrer(base, m.table, m.record!, utilisateur, false);
  } else if (!(await suppressionDejaFaite(base, m))) {
    await supprimerGroupe(base, m.table, [m.id!], utilisateur);
  }
}

export interface ResultatApplication {
  appliquees: number;
  restantes: MutationWifi[];
}

/**
 * Applies the waiting changes in order, each removed from the list once stored. A change that
 * fails stays for the next attempt; the ones after it are still tried. A waiting entry that is not
 * receivable (written by an older version, or damaged) is dropped.
 */
export async function appliquerEnAttente(base: Base, liste?: readonly MutationWifi[]): Promise<ResultatApplication> {
  const aTraiter = liste ?? (await lireEnAttente(base));
  let appliquees = 0;
  const restantes: MutationWifi[] = [];
  if (aTraiter.some((m) => !mutationRecevable(m))) await retirerSi(base, (m) => !mutationRecevable(m));
  for (const m of aTraiter) {
    if (!mutationRecevable(m)) continue;
    try {
      await appliquerUne(base, m);
    } catch {
      restantes.push(m);
      continue;
    }
    appliquees++;
    await retirerSi(base, (e) => (e as MutationWifi | null)?.op_uuid === m.op_uuid, m.op_uuid);
  }
  return { appliquees, restantes };
}
