// What the shell and the access screens ask of accounts: the start-up decision, the setup, an
// unlock attempt and a lock. Built over the record store of the main device.
import type { Base } from '../store/base';
import type { BrouillonInstallation } from './brouillonInstallation';
import type { Compte } from './compte';
import { enregistrerInstallation, lireComptes } from './depotComptes';
import { verifierDeverrouillage, type ResultatDeverrouillage } from './deverrouillage';
import { installer, type ResultatInstallation } from './installation';
import { oublierUidSession } from './marqueurSession';
import { lireDernierCompte, memoriserDernierCompte } from './dernierCompte';
import { deciderAuDemarrage, ouvrirSession, type EtatSession } from './session';
import { stockageAppareil, stockageFenetre, type StockageCleValeur } from '../platform/stockageLocal';

export interface ServicesAcces {
  lireComptes(): Promise<Compte[]>;
  decider(): Promise<EtatSession>;
  /** Stores the owner and the identity; on success the window remembers the owner. */
  installer(brouillon: BrouillonInstallation, pin: string): Promise<ResultatInstallation>;
  /** Checks an attempt against the accounts as stored now; on success the window remembers the account. */
  deverrouiller(identifiant: string, pin: string): Promise<ResultatDeverrouillage>;
  /** Any lock: the window forgets the account (the caller shows the unlock screen with its reason). */
  verrouiller(): void;
  /** The `id` of the account last opened on this device, if known. */
  dernierCompte?(): string | null;
}

export function servicesAccesMagasin(
  base: () => Promise<Base>,
  stockageSession: StockageCleValeur | null = stockageFenetre(),
  stockageDurable: StockageCleValeur | null = stockageAppareil(),
): ServicesAcces {
  const lireComptesMagasin = async () => lireComptes(await base());
  return {
    lireComptes: lireComptesMagasin,
    decider: () => deciderAuDemarrage(lireComptesMagasin, stockageSession),
    installer: async (brouillon, pin) =>
      installer(brouillon, pin, {
        enregistrer: async (compte, structure) => enregistrerInstallation(await base(), compte, structure),
        apresEnregistrement: (compte) => {
          ouvrirSession(compte, stockageSession);
          memoriserDernierCompte(stockageDurable, compte.id);
        },
      }),
    async deverrouiller(identifiant, pin) {
      let comptes: Compte[];
      try {
        comptes = await lireComptesMagasin();
      } catch (erreur) {
        return { ok: false, message: erreur instanceof Error ? erreur.message : String(erreur), viderPin: false };
      }
      const resultat = await verifierDeverrouillage(comptes, identifiant, pin);
      if (resultat.ok) {
        ouvrirSession(resultat.compte, stockageSession);
        memoriserDernierCompte(stockageDurable, resultat.compte.id);
      }
      return resultat;
    },
    verrouiller: () => {
      oublierUidSession(stockageSession);
    },
    dernierCompte: () => lireDernierCompte(stockageDurable),
  };
}
