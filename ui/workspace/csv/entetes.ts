// Which field receives each column of an imported file.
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
