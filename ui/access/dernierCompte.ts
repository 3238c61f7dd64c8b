// The account last unlocked on this device, kept in local storage so that the unlock screen offers
// it first after the window was closed; without one (or when it was revoked) the owner is offered,
// never a collaborator who happens to come first in store order.
import { lireCle, ecrireCle, type StockageCleValeur } from '../platform/stockageLocal';
import { comptesActifs, type Compte } from './compte';

export const CLE_DERNIER_COMPTE = 'velkor-dernier-compte-v1';

export function lireDernierCompte(stockage: StockageCleValeur | null): string | null {
  return lireCle(stockage, CLE_DERNIER_COMPTE) || null;
}

export function memoriserDernierCompte(stockage: StockageCleValeur | null, id: string): void {
  ecrireCle(stockage, CLE_DERNIER_COMPTE, id);
}

/**
 * The account the unlock screen shows first: the last one used on this device while it is active,
 * else the active owner, else the first active account, else the first account (`comptes` in store order).
 */
export function comptePreselectionne(comptes: readonly Compte[], dernierId: string | null): Compte | undefined {
  const actifs = comptesActifs(comptes);
  return (
    (dernierId ? actifs.find((c) => c.id === dernierId) : undefined) ??
    actifs.find((c) => c.role === 'proprietaire') ??
    actifs[0] ??
    comptes[0]
  );
}
