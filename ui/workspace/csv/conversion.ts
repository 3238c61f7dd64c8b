// One imported line as a new record: cells converted by field type, then computed fields and defaults.
import { valeurAutomatique, calculerChamp, type DefinitionChamp, type DefinitionModule } from '../../catalogue';
import type { LigneListe } from '../rechercheListe';

/** Field types whose cells are read as numbers ("decimal" may come with later catalogues). */
const TYPES_NUMERIQUES: ReadonlySet<string> = new Set(['entier', 'decimal', 'montant']);
const BLANCS = /\s/g;

/**
 * A numeric cell: every white space removed (no-break ones included), the first comma read as the
 * decimal mark; anything that is not then a finite number, and the empty cell, give 0.
 */
export function nombreCsv(cellule: string): number {
  const n = Number(cellule.replace(BLANCS, '').replace(',', '.'));
  return Number.isFinite(n) ? n : 0;
}

const estVide = (v: unknown) => v === undefined || v === null || v === '';

/**
 * The new record of one data line. Cells of matched columns are stored (numbers for numeric
 * types, the text unchanged otherwise: dates, statuses and options are not validated); a line
 * shorter than the header leaves its missing fields out. Then, in catalogue order, computed fields
 * take their formula's value and empty fields with a default rule take that default.
 */
export function enregistrementImporte(
  module: DefinitionModule,
  colonnes: readonly (DefinitionChamp | null)[],
  ligne: readonly string[],
  maintenant: Date = new Date(),
): LigneListe {
  const e: LigneListe = { est_exemple: false };
  const n = Math.min(colonnes.length, ligne.length);
  for (let i = 0; i < n; i++) {
    const champ = colonnes[i];
    if (champ) e[champ.cle] = TYPES_NUMERIQUES.has(champ.type) ? nombreCsv(ligne[i]) : ligne[i];
  }
  for (const champ of module.champs) {
    if (champ.type === 'calcule') e[champ.cle] = calculerChamp(champ, e);
    else if (estVide(e[champ.cle])) {
      const defaut = valeurAutomatique(champ, maintenant);
      if (defaut !== undefined) e[champ.cle] = defaut;
    }
  }
  return e;
}
