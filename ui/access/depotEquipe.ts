// The team's records in the record store: collaborator accounts, the invitation list (meta
// "invitations_equipe") and their journal entries, each change in one transaction with its entry.
import {
  dansTransaction,
  ErreurMagasin,
  STORE_COMPTES,
  STORE_JOURNAL,
  STORE_META,
  type Base,
  type TransactionEcriture,
} from '../store/base';
import { journaliserDans } from '../store/journal';
import { compteActif, identifiantCompare, type Compte } from './compte';
import { estRoleCollaborateur, MESSAGE_IDENTIFIANT_EXISTANT, MESSAGE_ROLE_COLLABORATEUR } from './collaborateur';
import { ajouterInvitation, CLE_INVITATIONS, listeInvitations, marquerConsommee, type Invitation } from './invitations';

export const MESSAGE_PROPRIETAIRE_NON_REVOCABLE = 'Le compte du Propriétaire ne peut pas être révoqué.';
export const MESSAGE_COMPTE_INTROUVABLE = 'Compte introuvable sur cet appareil.';
export const MESSAGE_ROLE_PROPRIETAIRE_FIXE = 'Le rôle du Propriétaire ne peut pas être modifié.';

/** The stored invitation list, or null when none was ever stored. */
export async function lireInvitationsStockees(base: Base): Promise<Invitation[] | null> {
  const entree = (await base.get(STORE_META, CLE_INVITATIONS)) as { valeur?: unknown } | undefined;
  return entree === undefined ? null : listeInvitations(entree.valeur);
}

async function lireInvitationsDans(tx: TransactionEcriture): Promise<Invitation[]> {
  const entree = (await tx.objectStore(STORE_META).get(CLE_INVITATIONS)) as { valeur?: unknown } | undefined;
  return listeInvitations(entree?.valeur);
}

export async function ecrireInvitationsDans(tx: TransactionEcriture, liste: readonly Invitation[]): Promise<void> {
  await tx.objectStore(STORE_META).put({ cle: CLE_INVITATIONS, valeur: liste });
}

/**
 * Stores a new collaborator, puts its invitation at the head of the list and journals
 * "AJOUT_COLLABORATEUR", all or nothing. The identifier is checked again inside the transaction,
 * so two quick submits cannot create the same identifier twice.
 */
export async function enregistrerCollaborateur(base: Base, compte: Compte, invitation: Invitation, utilisateur: string): Promise<void> {
  await dansTransaction(base, [STORE_COMPTES, STORE_META, STORE_JOURNAL], async (tx) => {
    const comptes = (await tx.objectStore(STORE_COMPTES).getAll()) as Compte[];
    const cherche = identifiantCompare(compte.identifiant);
    if (comptes.some((c) => identifiantCompare(c.identifiant) === cherche)) throw new ErreurMagasin(MESSAGE_IDENTIFIANT_EXISTANT);
    await tx.objectStore(STORE_COMPTES).add(compte);
    await ecrireInvitationsDans(tx, ajouterInvitation(await lireInvitationsDans(tx), invitation));
    await journaliserDans(tx, utilisateur, 'AJOUT_COLLABORATEUR', compte.identifiant, String(compte.role));
  });
}

/** Puts a fresh invitation at the head of the stored list (no journal entry). */
export async function enregistrerInvitation(base: Base, invitation: Invitation): Promise<void> {
  await dansTransaction(base, [STORE_META], async (tx) => {
    await ecrireInvitationsDans(tx, ajouterInvitation(await lireInvitationsDans(tx), invitation));
  });
}

/** Revokes an active collaborator or reactivates a revoked one, journaled; answers the stored account. */
export async function basculerActivation(base: Base, compteId: string, utilisateur: string): Promise<Compte> {
  return dansTransaction(base, [STORE_COMPTES, STORE_JOURNAL], async (tx) => {
    const store = tx.objectStore(STORE_COMPTES);
    const compte = (await store.get(compteId)) as Compte | undefined;
    if (!compte) throw new ErreurMagasin(MESSAGE_COMPTE_INTROUVABLE);
    if (compte.role === 'proprietaire') throw new ErreurMagasin(MESSAGE_PROPRIETAIRE_NON_REVOCABLE);
    const revoque = compteActif(compte);
    const modifie: Compte = { ...compte, actif: !revoque };
    await store.put(modifie);
    await journaliserDans(tx, utilisateur, revoque ? 'REVOCATION_COLLAB' : 'REACTIVATION_COLLAB', compte.identifiant, String(compte.role));
    return modifie;
  });
}

/**
 * Gives a collaborator another collaborator role, journaled "CHANGEMENT_ROLE_COLLAB" with the old and
 * new roles; answers the stored account (unchanged, without entry, when it already has that role).
 */
export async function changerRole(base: Base, compteId: string, role: string, utilisateur: string): Promise<Compte> {
  if (!estRoleCollaborateur(role)) throw new ErreurMagasin(MESSAGE_ROLE_COLLABORATEUR);
  return dansTransaction(base, [STORE_COMPTES, STORE_JOURNAL], async (tx) => {
    const store = tx.objectStore(STORE_COMPTES);
    const compte = (await store.get(compteId)) as Compte | undefined;
    if (!compte) throw new ErreurMagasin(MESSAGE_COMPTE_INTROUVABLE);
    if (compte.role === 'proprietaire') throw new ErreurMagasin(MESSAGE_ROLE_PROPRIETAIRE_FIXE);
    if (compte.role === role) return compte;
    const modifie: Compte = { ...compte, role };
    await store.put(modifie);
    await journaliserDans(tx, utilisateur, 'CHANGEMENT_ROLE_COLLAB', compte.identifiant, `${String(compte.role)}->${role}`);
    return modifie;
  });
}

/** Marks every invitation bearing `code` as used and journals "INVITATION_VALIDEE" in the invited one's name. */
export async function consommerInvitation(base: Base, code: string, identifiant: string): Promise<void> {
  await dansTransaction(base, [STORE_META, STORE_JOURNAL], async (tx) => {
    await ecrireInvitationsDans(tx, marquerConsommee(await lireInvitationsDans(tx), code));
    await journaliserDans(tx, identifiant, 'INVITATION_VALIDEE', code, '15min_ok');
  });
}
