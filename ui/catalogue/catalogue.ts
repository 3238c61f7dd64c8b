// The ordered list of the five module definitions and read-only lookups into it.
import { module1 } from './modules/module1';
import { module2 } from './modules/module2';
import { module3 } from './modules/module3';
import { module4 } from './modules/module4';
import { module5 } from './modules/module5';
import type { DefinitionDocument, DefinitionChamp, ValeursChamps, DefinitionModule } from './types';

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const inner of Object.values(value)) deepFreeze(inner);
  }
  return value;
}

/** The module catalogue, in its fixed order `module1` … `module5`. Compiled in, never edited. */
export const MODULES: readonly DefinitionModule[] = deepFreeze([module1, module2, module3, module4, module5]);

/** Modules of the primary navigation group (the first three). */
export const MODULES_PRINCIPAUX: readonly DefinitionModule[] = Object.freeze(MODULES.slice(0, 3));
/** Modules of the secondary navigation group (the last two). */
export const MODULES_SECONDAIRES: readonly DefinitionModule[] = Object.freeze(MODULES.slice(3));

export function moduleParId(id: string): DefinitionModule | undefined {
  return MODULES.find((m) => m.id === id);
}

export function moduleParTable(table: string): DefinitionModule | undefined {
  return MODULES.find((m) => m.table === table);
}

/** Key of the status field; every module has exactly one, always keyed `statut`. */
export const CLE_STATUT = 'statut';

/** The module's field of type "statut". */
export function champStatut(module: DefinitionModule): DefinitionChamp {
  const field = module.champs.find((f) => f.type === 'statut');
  if (!field) throw new Error(`Le module ${module.id} n'a pas de champ de statut.`);
  return field;
}

export function champParCle(module: DefinitionModule, cle: string): DefinitionChamp | undefined {
  return module.champs.find((f) => f.cle === cle);
}

/** The module's official A4 document. */
export function premierDocument(module: DefinitionModule): DefinitionDocument {
  return module.documents[0];
}

/** The module's demonstration records, as written (calculated fields not yet added). */
export function exemplesDuModule(module: DefinitionModule): readonly ValeursChamps[] {
  return module.exemples;
}
