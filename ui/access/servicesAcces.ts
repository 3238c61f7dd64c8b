// What the shell and the access screens ask of accounts: the start-up decision, the setup, an
// unlock attempt and a lock. Built over the record store of the main device.
import type { Base } from '../store/base';
import type { BrouillonInstallation } from './brouillon_installation';
import type { Compte } from './compte';
import { enregistrer_installation, lire_comptes } from './depot_comptes';
import { verifier_deverrouillage, type ResultatDeverrouillage } from './deverrouillage';
import { installer, type ResultatInstallation } from './installation';
import { oublier_uid_session } from './marqueur_session';
import { decider_au_demarrage, ouvrir_session, type EtatSession } from './session';
import { windowStorage, type KeyValueStorage } from '../platform/local_storage';

export interface ServicesAcces {
  lireComptes(): Promise<Compte[]>;
  decider(): Promise<EtatSession>;
  /** Stores the owner and the identity; on success the window remembers the owner. */
  installer(brouillon: BrouillonInstallation, pin: string): Promise<ResultatInstallation>;
  /** Checks an attempt against the accounts as stored now; on success the window remembers the account. */
  deverrouiller(identifiant: string, pin: string): Promise<ResultatDeverrouillage>;
  /** Any lock: the window forgets the account (the caller shows the unlock screen with its reason). */
  verrouiller(): void;
}

export function services_acces_magasin(
  base: () => Promise<Base>, stockageSession: KeyValueStorage | null = windowStorage(),
): ServicesAcces {
  const lireComptes = async () => lire_comptes(await base());
  return {
    lireComptes,
    decider: () => decider_au_demarrage(lireComptes, stockageSession),
    installer: async (brouillon, pin) => installer(brouillon, pin, {
      enregistrer: async (compte, structure) => enregistrer_installation(await base(), compte, structure),
      apresEnregistrement: (compte) => { ouvrir_session(compte, stockageSession); },
    }),
    async deverrouiller(identifiant, pin) {
      let comptes: Compte[];
      try {
        comptes = await lireComptes();
      } catch (erreur) {
        return { ok: false, message: erreur instanceof Error ? erreur.message : String(erreur), viderPin: false };
      }
      const resultat = await verifier_deverrouillage(comptes, identifiant, pin);
      if (resultat.ok) ouvrir_session(resultat.compte, stockageSession);
      return resultat;
    },
    verrouiller: () => { oublier_uid_session(stockageSession); },
  };
}
