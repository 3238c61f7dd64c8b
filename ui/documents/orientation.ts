// Preferred A4 orientation of each kind of document, per device.
import { stockageAppareil, lireObjetJson, effacerCle, ecrireJson, type StockageCleValeur } from '../platform/stockageLocal';

export type Orientation = 'portrait' | 'landscape';
export type TypeOrientation = 'fiche' | 'liste' | 'vierge' | 'contrat' | 'derniere';
export type PreferencesOrientation = Record<TypeOrientation, Orientation>;

export const CLE_ORIENTATION = 'velkor-doc-orientation-v1';

/** The defaults are also the recommended orientation of each kind. */
export const ORIENTATIONS_RECOMMANDEES: Readonly<PreferencesOrientation> = {
  fiche: 'portrait',
  liste: 'landscape',
  vierge: 'landscape',
  contrat: 'portrait',
  derniere: 'portrait',
};

export const LIBELLES_ORIENTATION: Readonly<Record<Orientation, string>> = {
  portrait: 'Portrait (A4 vertical)',
  landscape: 'Paysage (A4 horizontal)',
};

export const LIBELLES_COURTS_ORIENTATION: Readonly<Record<Orientation, string>> = {
  portrait: 'Portrait',
  landscape: 'Paysage',
};

export function estOrientation(v: unknown): v is Orientation {
  return v === 'portrait' || v === 'landscape';
}

export function lireOrientations(stockage: StockageCleValeur | null = stockageAppareil()): PreferencesOrientation {
  const stocke = lireObjetJson(stockage, CLE_ORIENTATION);
  const resultat = { ...ORIENTATIONS_RECOMMANDEES };
  if (!stocke) return resultat;
  for (const type of Object.keys(resultat) as TypeOrientation[]) {
    const v = stocke[type];
    if (estOrientation(v)) resultat[type] = v;
  }
  return resultat;
}

export function orientationDe(type: TypeOrientation, stockage = stockageAppareil()): Orientation {
  return lireOrientations(stockage)[type];
}

/** Stores kind `type` = `o` and remembers `o` as the last choice; returns the new values even if storage fails. */
export function choisirOrientation(type: TypeOrientation, o: Orientation, stockage = stockageAppareil()): PreferencesOrientation {
  const prefs = { ...lireOrientations(stockage), [type]: o, derniere: o };
  ecrireJson(stockage, CLE_ORIENTATION, prefs);
  return prefs;
}

export function reinitialiserOrientations(stockage = stockageAppareil()): PreferencesOrientation {
  effacerCle(stockage, CLE_ORIENTATION);
  return { ...ORIENTATIONS_RECOMMANDEES };
}

/** Caption after the selector: "(Recommandé : Portrait)". */
export function indicationRecommandee(type: TypeOrientation): string {
  return `(Recommandé : ${LIBELLES_COURTS_ORIENTATION[ORIENTATIONS_RECOMMANDEES[type]]})`;
}

const DEBUTS_CONFIRMATION: Readonly<Record<'fiche' | 'liste' | 'vierge', string>> = {
  fiche: 'Orientation des fiches individuelles enregistrée : ',
  liste: 'Orientation des états récapitulatifs enregistrée : ',
  vierge: 'Orientation des fiches vierges enregistrée : ',
};

/** Confirmation of a choice made on the settings screen. */
export function messageOrientationEnregistree(type: 'fiche' | 'liste' | 'vierge', o: Orientation): string {
  return DEBUTS_CONFIRMATION[type] + LIBELLES_COURTS_ORIENTATION[o] + '.';
}

export const MESSAGE_ORIENTATIONS_RETABLIES =
  'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).';
