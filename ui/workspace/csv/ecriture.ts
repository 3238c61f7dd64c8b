// The CSV writer: a module's records as the text of the exported file.
import { aujourdhui, type DefinitionModule } from '../../catalogue';
import { BOM, FIN_ENREGISTREMENT, GUILLEMET, SEPARATEUR, neutraliserFormule } from './dialecte';
import type { ValeursChamps } from '../../catalogue';

const A_ENTOURER = /[;"\r\n]/;
const GUILLEMETS = /"/g;

/** A field of the file: between double quotes (each inner one doubled) when it holds ";", '"', CR or LF. */
export function champCsv(texte: string): string {
  return A_ENTOURER.test(texte) ? GUILLEMET + texte.replace(GUILLEMETS, '""') + GUILLEMET : texte;
}

/**
 * A stored value as the text of its field: numbers as stored (no grouping, dot as decimal mark),
 * an absent value empty, a text that a spreadsheet would run as a formula marked as text.
 */
export function texteValeur(valeur: unknown): string {
  if (valeur === null || valeur === undefined) return '';
  if (typeof valeur === 'string') return neutraliserFormule(valeur);
  if (typeof valeur === 'object') return neutraliserFormule(JSON.stringify(valeur));
  return String(valeur);
}

/**
 * The whole file: the byte order mark, the labels of every field in catalogue order, then one line
 * per record in the order given. No line break after the last record.
 */
export function ecrireCsv(module: DefinitionModule, enregistrements: readonly ValeursChamps[]): string {
  const lignes: string[] = [module.champs.map((c) => champCsv(c.libelle)).join(SEPARATEUR)];
  for (const e of enregistrements) {
    lignes.push(module.champs.map((c) => champCsv(texteValeur(e[c.cle]))).join(SEPARATEUR));
  }
  return BOM + lignes.join(FIN_ENREGISTREMENT);
}

/** "module1-01-12-2026.csv": the module id and aujourdhui's local date. */
export function nomFichierCsv(idModule: string, maintenant: Date = new Date()): string {
  return `${idModule}-${aujourdhui(maintenant).replaceAll('/', '-')}.csv`;
}
