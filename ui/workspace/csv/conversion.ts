// One imported line as a new record: cells read by field type, then computed fields and defaults;
// or the reason the line is refused.
import { valeurAutomatique, calculerChamp, DEVISE_PAR_DEFAUT, type DefinitionChamp, type DefinitionModule } from '../../catalogue';
import { lireCellule } from './cellules';
import { champIdentifiant } from './entetes';
import type { ValeursChamps } from '../../catalogue';

export type LigneConvertie = { ok: true; enregistrement: ValeursChamps } | { ok: false; raison: string };

const estVide = (v: unknown) => v === undefined || v === null || v === '';

/**
 * The new record of one data line. Cells of matched columns are read for their field (numbers,
 * dates "JJ/MM/AAAA", options of the list, texts unchanged); computed columns are left to their
 * formula. A line shorter than the header leaves its missing fields out. Then, in catalogue order,
 * computed fields take their formula's value and empty fields with a default rule take that default.
 *
 * The line is refused, with every reason found, when a cell cannot be read for its field, when its
 * identifying field is empty, or when it holds values beyond the header's columns (most often a
 * separator inside a value that was not put between quotes, which shifts every cell after it).
 */
export function enregistrementImporte(
  module: DefinitionModule,
  colonnes: readonly (DefinitionChamp | null)[],
  ligne: readonly string[],
  maintenant: Date = new Date(),
  devise: string = DEVISE_PAR_DEFAUT,
): LigneConvertie {
  const raisons: string[] = [];
  const e: ValeursChamps = { est_exemple: false };
  const n = Math.min(colonnes.length, ligne.length);
  for (let i = 0; i < n; i++) {
    const champ = colonnes[i];
    if (!champ || champ.type === 'calcule') continue;
    const lecture = lireCellule(champ, ligne[i], devise);
    if (lecture.ok) e[champ.cle] = lecture.valeur;
    else raisons.push(`« ${champ.libelle} » : ${lecture.raison}`);
  }
  const enTrop = ligne.slice(colonnes.length).filter((c) => c !== '').length;
  if (enTrop > 0) {
    raisons.push(
      `${ligne.length} cellules pour ${colonnes.length} colonnes d'en-tête ` +
        `(une valeur contenant le séparateur doit être entre guillemets).`,
    );
  }
  const identifiant = champIdentifiant(module);
  if (identifiant && colonnes.includes(identifiant) && estVide(e[identifiant.cle])) {
    raisons.push(`« ${identifiant.libelle} » est vide.`);
  }
  if (raisons.length > 0) return { ok: false, raison: raisons.join(' ; ') };

  for (const champ of module.champs) {
    if (champ.type === 'calcule') e[champ.cle] = calculerChamp(champ, e);
    else if (estVide(e[champ.cle])) {
      const defaut = valeurAutomatique(champ, maintenant);
      if (defaut !== undefined) e[champ.cle] = defaut;
    }
  }
  return { ok: true, enregistrement: e };
}
