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

const CURRENCY_GROUP = /\(\s*(?:FCFA|XAF|XOF|CDF|USD|EUR|F CFA)\s*\)/gi;
const PHONE_KEY_WORDS = ['telephone', 'tel', 'whatsapp'];
const PHONE_PLACEHOLDER = 'Ex. +242 06 123 45 67';
const HINTLESS_PARENTHESES = ['fcfa', 'xaf', 'xof', 'cdf', 'auto'];
const SMALL_WORDS = ['de', 'du', 'des', 'la', 'le', 'les', "d'", "l'", "d’", "l’", 'et', 'ou', 'en', 'à', 'pour'];
const SHORT_LABEL_CUT = 24;
const SHORT_LABEL_MAX = 22;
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

const capitalise = (text: string): string => (text ? text[0].toUpperCase() + text.slice(1) : text);

/** Keeps whole words up to the maximum length, then drops one trailing small word. */
function shortenByWords(text: string): string {
  const words = text.split(' ').filter((w) => w !== '');
  const kept: string[] = [];
  for (const word of words) {
    const current = kept.join(' ');
    const candidate = kept.length ? current + ' ' + word : word;
    if (candidate.length > SHORT_LABEL_MAX && current.length >= 6) break;
    kept.push(word);
  }
  if (kept.join(' ').length < 5) return text;
  if (kept.length > 1 && SMALL_WORDS.includes(kept[kept.length - 1].toLowerCase())) kept.pop();
  return kept.join(' ').trim();
}

/** The short label of a full label (steps: currency groups out, shortenings, cut, word limit). */
export function libelleCourt(fullLabel: string): string {
  const l0 = fullLabel.replace(CURRENCY_GROUP, '').trim();
  let s = l0;
  for (const [pattern, replacement] of SUBSTITUTIONS) s = s.replace(pattern, replacement);
  if (s.length > SHORT_LABEL_CUT) {
    const cut = s.search(/[,;:]/);
    if (cut >= 0) s = s.slice(0, cut).trimEnd();
  }
  s = capitalise(s.trim());
  if (s.length > SHORT_LABEL_MAX) s = shortenByWords(s);
  return s || l0;
}

const WIDE = new Set(['M', 'W', '@', '#', '%']);
const CAPITALS = /^[A-ZÀÂÄÇÉÈÊËÎÏÔÖÙÛÜ]$/;
const MEDIUM = new Set(['m', 'w']);
const THIN = new Set(['i', 'l', '1', '!', '.', ',', ';', ':', "'", '’', '|', '(', ')', '[', ']', ' ']);
const NARROW = new Set(['f', 'r', 't', 'j', '-', '/']);

/** Estimated width in em of a label as drawn in the form's font. */
export function largeurLibelleEm(text: string): number {
  let width = 0;
  for (const ch of text) {
    if (WIDE.has(ch)) width += 0.92;
    else if (CAPITALS.test(ch)) width += 0.68;
    else if (MEDIUM.has(ch)) width += 0.78;
    else if (THIN.has(ch)) width += 0.32;
    else if (NARROW.has(ch)) width += 0.42;
    else width += 0.56;
  }
  return Math.round(width * 100) / 100;
}

/** Whether a field's key names a telephone number (telephone keyboard, example number placeholder). */
export function estCleTelephone(cle: string): boolean {
  const k = cle.toLowerCase();
  return PHONE_KEY_WORDS.some((w) => k.includes(w));
}

/** Whether a field with this estimated label width may take half a phone row. */
function halfColumnCompatible(field: DefinitionChamp, widthEm: number): boolean {
  if (widthEm > DEMI_COLONNE_MAX_EM || field.type === 'textarea') return false;
  switch (field.type) {
    case 'date':
    case 'montant':
    case 'entier':
    case 'calcule':
    case 'statut':
      return true;
    case 'select':
      return (field.options ?? []).every((o) => o.length <= 20);
    case 'texte':
      return field.court === true;
    default:
      return false;
  }
}

/** Everything the form needs to label and explain one field. */
export function presentationChamp(field: DefinitionChamp, devise: string = DEVISE_PAR_DEFAUT): PresentationChamp {
  const fullLabel = field.libelle.trim() || field.cle;
  const parenthesis = /\(([^()]*)\)/.exec(fullLabel);
  const inParentheses = parenthesis ? parenthesis[1].trim() : '';
  const d = libelleCourt(fullLabel);
  const currency = String(devise ?? '').trim() || DEVISE_PAR_DEFAUT;

  let label = d.replace(CURRENCY_GROUP, '').replace(/\s+/g, ' ').trim();
  if (libellePrendDevise(field)) label += ' (' + currency + ')';

  let placeholder: string;
  if (field.type === 'montant') placeholder = 'Ex. 25 000';
  else if (field.type === 'entier') placeholder = 'Ex. 1';
  else if (estCleTelephone(field.cle)) placeholder = PHONE_PLACEHOLDER;
  else if (field.type === 'textarea') placeholder = 'Précisions ou notes (facultatif)';
  else placeholder = 'Saisir ' + d.toLowerCase();

  let hint: string;
  if (inParentheses && !HINTLESS_PARENTHESES.includes(inParentheses.toLowerCase())) hint = capitalise(inParentheses);
  else if (field.type === 'montant') hint = 'Chiffres uniquement (espaces auto)';
  else if (field.type === 'calcule') hint = 'Calcul automatique en temps réel';
  else if (field.type === 'select' || field.type === 'statut') hint = 'Choisir une option';
  else if (field.type === 'textarea') hint = 'Notes facultatives';
  else hint = 'Renseigner : ' + d.toLowerCase();

  const widthEm = largeurLibelleEm(label + (field.obligatoire ? ' *' : ''));
  let inputPlaceholder: string | null = null;
  if (field.type === 'date') inputPlaceholder = MODELE_DATE;
  else if (['texte', 'entier', 'montant', 'textarea'].includes(field.type)) inputPlaceholder = placeholder;

  return {
    libelleCourt: d,
    libelle: label,
    libelleComplet: fullLabel,
    indication: placeholder,
    aide: hint,
    infobulle: fullLabel + ' — ' + hint,
    largeurEm: widthEm,
    demiColonne: halfColumnCompatible(field, widthEm),
    indicationSaisie: inputPlaceholder,
    ligneAide: field.type === 'date' ? null : hint,
  };
}
