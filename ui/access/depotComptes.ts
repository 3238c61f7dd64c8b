// Accounts and the first-start records in the record store.
import type { Structure } from '../commun/identite';
import { dansTransaction, STORE_COMPTES, STORE_JOURNAL, STORE_PARAMETRES, type Base } from '../store/base';
import { journaliserDans } from '../store/journal';
import { CLE_STRUCTURE } from '../store/restauration';
import type { Compte } from './compte';

/** Every account, in store order (by `id`). */
export async function lireComptes(base: Base): Promise<Compte[]> {
  return (await base.getAll(STORE_COMPTES)) as Compte[];
}

/**
 * Stores the owner account, the organisation identity and the "INITIALISATION" journal entry in
 * one transaction: a failure leaves no account behind, so the next start shows the setup again
 * instead of a device locked by a half-made owner.
 */
export async function enregistrerInstallation(base: Base, compte: Compte, structure: Structure): Promise<void> {
  await dansTransaction(base, [STORE_COMPTES, STORE_PARAMETRES, STORE_JOURNAL], async (tx) => {
    const comptes = tx.objectStore(STORE_COMPTES);
    // The setup exists only while no account does (another window may have finished it first).
    if ((await comptes.count()) > 0) throw new Error('un compte existe déjà sur cet appareil');
    await comptes.add(compte);
    await tx.objectStore(STORE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    await journaliserDans(tx, compte.identifiant, 'INITIALISATION', 'appareil_maitre', structure.nomOrganisme);
  });
}
