// Field height and label gap of every entry form, per device class (phone-sized or wider)
// and per account, applied to the page as CSS variables.

import { lireObjetJson, lireCle, ecrireJson, type StockageCleValeur } from '../platform/stockageLocal';

export interface PreferencesFormulaire {
  hauteurChampPx: number;
  espacementLibellePx: number;
}

interface PreferencesFormulaireStockees extends PreferencesFormulaire {
  personnaliseParUtilisateur: boolean;
  versionSchema: 2;
}

export const HAUTEUR_CHAMP_MIN = 40;
export const HAUTEUR_CHAMP_MAX = 56;
export const ESPACEMENT_LIBELLE_MIN = 2;
export const ESPACEMENT_LIBELLE_MAX = 16;

export const DEFAUTS_GRAND_ECRAN: PreferencesFormulaire = { hauteurChampPx: 44, espacementLibellePx: 8 };
export const DEFAUTS_TELEPHONE: PreferencesFormulaire = { hauteurChampPx: 40, espacementLibellePx: 2 };

const WIDE_KEY = 'velkor-form-affichage';
const PHONE_KEY = 'velkor-form-affichage-android';

/** CSS variables read by the entry form's style. */
export const VARIABLE_HAUTEUR_CHAMP = '--velkor-form-hauteur-champ';
export const VARIABLE_ESPACEMENT_LIBELLE = '--velkor-form-ecart-libelle';

export function clesPreferences(phone: boolean, accountId: string | null): { device: string; account: string | null } {
  const device = phone ? PHONE_KEY : WIDE_KEY;
  return { device, account: accountId ? device + '-' + accountId : null };
}

export function defautsDeClasse(phone: boolean): PreferencesFormulaire {
  return { ...(phone ? DEFAUTS_TELEPHONE : DEFAUTS_GRAND_ECRAN) };
}

function clampOr(value: unknown, min: number, max: number, fallback: number): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return fallback;
  return Math.min(max, Math.max(min, value));
}

export function bornerPreferences(prefs: PreferencesFormulaire, phone: boolean): PreferencesFormulaire {
  const defaults = defautsDeClasse(phone);
  return {
    hauteurChampPx: clampOr(prefs.hauteurChampPx, HAUTEUR_CHAMP_MIN, HAUTEUR_CHAMP_MAX, defaults.hauteurChampPx),
    espacementLibellePx: clampOr(prefs.espacementLibellePx, ESPACEMENT_LIBELLE_MIN, ESPACEMENT_LIBELLE_MAX, defaults.espacementLibellePx),
  };
}

/** The stored object for this class and account (the account's own first), or null. */
function readStored(storage: StockageCleValeur | null, phone: boolean, accountId: string | null): Record<string, unknown> | null {
  const keys = clesPreferences(phone, accountId);
  const key = keys.account && lireCle(storage, keys.account) !== null ? keys.account : keys.device;
  return lireObjetJson(storage, key);
}

function store(storage: StockageCleValeur | null, phone: boolean, accountId: string | null, value: PreferencesFormulaireStockees): void {
  const keys = clesPreferences(phone, accountId);
  ecrireJson(storage, keys.device, value);
  if (keys.account) ecrireJson(storage, keys.account, value);
}

/** Reads the preferences of the current device class and account (see the rewrite of old phone values). */
export function lirePreferencesFormulaire(
  storage: StockageCleValeur | null,
  phone: boolean,
  accountId: string | null,
): PreferencesFormulaire {
  const stored = readStored(storage, phone, accountId);
  if (!stored) return defautsDeClasse(phone);
  const prefs = bornerPreferences(
    { hauteurChampPx: stored.hauteurChampPx as number, espacementLibellePx: stored.espacementLibellePx as number },
    phone,
  );
  // Phones once stored the wide defaults; unless the user chose them, they become the phone defaults.
  if (phone && stored.hauteurChampPx === 44 && stored.espacementLibellePx === 8 && stored.personnaliseParUtilisateur !== true) {
    const rewritten = defautsDeClasse(true);
    store(storage, phone, accountId, { ...rewritten, personnaliseParUtilisateur: false, versionSchema: 2 });
    return rewritten;
  }
  return prefs;
}

/** Shows the preferences on every entry form. */
export function afficherPreferencesFormulaire(root: HTMLElement, prefs: PreferencesFormulaire): void {
  root.style.setProperty(VARIABLE_HAUTEUR_CHAMP, prefs.hauteurChampPx + 'px');
  root.style.setProperty(VARIABLE_ESPACEMENT_LIBELLE, prefs.espacementLibellePx + 'px');
}

/** Applies preferences: clamped, shown, and stored with the customisation flag already stored. */
export function appliquerPreferencesFormulaire(
  root: HTMLElement,
  storage: StockageCleValeur | null,
  prefs: PreferencesFormulaire,
  phone: boolean,
  accountId: string | null,
): PreferencesFormulaire {
  const clamped = bornerPreferences(prefs, phone);
  afficherPreferencesFormulaire(root, clamped);
  const stored = readStored(storage, phone, accountId);
  store(storage, phone, accountId, {
    ...clamped,
    personnaliseParUtilisateur: stored?.personnaliseParUtilisateur === true,
    versionSchema: 2,
  });
  return clamped;
}
