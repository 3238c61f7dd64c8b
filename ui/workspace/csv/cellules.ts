// Reading one cell of an imported file for its field: amounts and numbers as people and
// spreadsheets write them, dates in the usual French and ISO forms, options of a list. A cell that
// cannot be read gives the reason, never a made-up value.
import { controleDate, DEVISE_PAR_DEFAUT, type DefinitionChamp } from '../../catalogue';

export type LectureCellule = { ok: true; valeur: unknown } | { ok: false; raison: string };

const lue = (valeur: unknown): LectureCellule => ({ ok: true, valeur });
const refusee = (raison: string): LectureCellule => ({ ok: false, raison });

/** Field types whose cells are read as numbers ("decimal" may come with later catalogues). */
export const TYPES_NUMERIQUES: ReadonlySet<string> = new Set(['entier', 'decimal', 'montant']);

/** Every space a spreadsheet may put between groups of digits or before a currency. */
const ESPACES = /[\s\u00A0\u202F\u2007\u2009]/g;
/** Currency labels always understood after an amount, whatever the organisation's currency. */
const DEVISES_CONNUES = ['FCFA', 'F CFA', 'XAF', 'CFA'];
/** Digits grouped by three after the first group, with a decimal part after a comma or a dot. */
const NOMBRE_GROUPE = /^-?\d{1,3}( \d{3})+([.,]\d+)?$/;
const NOMBRE_SIMPLE = /^-?\d+([.,]\d+)?$/;

const sansEspaces = (texte: string) => texte.replace(ESPACES, '');
const avecEspacesSimples = (texte: string) => texte.replace(ESPACES, ' ').replace(/ +/g, ' ').trim();

/** The cell without a trailing currency label ("FCFA", "F CFA", the organisation's currency), any case. */
function sansDevise(cellule: string, devise: string): string {
  const compacte = sansEspaces(cellule).toUpperCase();
  const devises = [devise, ...DEVISES_CONNUES].map((d) => sansEspaces(d).toUpperCase()).filter((d) => d !== '');
  // The longest label first: "FCFA" must not leave its "F" behind as "CFA" would.
  devises.sort((a, b) => b.length - a.length);
  for (const d of devises) {
    if (!compacte.endsWith(d)) continue;
    // Cut the same letters off the original text, spaces kept, so the grouping can still be checked.
    let reste = d.length;
    let i = cellule.length;
    while (i > 0 && reste > 0) {
      i--;
      if (!/[\s\u00A0\u202F\u2007\u2009]/.test(cellule[i])) reste--;
    }
    return cellule.slice(0, i);
  }
  return cellule;
}

/**
 * The number a cell holds: digits grouped by three with spaces (ordinary, no-break or narrow
 * no-break), a comma or a dot before the decimals, and a currency label after it unless `devise`
 * is null (counts, which carry none).
 * Null when the cell holds anything else (letters, grouping that is not by three, "1.250.000").
 */
export function nombreDeCellule(cellule: string, devise: string | null = DEVISE_PAR_DEFAUT): number | null {
  const texte = avecEspacesSimples(devise === null ? cellule : sansDevise(cellule.trim(), devise));
  if (!NOMBRE_GROUPE.test(texte) && !NOMBRE_SIMPLE.test(texte)) return null;
  const n = Number(texte.replace(/ /g, '').replace(',', '.'));
  return Number.isFinite(n) ? n : null;
}

const EXEMPLE_MONTANT = 'ex. 115 000 ou 115 000 FCFA';

function lireNombre(champ: DefinitionChamp, cellule: string, devise: string): LectureCellule {
  // An empty numeric cell counts as 0, as a form left empty does in formulas.
  if (cellule.trim() === '') return lue(0);
  const n = nombreDeCellule(cellule, champ.type === 'montant' ? devise : null);
  if (n === null) {
    return refusee(
      champ.type === 'montant'
        ? `« ${cellule} » n'est pas un montant lisible (${EXEMPLE_MONTANT}).`
        : `« ${cellule} » n'est pas un nombre lisible.`,
    );
  }
  if (champ.type === 'entier' && !Number.isInteger(n)) return refusee(`« ${cellule} » n'est pas un nombre entier.`);
  if (n < 0) return refusee(`« ${cellule} » : un nombre négatif n'est pas admis.`);
  return lue(n);
}

const DATE_FRANCAISE = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})$/;
/** "AAAA-MM-JJ", alone or followed by a time ("2026-11-24T00:00:00", "2026-11-24 00:00"). */
const DATE_ISO = /^(\d{4})-(\d{2})-(\d{2})(?:[T ]\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?Z?)?$/;
const deux = (n: string) => n.padStart(2, '0');

/**
 * The product's own "JJ/MM/AAAA" for a date written "JJ/MM/AAAA", "JJ/MM/AA" (years 2000 to 2099, as
 * a French spreadsheet saves them), with one-digit day or month, "." or "-" between, or "AAAA-MM-JJ".
 * Null when the text has none of these forms; the calendar is checked afterwards.
 */
export function dateFrancaiseDe(cellule: string): string | null {
  const texte = cellule.trim();
  const iso = DATE_ISO.exec(texte);
  if (iso) return `${iso[3]}/${iso[2]}/${iso[1]}`;
  const fr = DATE_FRANCAISE.exec(texte);
  if (!fr) return null;
  const annee = fr[3].length === 2 ? `20${fr[3]}` : fr[3];
  return `${deux(fr[1])}/${deux(fr[2])}/${annee}`;
}

function lireDate(cellule: string): LectureCellule {
  // An empty date takes the field's default (today) afterwards, as in a new form.
  if (cellule.trim() === '') return lue('');
  const date = dateFrancaiseDe(cellule);
  if (date === null) return refusee(`« ${cellule} » n'est pas une date lisible (JJ/MM/AAAA, JJ/MM/AA ou AAAA-MM-JJ).`);
  const controle = controleDate(date);
  return controle.ok ? lue(date) : refusee(`« ${cellule} » — ${controle.message}`);
}

/** Compared without case, accents or repeated spaces: "especes" is "Espèces". */
function cleOption(texte: string): string {
  return avecEspacesSimples(texte)
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase();
}

/** Each field's options by their comparison key, made once: a large file reads the same lists again and again. */
const optionsParCle = new WeakMap<DefinitionChamp, Map<string, string>>();

function optionsDe(champ: DefinitionChamp): Map<string, string> {
  let parCle = optionsParCle.get(champ);
  if (!parCle) {
    parCle = new Map();
    for (const o of champ.options ?? []) if (!parCle.has(cleOption(o))) parCle.set(cleOption(o), o);
    optionsParCle.set(champ, parCle);
  }
  return parCle;
}

function lireOption(champ: DefinitionChamp, cellule: string): LectureCellule {
  if (cellule.trim() === '') return lue('');
  // The exact text is the common case and costs no normalisation.
  if (champ.options!.includes(cellule)) return lue(cellule);
  const trouvee = optionsDe(champ).get(cleOption(cellule));
  if (trouvee !== undefined) return lue(trouvee);
  return refusee(`« ${cellule} » n'est pas un choix de la liste (${(champ.options ?? []).join(' ; ')}).`);
}

/**
 * The value to store for one cell of `champ`, or why it cannot be read. Numbers are stored as
 * numbers, dates as "JJ/MM/AAAA", options as the catalogue writes them, other texts unchanged.
 */
export function lireCellule(champ: DefinitionChamp, cellule: string, devise: string = DEVISE_PAR_DEFAUT): LectureCellule {
  if (TYPES_NUMERIQUES.has(champ.type)) return lireNombre(champ, cellule, devise);
  if (champ.type === 'date') return lireDate(cellule);
  if ((champ.type === 'select' || champ.type === 'statut') && champ.options && champ.options.length > 0) return lireOption(champ, cellule);
  return lue(cellule);
}
