// Collaborators' changes pulled from the host are first written here (meta
// "mutations_wifi_en_attente"); only then does the host forget them (acknowledgement), so a crash at
// any step leaves each change either on the host or here. They are applied one by one, each leaving
// the list once stored, its operation remembered (meta "mutations_wifi_appliquees") so that the
// host handing it over again (an acknowledgement lost in a crash) never stores it twice, nor
// brings back an older version over a later change. What a failure or a closed window leaves
// behind is applied at the next cycle or start-up. A change that crossed an edit the owner made
// here since the last push is never stored on its own: it stays, marked, until the owner decides.
import { ecrireInvitationsDans } from '../access/depotEquipe';
import { listeInvitations } from '../access/invitations';
import { dansTransaction, STORE_COMPTES, STORE_META, type Base, type TransactionEcriture } from '../store/base';
import { enregistrer, estObjet, lireEnregistrement, supprimerGroupe, versionDe } from '../store/enregistrements';
import { estTableModule } from '../store/tables';
import { estTexteNonVide } from '../catalogue/textes';
import { cleTombstone, lireTombstones } from '../store/tombstones';
import { CHAMPS_IGNORES } from '../sync/comparaisonConflit';
import type { MutationWifi, TirageWifi } from './hoteWifi';

export const CLE_MUTATIONS_EN_ATTENTE = 'mutations_wifi_en_attente';
export const CLE_MUTATIONS_APPLIQUEES = 'mutations_wifi_appliquees';
/** Operations remembered as stored: as many as the host remembers as applied. */
export const MAX_OPERATIONS_APPLIQUEES = 1000;
/** Acting user of a change whose collaborator the server did not name. */
export const UTILISATEUR_COLLAB_PAR_DEFAUT = 'collab_wifi';

/**
 * Whether a pulled change can be applied at all. Only the five module tables may be targeted,
 * whatever the host says: anything else is dropped, never retried.
 */
export function mutationRecevable(m: unknown): m is MutationWifi {
  if (!estObjet(m) || !estTexteNonVide(m.op_uuid) || !estTableModule(m.table)) return false;
  if (m.type === 'upsert') return estObjet(m.record) && estTexteNonVide(m.record.id);
  if (m.type === 'delete') return estTexteNonVide(m.id);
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
  return Array.isArray(entree?.valeur) ? entree.valeur.filter(estTexteNonVide) : [];
}

export async function lireAppliquees(base: Base): Promise<string[]> {
  const entree = (await base.get(STORE_META, CLE_MUTATIONS_APPLIQUEES)) as { valeur?: unknown } | undefined;
  return Array.isArray(entree?.valeur) ? entree.valeur.filter(estTexteNonVide) : [];
}

export async function lireEnAttente(base: Base): Promise<MutationWifi[]> {
  const entree = (await base.get(STORE_META, CLE_MUTATIONS_EN_ATTENTE)) as { valeur?: unknown } | undefined;
  return Array.isArray(entree?.valeur) ? (entree.valeur as MutationWifi[]) : [];
}

export interface OptionsApplication {
  /**
   * Time (ms since 1970) up to which this device's writes were on the sharing server before the
   * pulled changes were accepted there. A deletion carries no version: a record written here
   * later than this may never have been seen by the collaborator who deleted it. Absent: no write
   * of this device counts as seen.
   */
  connuDuServeurJusqua?: number;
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
 * `op_uuid` already waiting or already stored is not added again; a deletion stamped with
 * `connuDuServeurJusqua`), its updated accounts replace the stored ones with
 * the same `id`, and its invitation list, when given (even empty), replaces the stored one.
 */
export async function accepterTirage(base: Base, tirage: TirageWifi, options: OptionsApplication = {}): Promise<TirageAccepte> {
  const comptes = Array.isArray(tirage.comptes_maj) ? tirage.comptes_maj.filter((c) => estObjet(c) && estTexteNonVide(c.id)) : [];
  const invitations = Array.isArray(tirage.invitations_maj) ? listeInvitations(tirage.invitations_maj) : null;
  return dansTransaction(base, [STORE_META, STORE_COMPTES], async (tx) => {
    const enAttente = await lireDans(tx);
    const connues = new Set([...enAttente.map((m) => m.op_uuid), ...(await lireAppliqueesDans(tx))]);
    const tirees = Array.isArray(tirage.mutations) ? tirage.mutations : [];
    const connu = options.connuDuServeurJusqua;
    // A deletion keeps what the server was known to hold when it was pulled: stored later (a
    // failure, a restart), it is judged as it would have been then.
    const nouvelles = tirees
      .filter((m) => mutationRecevable(m) && !connues.has(m.op_uuid))
      .map((m) => (m.type === 'delete' && connu !== undefined ? { ...m, connu_serveur_jusqua: connu } : m));
    for (const m of nouvelles) connues.add(m.op_uuid);
    if (nouvelles.length > 0) await ecrireDans(tx, [...enAttente, ...nouvelles]);
    for (const compte of comptes) await tx.objectStore(STORE_COMPTES).put(compte);
    if (invitations) await ecrireInvitationsDans(tx, invitations);
    const aAccuser = [...new Set(tirees.map((m) => (estObjet(m) ? m.op_uuid : undefined)).filter(estTexteNonVide))];
    return {
      enAttente: [...enAttente, ...nouvelles],
      aAccuser,
      comptesModifies: comptes.length > 0,
      invitationsModifiees: invitations !== null,
    };
  });
}

/** Inside `tx`: the waiting list without the entries `retirer` names; `stockee` joins the stored operations. */
async function retirerDans(tx: TransactionEcriture, retirer: (m: unknown) => boolean, stockee?: string): Promise<void> {
  const liste = await lireDans(tx);
  const restantes = liste.filter((m) => !retirer(m));
  if (restantes.length !== liste.length) await ecrireDans(tx, restantes);
  if (stockee !== undefined) {
    const appliquees = (await lireAppliqueesDans(tx)).filter((op) => op !== stockee);
    appliquees.push(stockee);
    await tx.objectStore(STORE_META).put({ cle: CLE_MUTATIONS_APPLIQUEES, valeur: appliquees.slice(-MAX_OPERATIONS_APPLIQUEES) });
  }
}

async function retirerSi(base: Base, retirer: (m: unknown) => boolean, stockee?: string): Promise<void> {
  await dansTransaction(base, [STORE_META], (tx) => retirerDans(tx, retirer, stockee));
}

const memeOperation = (op: string) => (e: unknown) => (e as MutationWifi | null)?.op_uuid === op;

/**
 * Inside `tx` (which holds the meta store): the owner settled the change `op` waited for; it leaves
 * the waiting list and is remembered as stored, so the host handing it over again changes nothing.
 */
export async function reglerDans(tx: TransactionEcriture, op: string): Promise<void> {
  await retirerDans(tx, memeOperation(op), op);
}

/** The change waits for the owner's decision (see `decision_attendue`). */
export function attendDecision(m: MutationWifi): boolean {
  return m.decision_attendue === true;
}

/** The waiting changes still to be stored (the ones waiting for a decision left out). */
export async function lireAAppliquer(base: Base): Promise<MutationWifi[]> {
  return (await lireEnAttente(base)).filter((m) => !attendDecision(m));
}

/** The change now waits for the owner's decision: kept in the list, marked, no longer tried. */
async function marquerDecisionAttendue(base: Base, op: string): Promise<void> {
  await dansTransaction(base, [STORE_META], async (tx) => {
    const liste = await lireDans(tx);
    await ecrireDans(
      tx,
      liste.map((m) => (memeOperation(op)(m) ? { ...m, decision_attendue: true } : m)),
    );
  });
}

/** A delete already stored: the record is gone and its tombstone is there. */
async function suppressionDejaFaite(base: Base, m: MutationWifi): Promise<boolean> {
  if (await lireEnregistrement(base, m.table, m.id!)) return false;
  return tombstonePresente(base, m.table, m.id!);
}

async function tombstonePresente(base: Base, table: string, id: string): Promise<boolean> {
  const cle = cleTombstone({ table, id });
  return (await lireTombstones(base)).some((t) => cleTombstone(t) === cle);
}

/** Both records hold the same values (the envelope aside): storing one over the other changes nothing. */
function memesValeurs(a: Record<string, unknown>, b: Record<string, unknown>): boolean {
  const cles = new Set([...Object.keys(a), ...Object.keys(b)].filter((c) => !CHAMPS_IGNORES.has(c)));
  for (const cle of cles) if (JSON.stringify(a[cle] ?? null) !== JSON.stringify(b[cle] ?? null)) return false;
  return true;
}

/** What to do with a pulled change: store it, nothing (already here), or ask the owner. */
export type Examen = 'appliquer' | 'deja' | 'conflit';

/**
 * Whether a pulled change can be stored over this device's record. The host compared versions
 * with its own copy, which may lack an edit made here since the last push: an upsert whose version
 * is not above the stored one, or of a record deleted here, crossed that edit; so did a deletion of
 * a record written here that the server may not have held yet (neither a collaborator's change
 * stored from the server nor older than `connuDuServeurJusqua`).
 */
export async function examiner(
  base: Base,
  m: MutationWifi,
  appliquees: ReadonlySet<string>,
  options: OptionsApplication = {},
): Promise<Examen> {
  if (m.type === 'upsert') {
    const record = m.record!;
    const local = await lireEnregistrement(base, m.table, String(record.id));
    if (!local) return (await tombstonePresente(base, m.table, String(record.id))) ? 'conflit' : 'appliquer';
    if (local.op_uuid === m.op_uuid || memesValeurs(local, record)) return 'deja';
    return versionDe(record) > versionDe(local) ? 'appliquer' : 'conflit';
  }
  const local = await lireEnregistrement(base, m.table, m.id!);
  if (!local) return (await suppressionDejaFaite(base, m)) ? 'deja' : 'appliquer';
  if (estTexteNonVide(local.op_uuid) && appliquees.has(local.op_uuid)) return 'appliquer';
  const ecrit = Date.parse(String(local.modifie_le));
  const bornes = [options.connuDuServeurJusqua, m.connu_serveur_jusqua].filter((b): b is number => typeof b === 'number');
  const connu = bornes.length > 0 ? Math.min(...bornes) : undefined;
  return connu !== undefined && Number.isFinite(ecrit) && ecrit <= connu ? 'appliquer' : 'conflit';
}

async function appliquerUne(base: Base, m: MutationWifi): Promise<void> {
  const utilisateur = estTexteNonVide(m.utilisateur) ? m.utilisateur : UTILISATEUR_COLLAB_PAR_DEFAUT;
  if (m.type === 'upsert') {
    await enregistrer(base, m.table, m.record!, utilisateur, false);
  } else {
    await supprimerGroupe(base, m.table, [m.id!], utilisateur);
  }
}

export interface ResultatApplication {
  appliquees: number;
  /** Changes that failed: tried again at the next cycle (the ones waiting for a decision are not here). */
  restantes: MutationWifi[];
  /** Changes found crossing an edit made here during this call: they now wait for the owner's decision. */
  conflits: MutationWifi[];
  /** Every change of the list that waits for the owner's decision (the new ones and the earlier ones). */
  enConflit: MutationWifi[];
}

/**
 * Applies the waiting changes in order, each removed from the list once stored. A change that
 * fails stays for the next attempt; the ones after it are still tried. A change that crossed an
 * edit made here stays, marked, for the owner's decision. A waiting entry that is not receivable
 * (written by an older version, or damaged) is dropped.
 */
export async function enregistrerMutationsEnAttente(
  base: Base,
  liste?: readonly MutationWifi[],
  options: OptionsApplication = {},
): Promise<ResultatApplication> {
  const aTraiter = liste ?? (await lireEnAttente(base));
  let appliquees = 0;
  const restantes: MutationWifi[] = [];
  const conflits: MutationWifi[] = [];
  const enConflit: MutationWifi[] = [];
  if (aTraiter.some((m) => !mutationRecevable(m))) await retirerSi(base, (m) => !mutationRecevable(m));
  const dejaAppliquees = new Set(await lireAppliquees(base));
  for (const m of aTraiter) {
    if (!mutationRecevable(m)) continue;
    if (attendDecision(m)) {
      enConflit.push(m);
      continue;
    }
    try {
      const examen = await examiner(base, m, dejaAppliquees, options);
      if (examen === 'conflit') {
        await marquerDecisionAttendue(base, m.op_uuid);
        const marquee = { ...m, decision_attendue: true };
        conflits.push(marquee);
        enConflit.push(marquee);
        continue;
      }
      if (examen === 'appliquer') await appliquerUne(base, m);
    } catch {
      restantes.push(m);
      continue;
    }
    appliquees++;
    dejaAppliquees.add(m.op_uuid);
    await retirerSi(base, memeOperation(m.op_uuid), m.op_uuid);
  }
  return { appliquees, restantes, conflits, enConflit };
}
