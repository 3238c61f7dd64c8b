// Short labels, placeholders, hints, tooltips and label widths derived from field definitions.
import { MODELE_DATE } from './dates';
import { DEVISE_PAR_DEFAUT, libellePrendDevise } from './montants';
import type { DefinitionChamp } from './types';

export interface PresentationChamp {
  /** Short label D, used by narrow layouts, placeholders and hints. */
  libelleCourt: string;
  /** Label shown above the control (without the " *" of required fields). */
  libelle: string;
  /** The trimmed full `libelle` (the key when the label is empty). */
  libelleComplet: string;
  indication: string;
  aide: string;
  infobulle: string;
  /** Estimated width in em of the label followed by " *" when required. */
  largeurEm: number;
  /** Whether the field may share a phone row with another. */
  demiColonne: boolean;
  /** Placeholder the entry control actually shows (none for drop-downs and calculated fields). */
  indicationSaisie: string | null;
  /** Inline hint line under the control (date fields have none). */
  ligneAide: string | null;
}

const GROUPE_DEVISE = /\(\s*(?:FCFA|XAF|XOF|CDF|USD|EUR|F CFA)\s*\)/gi;
const MOTS_CLE_TELEPHONE = ['telephone', 'tel', 'whatsapp'];
const INDICATION_TELEPHONE = 'Ex. +242 06 123 45 67';
const PARENTHESES_SANS_AIDE = ['fcfa', 'xaf', 'xof', 'cdf', 'auto'];
const PETITS_MOTS = ['de', 'du', 'des', 'la', 'le', 'les', "d'", "l'", 'd’', 'l’', 'et', 'ou', 'en', 'à', 'pour'];
const COUPURE_LIBELLE_COURT = 24;
const LIBELLE_COURT_MAX = 22;
export const DEMI_COLONNE_MAX_EM = 8.6;

// Shortenings of long French labels, applied in order on every occurrence. A pattern starting
// with a letter starts at a word boundary; "\b" uses exactly the word characters A–Z, a–z, 0–9, _.
const E = '[ée]';
const APOS = "['’]";
const SUBSTITUTIONS: ReadonlyArray<[RegExp, string]> = [
  [/\s*\([^()]*(?:FCFA|XAF|XOF|CDF|USD|EUR|F CFA)[^()]*\)/gi, ''],
  [/\s*\([^()]*\)/g, ''],
  [new RegExp(`\\bNum${E}ro d${APOS}`, 'gi'), 'N° '],
  [new RegExp(`\\bNum${E}ro de la `, 'gi'), 'N° '],
  [new RegExp(`\\bNum${E}ro du `, 'gi'), 'N° '],
  [new RegExp(`\\bNum${E}ro de `, 'gi'), 'N° '],
  [new RegExp(`\\bNum${E}ro `, 'gi'), 'N° '],
  [new RegExp(`\\bDate d${APOS}expiration (?:de l${APOS}|de la |du )?`, 'gi'), 'Fin '],
  [/\bDate de mise en /gi, 'Date '],
  [new RegExp(`\\bDate pr${E}vue de `, 'gi'), 'Date '],
  [/\bMontant total /gi, 'Total '],
  [/\bMontant restant [àa] /gi, 'Reste à '],
  [/\bMontant (?:du |de la |des )/gi, ''],
  [new RegExp(`\\bQuantit${E} totale `, 'gi'), 'Qté '],
  [/\bNombre total de /gi, 'Nb '],
  [/\bNombre de /gi, 'Nb '],
  [new RegExp(`\\bR${E}f${E}rence (?:du |de la |d${APOS})?`, 'gi'), 'Réf. '],
  [new RegExp(`\\br${E}capitulative `, 'gi'), ''],
  [new RegExp(`\\bd${E}ductibles admises\\b`, 'gi'), 'déductibles'],
  [new RegExp(`\\br${E}elle du `, 'gi'), ''],
  [new RegExp(`\\bcalcul${E}e?\\b`, 'gi'), ''],
  [/\bactuellement /gi, ''],
  [new RegExp(`\\bconcern${E}(?:es|e|s)?\\b`, 'gi'), ''],
  [/\bofficiel(?:le)?\b/gi, ''],
  [new RegExp(`\\bconstat${E}(?:es|e|s)?\\b`, 'gi'), ''],
  [new RegExp(`\\benregistr${E}(?:es|e|s)?\\b`, 'gi'), ''],
  [/ {2,}/g, ' '],
];

const majusculeInitiale = (texte: string): string => (texte ? texte[0].toUpperCase() + texte.slice(1) : texte);

/** Keeps whole words up to the maximum length, then drops one trailing small word. */
function raccourcirParMots(texte: string): string {
  const mots = texte.split(' ').filter((w) => w !== '');
  const gardes: string[] = [];
  for (const mot of mots) {
    const actuel = gardes.join(' ');
    const candidat = gardes.length ? actuel + ' ' + mot : mot;
    if (candidat.length > LIBELLE_COURT_MAX && actuel.length >= 6) break;
    gardes.push(mot);
  }
  if (gardes.join(' ').length < 5) return texte;
  if (gardes.length > 1 && PETITS_MOTS.includes(gardes[gardes.length - 1].toLowerCase())) gardes.pop();
  return gardes.join(' ').trim();
}

/** The short label of a full label (steps: currency groups out, shortenings, cut, word limit). */
export function libelleCourt(libelleEntier: string): string {
  const l0 = libelleEntier.replace(GROUPE_DEVISE, '').trim();
  let s = l0;
  for (const [motif, remplacement] of SUBSTITUTIONS) s = s.replace(motif, remplacement);
  if (s.length > COUPURE_LIBELLE_COURT) {
    const coupure = s.search(/[,;:]/);
    if (coupure >= 0) s = s.slice(0, coupure).trimEnd();
  }
  s = majusculeInitiale(s.trim());
  if (s.length > LIBELLE_COURT_MAX) s = raccourcirParMots(s);
  return s || l0;
}

const LARGES = new Set(['M', 'W', '@', '#', '%']);
const MAJUSCULES = /^[A-ZÀÂÄÇÉÈÊËÎÏÔÖÙÛÜ]$/;
const MOYENNES = new Set(['m', 'w']);
const FINES = new Set(['i', 'l', '1', '!', '.', ',', ';', ':', "'", '’', '|', '(', ')', '[', ']', ' ']);
const ETROITES = new Set(['f', 'r', 't', 'j', '-', '/']);

/** Estimated width in em of a label as drawn in the form's font. */
export function largeurLibelleEm(texte: string): number {
  let largeur = 0;
  for (const car of texte) {
    if (LARGES.has(car)) largeur += 0.92;
    else if (MAJUSCULES.test(car)) largeur += 0.68;
    else if (MOYENNES.has(car)) largeur += 0.78;
    else if (FINES.has(car)) largeur += 0.32;
    else if (ETROITES.has(car)) largeur += 0.42;
    else largeur += 0.56;
  }
  return Math.round(largeur * 100) / 100;
}

/** Whether a field's key names a telephone number (telephone keyboard, example number placeholder). */
export function estCleTelephone(cle: string): boolean {
  const k = cle.toLowerCase();
  return MOTS_CLE_TELEPHONE.some((w) => k.includes(w));
}

/** Whether a field with this estimated label width may take half a phone row. */
function compatibleDemiColonne(champ: DefinitionChamp, largeurEnEm: number): boolean {
  if (largeurEnEm > DEMI_COLONNE_MAX_EM || champ.type === 'textarea') return false;
  switch (champ.type) {
    case 'date':
    case 'montant':
    case 'entier':
    case 'calcule':
    case 'statut':
      return true;
    case 'select':
      return (champ.options ?? []).every((o) => o.length <= 20);
    case 'texte':
      return champ.court === true;
    default:
      return false;
  }
}

/** Everything the form needs to label and explain one field. */
export function presentationChamp(champ: DefinitionChamp, devise: string = DEVISE_PAR_DEFAUT): PresentationChamp {
  const libelleEntier = champ.libelle.trim() || champ.cle;
  const parenthese = /\(([^()]*)\)/.exec(libelleEntier);
  const entreParentheses = parenthese ? parenthese[1].trim() : '';
  const d = libelleCourt(libelleEntier);
  const libelleDevise = String(devise ?? '').trim() || DEVISE_PAR_DEFAUT;

  let libelleAffiche = d.replace(GROUPE_DEVISE, '').replace(/\s+/g, ' ').trim();
  if (libellePrendDevise(champ)) libelleAffiche += ' (' + libelleDevise + ')';

  let indication: string;
  if (champ.type === 'montant') indication = 'Ex. 25 000';
  else if (champ.type === 'entier') indication = 'Ex. 1';
  else if (estCleTelephone(champ.cle)) indication = INDICATION_TELEPHONE;
  else if (champ.type === 'textarea') indication = 'Précisions ou notes (facultatif)';
  else indication = 'Saisir ' + d.toLowerCase();

  let aide: string;
  if (entreParentheses && !PARENTHESES_SANS_AIDE.includes(entreParentheses.toLowerCase())) aide = majusculeInitiale(entreParentheses);
  else if (champ.type === 'montant') aide = 'Chiffres uniquement (espaces auto)';
  else if (champ.type === 'calcule') aide = 'Calcul automatique en temps réel';
  else if (champ.type === 'select' || champ.type === 'statut') aide = 'Choisir une option';
  else if (champ.type === 'textarea') aide = 'Notes facultatives';
  else aide = 'Renseigner : ' + d.toLowerCase();

  const largeurEnEm = largeurLibelleEm(libelleAffiche + (champ.obligatoire ? ' *' : ''));
  let indicationSaisie: string | null = null;
  if (champ.type === 'date') indicationSaisie = MODELE_DATE;
  else if (['texte', 'entier', 'montant', 'textarea'].includes(champ.type)) indicationSaisie = indication;

  return {
    libelleCourt: d,
    libelle: libelleAffiche,
    libelleComplet: libelleEntier,
    indication: indication,
    aide: aide,
    infobulle: libelleEntier + ' — ' + aide,
    largeurEm: largeurEnEm,
    demiColonne: compatibleDemiColonne(champ, largeurEnEm),
    indicationSaisie: indicationSaisie,
    ligneAide: champ.type === 'date' ? null : aide,
  };
}
