// Search and status filter of the module list: accent- and case-insensitive, over every property.

export type LigneListe = Record<string, unknown>;

/** Value of the status filter that keeps every record. */
export const FILTRE_TOUS = 'TOUS';

const MARQUES_COMBINANTES = /[\u0300-\u036f]/g;

/** Canonical decomposition, combining marks removed, lower case, trimmed. */
export function normaliserRecherche(texte: string): string {
  return texte.normalize('NFD').replace(MARQUES_COMBINANTES, '').toLowerCase().trim();
}

function enTexte(valeur: unknown): string {
  if (valeur === null || valeur === undefined) return String(valeur);
  if (typeof valeur === 'object') {
    try {
      return JSON.stringify(valeur);
    } catch {
      return String(valeur);
    }
  }
  return String(valeur);
}

// A record object is replaced (never mutated) when it changes, so its searchable text can be kept
// beside it: typing in the search field then costs one `includes` per record.
const texteParEnregistrement = new WeakMap<LigneListe, string>();

/** Every property value of the record (envelope included) as text, joined with spaces, normalised. */
export function texteRecherchable(enregistrement: LigneListe): string {
  let texte = texteParEnregistrement.get(enregistrement);
  if (texte === undefined) {
    texte = normaliserRecherche(Object.values(enregistrement).map(enTexte).join(' '));
    texteParEnregistrement.set(enregistrement, texte);
  }
  return texte;
}

/**
 * Keeps the records that pass the status filter and contain the search text.
 * `cleStatut` is the key of the module's status field, or null when it has none.
 */
export function filtrerEnregistrements<T extends LigneListe>(
  enregistrements: readonly T[],
  recherche: string,
  filtreStatut: string,
  cleStatut: string | null,
): T[] {
  const cherche = normaliserRecherche(recherche);
  const filtreActif = cleStatut !== null && filtreStatut !== FILTRE_TOUS;
  if (!cherche && !filtreActif) return enregistrements.slice();
  return enregistrements.filter((e) => {
    if (filtreActif && String(e[cleStatut] ?? '') !== filtreStatut) return false;
    return !cherche || texteRecherchable(e).includes(cherche);
  });
}

/** One filtering of a list, kept so that the next keystroke can start from its result. */
export interface Filtrage<T extends LigneListe> {
  source: readonly T[];
  cherche: string;
  filtreStatut: string;
  resultat: readonly T[];
}

/**
 * `filtrerEnregistrements` of `source`, starting from the previous filtering when it can: text that
 * contains the new search also contains the old one it extends, so a typed character only has to
 * look at the records the previous text kept (in the same order).
 */
export function filtrageSuivant<T extends LigneListe>(
  precedent: Filtrage<T> | null,
  source: readonly T[],
  recherche: string,
  filtreStatut: string,
  cleStatut: string | null,
): Filtrage<T> {
  const cherche = normaliserRecherche(recherche);
  const prolonge =
    precedent !== null && precedent.source === source && precedent.filtreStatut === filtreStatut && cherche.startsWith(precedent.cherche);
  // Nothing to filter: the list itself, so that what is computed from it can be kept with it.
  if (!cherche && (cleStatut === null || filtreStatut === FILTRE_TOUS)) return { source, cherche, filtreStatut, resultat: source };
  const depart = prolonge ? precedent.resultat : source;
  const resultat = filtrerEnregistrements(depart, recherche, filtreStatut, cleStatut);
  // A character that keeps every row keeps the same list object, so nothing computed from the
  // list (indicators, row identifiers) is computed again.
  return { source, cherche, filtreStatut, resultat: prolonge && resultat.length === depart.length ? precedent.resultat : resultat };
}

const LOT_PREPARATION = 400;

/**
 * Builds the searchable texts of the records in small batches while the page is idle, so that the
 * first keystroke of a search does not pay for thousands of records at once. Returns a canceller.
 */
export function preparerRecherche(enregistrements: readonly LigneListe[]): () => void {
  let position = 0;
  let annule = false;
  const planifier = (suite: () => void) => {
    const g = globalThis as { requestIdleCallback?: (f: () => void, o?: { timeout: number }) => number };
    if (typeof g.requestIdleCallback === 'function') g.requestIdleCallback(suite, { timeout: 200 });
    else setTimeout(suite, 0);
  };
  const lot = () => {
    if (annule) return;
    const fin = Math.min(enregistrements.length, position + LOT_PREPARATION);
    for (; position < fin; position++) texteRecherchable(enregistrements[position]);
    if (position < enregistrements.length) planifier(lot);
  };
  planifier(lot);
  return () => {
    annule = true;
  };
}
