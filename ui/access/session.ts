// In-memory session of the main device: the current account, the locked flag and the reason
// shown on the unlock screen. Transitions keep the session marker of the window in step.
import { compteActif, parOrdreDuStore, type Compte } from './compte';
import { lireUidSession, memoriserUidSession, oublierUidSession } from './marqueurSession';
import type { StockageCleValeur } from '../platform/stockageLocal';

export const RAISON_DEMARRAGE = 'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.';
export const RAISON_MANUELLE = 'Session verrouillée manuellement.';
export const RAISON_INACTIVITE = "Verrouillage automatique après 15 minutes d'inactivité.";
export const RAISON_ARRIERE_PLAN = 'Verrouillage automatique après 15 minutes en arrière-plan.';

export interface EtatSession {
  /** None only while no account exists (setup). Locking keeps it. */
  compte: Compte | null;
  verrouille: boolean;
  /** Shown on the unlock screen; empty when unlocked. */
  raison: string;
}

export type IssueDemarrage = 'installation' | 'deverrouille' | 'verrouille';

/**
 * Start-up decision once the store is open: no account → setup; the window's marker names an
 * active account → that account, unlocked without PIN; otherwise the first account by `id`, locked.
 */
export function decisionDemarrage(comptes: readonly Compte[], uidSession: string | null): EtatSession {
  if (comptes.length === 0) return { compte: null, verrouille: false, raison: '' };
  const memorise = uidSession ? comptes.find((c) => c.id === uidSession) : undefined;
  if (compteActif(memorise)) return { compte: memorise, verrouille: false, raison: '' };
  return { compte: parOrdreDuStore(comptes)[0], verrouille: true, raison: RAISON_DEMARRAGE };
}

export function issueDemarrage(etat: EtatSession): IssueDemarrage {
  if (!etat.compte) return 'installation';
  return etat.verrouille ? 'verrouille' : 'deverrouille';
}

/** Reads the accounts and the window's marker, then decides. */
export async function deciderAuDemarrage(
  lireComptes: () => Promise<Compte[]>,
  stockageSession: StockageCleValeur | null,
): Promise<EtatSession> {
  const comptes = await lireComptes();
  const etat = decisionDemarrage(comptes, lireUidSession(stockageSession));
  // A marker that did not open the session is stale (revoked or deleted account): drop it.
  if (etat.verrouille) oublierUidSession(stockageSession);
  return etat;
}

/** After a successful setup or unlock: the account is current and the window remembers it. */
export function ouvrirSession(compte: Compte, stockageSession: StockageCleValeur | null): EtatSession {
  memoriserUidSession(stockageSession, compte.id);
  return { compte, verrouille: false, raison: '' };
}
