// Which field receives each column of an imported file, and whether the header is fit to import.
import type { DefinitionChamp, DefinitionModule } from '../../catalogue';

/**
 * For each header field, the first of the module's fields (catalogue order) whose key or label,
 * lower-cased, equals it lower-cased; null for a column that matches none. Accents and spaces
 * count: "Date operation" does not match "Date opération".
 */
export function champsDesColonnes(module: DefinitionModule, entete: readonly string[]): (DefinitionChamp | null)[] {
  return entete.map((titre) => {
    const t = titre.toLowerCase();
    return module.champs.find((c) => c.cle.toLowerCase() === t || c.libelle.toLowerCase() === t) ?? null;
  });
}

/**
 * The field that names a record in a file: the first required text field without a default rule
 * (the client of an order, the name of a contact…). A row without it would be an empty record, and
 * a file without its column was most likely made for another module.
 */
export function champIdentifiant(module: DefinitionModule): DefinitionChamp | null {
  return module.champs.find((c) => c.type === 'texte' && c.obligatoire && !c.auto) ?? null;
}

/** The columns a file may hold: every field the import stores (computed fields are recomputed). */
export function colonnesAttendues(module: DefinitionModule): string {
  return module.champs
    .filter((c) => c.type !== 'calcule')
    .map((c) => `« ${c.libelle} »`)
    .join(', ');
}

export type AnalyseEntete =
  | {
      ok: true;
      /** The field of each column; null for an ignored one (and for a second column of the same field). */
      colonnes: (DefinitionChamp | null)[];
      /** The titles of the columns ignored, as the file writes them. */
      ignorees: string[];
    }
  | { ok: false; message: string };

/**
 * Maps the header and refuses, before anything is read further, a header that names none of the
 * module's fields or lacks its identifying field; each refusal names the columns expected. An
 * untitled column is listed as ignored only when `donnees` hold something in it.
 */
export function analyserEntete(
  module: DefinitionModule,
  entete: readonly string[],
  donnees: readonly (readonly string[])[] = [],
): AnalyseEntete {
  const trouves = champsDesColonnes(module, entete);
  const attendues = colonnesAttendues(module);
  if (trouves.every((c) => c === null)) {
    return {
      ok: false,
      message:
        `Aucune colonne de ce fichier ne correspond au module « ${module.nomCourt} » : rien n'a été importé. ` +
        `Colonnes attendues (1re ligne) : ${attendues}.`,
    };
  }
  const identifiant = champIdentifiant(module);
  if (identifiant && !trouves.includes(identifiant)) {
    return {
      ok: false,
      message:
        `La colonne « ${identifiant.libelle} » manque dans ce fichier : rien n'a été importé dans « ${module.nomCourt} ». ` +
        `Colonnes attendues (1re ligne) : ${attendues}.`,
    };
  }
  const dejaVus = new Set<DefinitionChamp>();
  const ignorees: string[] = [];
  const colonnes = trouves.map((champ, i) => {
    if (champ && !dejaVus.has(champ)) {
      dejaVus.add(champ);
      return champ;
    }
    const titre = entete[i];
    // An untitled column without any value (a trailing separator) loses nothing.
    if (titre === '' && donnees.every((ligne) => (ligne[i] ?? '') === '')) return null;
    ignorees.push(titre === '' ? `colonne ${i + 1} (sans titre)` : champ ? `${titre} (en double)` : titre);
    return null;
  });
  return { ok: true, colonnes, ignorees };
}
