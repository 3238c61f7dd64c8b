// Search and status filter of the module list: accent- and case-insensitive, over every property.

import type { ValeursChamps } from '../catalogue';
import { pendantInactivite } from './pendantInactivite';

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
const texteParEnregistrement = new WeakMap<ValeursChamps, string>();

/** Every property value of the record (envelope included) as text, joined with spaces, normalised. */
export function texteRecherchable(enregistrement: ValeursChamps): string {
  let texte = texteParEnregistrement.get(enregistrement);
  if (texte === undefined) {
    texte = normaliserRecherche(Object.values(enregistrement).map(enTexte).join(' '));
    texteParEnregistrement.set(enregistrement, texte);
  }
  return texte;
}

// The texts of a whole list, in its order, kept with the list (a list is replaced, never changed):
// a keystroke then reads one array instead of looking each record up.
const textesParListe = new WeakMap<readonly ValeursChamps[], readonly string[]>();

/** The searchable text of each record of `liste`, in the same order (computed once per list). */
export function textesRecherchables(liste: readonly ValeursChamps[]): readonly string[] {
  let textes = textesParListe.get(liste);
  if (textes === undefined) {
    textes = liste.map(texteRecherchable);
    textesParListe.set(liste, textes);
  }
  return textes;
}

// A long list is also kept as one text, its records' texts joined by a character no search holds,
// built while the page is idle: one `indexOf` over it finds the next record holding the search,
// where a call per record costs several times more in JavaScriptCore (the desktop window's engine).
const SEPARATEUR_TEXTES = '\u0001';
/** Lists at least this long get their joined text. */
export const TAILLE_RECHERCHE_JOINTE = 1000;

interface TexteJoint {
  texte: string;
  /** Where each record's text starts in `texte`, and one past the end of the last one. */
  debuts: Int32Array;
}

const textesJointsParListe = new WeakMap<readonly ValeursChamps[], TexteJoint>();
// One joined text at a time, that of the list searched last: each sort of a list is a list of its
// own, and keeping a joined text with every sort made would multiply the memory it takes.
let derniereListeJointe: WeakRef<readonly ValeursChamps[]> | null = null;

/** Builds the joined text of `liste`, dropping the one built before for another list (short lists have none). */
export function joindreTextes(liste: readonly ValeursChamps[]): void {
  if (liste.length < TAILLE_RECHERCHE_JOINTE || textesJointsParListe.has(liste)) return;
  const precedente = derniereListeJointe?.deref();
  if (precedente !== undefined) textesJointsParListe.delete(precedente);
  derniereListeJointe = new WeakRef(liste);
  const textes = textesRecherchables(liste);
  const debuts = new Int32Array(textes.length + 1);
  let position = 0;
  for (let i = 0; i < textes.length; i++) {
    debuts[i] = position;
    position += textes[i].length + SEPARATEUR_TEXTES.length;
  }
  debuts[textes.length] = position;
  textesJointsParListe.set(liste, { texte: textes.join(SEPARATEUR_TEXTES), debuts });
}

/** Whether `liste` has its joined text now. */
export function texteJointPret(liste: readonly ValeursChamps[]): boolean {
  return textesJointsParListe.has(liste);
}

/**
 * The positions, in order, of the records of `liste` whose text holds `cherche` (not empty), or null
 * when the list is searched record by record (no joined text yet, or a search holding the
 * separator). A search without the separator cannot match across two records.
 */
function positionsContenant(liste: readonly ValeursChamps[], cherche: string): number[] | null {
  const joint = textesJointsParListe.get(liste);
  if (joint === undefined || cherche.includes(SEPARATEUR_TEXTES)) return null;
  const { texte, debuts } = joint;
  const positions: number[] = [];
  let i = 0;
  let trouve = texte.indexOf(cherche);
  while (trouve !== -1) {
    while (debuts[i + 1] <= trouve) i++;
    positions.push(i);
    i++;
    if (i >= liste.length) break;
    trouve = texte.indexOf(cherche, debuts[i]);
  }
  return positions;
}

/**
 * Keeps the records that pass the status filter and contain the search text.
 * `cleStatut` is the key of the module's status field, or null when it has none.
 * When every record is kept, the list given is answered itself, so that what was computed from it
 * (indicators, row identifiers) can be kept with it.
 */
export function filtrerEnregistrements<T extends ValeursChamps>(
  enregistrements: readonly T[],
  recherche: string,
  filtreStatut: string,
  cleStatut: string | null,
): readonly T[] {
  const cherche = normaliserRecherche(recherche);
  const filtreActif = cleStatut !== null && filtreStatut !== FILTRE_TOUS;
  if (!cherche && !filtreActif) return enregistrements;
  const trouves = cherche ? positionsContenant(enregistrements, cherche) : null;
  // Every record holds the search: the list itself, with nothing built.
  if (trouves && !filtreActif && trouves.length === enregistrements.length) return enregistrements;
  const textes = cherche ? textesRecherchables(enregistrements) : null;
  const gardes: T[] = [];
  const textesGardes: string[] = [];
  const nombre = trouves ? trouves.length : enregistrements.length;
  for (let k = 0; k < nombre; k++) {
    const i = trouves ? trouves[k] : k;
    const e = enregistrements[i];
    if (filtreActif && String(e[cleStatut] ?? '') !== filtreStatut) continue;
    if (textes && !trouves && !textes[i].includes(cherche)) continue;
    gardes.push(e);
    if (textes) textesGardes.push(textes[i]);
  }
  if (gardes.length === enregistrements.length) return enregistrements;
  // The next keystroke usually narrows this result: its texts come with it.
  if (textes) textesParListe.set(gardes, textesGardes);
  return gardes;
}

/** One filtering of a list, kept so that the next keystroke can start from its result. */
export interface Filtrage<T extends ValeursChamps> {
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
export function filtrageSuivant<T extends ValeursChamps>(
  precedent: Filtrage<T> | null,
  source: readonly T[],
  recherche: string,
  filtreStatut: string,
  cleStatut: string | null,
): Filtrage<T> {
  const cherche = normaliserRecherche(recherche);
  const prolonge =
    precedent !== null && precedent.source === source && precedent.filtreStatut === filtreStatut && cherche.startsWith(precedent.cherche);
  const depart = prolonge ? precedent.resultat : source;
  return { source, cherche, filtreStatut, resultat: filtrerEnregistrements(depart, recherche, filtreStatut, cleStatut) };
}

const LOT_PREPARATION = 400;

/**
 * Builds the searchable texts of the records in small batches while the page is idle, then the
 * list's joined text, so that the first keystroke of a search does not pay for thousands of records
 * at once. Returns a canceller.
 */
export function preparerRecherche(enregistrements: readonly ValeursChamps[]): () => void {
  let position = 0;
  let annule = false;
  const lot = () => {
    if (annule) return;
    const fin = Math.min(enregistrements.length, position + LOT_PREPARATION);
    for (; position < fin; position++) texteRecherchable(enregistrements[position]);
    if (position < enregistrements.length) pendantInactivite(lot, 200);
    else pendantInactivite(() => annule || joindreTextes(enregistrements), 200);
  };
  pendantInactivite(lot, 200);
  return () => {
    annule = true;
  };
}
