// Field height and label gap of every entry form, per device class (phone-sized or wider)
// and per account, applied to the page as CSS variables.

import { readJsonObject, readKey, writeJson, type KeyValueStorage } from '../platform/local_storage';

export interface FormPreferences {
  hauteurChampPx: number;
  espacementLibellePx: number;
}

interface StoredFormPreferences extends FormPreferences {
  personnaliseParUtilisateur: boolean;
  versionSchema: 2;
}

export const FIELD_HEIGHT_MIN = 40;
export const FIELD_HEIGHT_MAX = 56;
export const LABEL_GAP_MIN = 2;
export const LABEL_GAP_MAX = 16;

export const WIDE_DEFAULTS: FormPreferences = { hauteurChampPx: 44, espacementLibellePx: 8 };
export const PHONE_DEFAULTS: FormPreferences = { hauteurChampPx: 40, espacementLibellePx: 2 };

const WIDE_KEY = 'velkor-form-affichage';
const PHONE_KEY = 'velkor-form-affichage-android';

/** CSS variables read by the entry form's style. */
export const FIELD_HEIGHT_VARIABLE = '--velkor-form-hauteur-champ';
export const LABEL_GAP_VARIABLE = '--velkor-form-ecart-libelle';

export function preferenceKeys(phone: boolean, accountId: string | null): { device: string; account: string | null } {
  const device = phone ? PHONE_KEY : WIDE_KEY;
  return { device, account: accountId ? device + '-' + accountId : null };
}

export function classDefaults(phone: boolean): FormPreferences {
  return { ...(phone ? PHONE_DEFAULTS : WIDE_DEFAULTS) };
}

function clampOr(value: unknown, min: number, max: number, fallback: number): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return fallback;
  return Math.min(max, Math.max(min, value));
}

export function clampPreferences(prefs: FormPreferences, phone: boolean): FormPreferences {
  const defaults = classDefaults(phone);
  return {
    hauteurChampPx: clampOr(prefs.hauteurChampPx, FIELD_HEIGHT_MIN, FIELD_HEIGHT_MAX, defaults.hauteurChampPx),
    espacementLibellePx: clampOr(prefs.espacementLibellePx, LABEL_GAP_MIN, LABEL_GAP_MAX, defaults.espacementLibellePx),
  };
}

/** The stored object for this class and account (the account's own first), or null. */
function readStored(storage: KeyValueStorage | null, phone: boolean, accountId: string | null): Record<string, unknown> | null {
  const keys = preferenceKeys(phone, accountId);
  const key = keys.account && readKey(storage, keys.account) !== null ? keys.account : keys.device;
  return readJsonObject(storage, key);
}

function store(storage: KeyValueStorage | null, phone: boolean, accountId: string | null, value: StoredFormPreferences): void {
  const keys = preferenceKeys(phone, accountId);
  writeJson(storage, keys.device, value);
  if (keys.account) writeJson(storage, keys.account, value);
}

/** Reads the preferences of the current device class and account (see the rewrite of old phone values). */
export function readFormPreferences(storage: KeyValueStorage | null, phone: boolean, accountId: string | null): FormPreferences {
  const stored = readStored(storage, phone, accountId);
  if (!stored) return classDefaults(phone);
  const prefs = clampPreferences(
    { hauteurChampPx: stored.hauteurChampPx as number, espacementLibellePx: stored.espacementLibellePx as number },
    phone,
  );
  // Phones once stored the wide defaults; unless the user chose them, they become the phone defaults.
  if (phone && stored.hauteurChampPx === 44 && stored.espacementLibellePx === 8 && stored.personnaliseParUtilisateur !== true) {
    const rewritten = classDefaults(true);
    store(storage, phone, accountId, { ...rewritten, personnaliseParUtilisateur: false, versionSchema: 2 });
    return rewritten;
  }
  return prefs;
}

/** Shows the preferences on every entry form. */
export function showFormPreferences(root: HTMLElement, prefs: FormPreferences): void {
  root.style.setProperty(FIELD_HEIGHT_VARIABLE, prefs.hauteurChampPx + 'px');
  root.style.setProperty(LABEL_GAP_VARIABLE, prefs.espacementLibellePx + 'px');
}

/** Applies preferences: clamped, shown, and stored with the customisation flag already stored. */
export function applyFormPreferences(
  root: HTMLElement,
  storage: KeyValueStorage | null,
  prefs: FormPreferences,
  phone: boolean,
  accountId: string | null,
): FormPreferences {
  const clamped = clampPreferences(prefs, phone);
  showFormPreferences(root, clamped);
  const stored = readStored(storage, phone, accountId);
  store(storage, phone, accountId, {
    ...clamped,
    personnaliseParUtilisateur: stored?.personnaliseParUtilisateur === true,
    versionSchema: 2,
  });
  return clamped;
}
