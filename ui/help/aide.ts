// What the help says of each module, read from its definition in the catalogue.
import type { DefinitionModule } from '../catalogue';

/** Labels of the module's required fields, or of its first four fields when none is required. */
export function champsAide(module: DefinitionModule): string[] {
  const obligatoires = module.champs.filter((c) => c.obligatoire);
  return (obligatoires.length > 0 ? obligatoires : module.champs.slice(0, 4)).map((c) => c.libelle);
}

/** The module's official document, named in its help tab. */
export function documentAide(module: DefinitionModule): string {
  return module.documents[0]?.nom ?? 'Document A4';
}

/** The tab label: the short name, or the full name when there is none. */
export function libelleOnglet(module: DefinitionModule): string {
  return module.nomCourt || module.nom;
}
