// Entry form values and checks, without any drawing: defaults of a new record, values of a record
// being modified, and the checks run before a save.

import { calculerChamps, valeurInitiale, controlesEnregistrement, type DefinitionModule } from '../catalogue';
import type { ValeursFormulaire } from './brouillons';
import type { ValeursChamps } from '../catalogue';

export type ErreursFormulaire = Record<string, string>;

/** A new record's values: the draft's, with every absent or empty value replaced by its default. */
export function valeursNouvelEnregistrement(
  module: DefinitionModule,
  brouillon: ValeursFormulaire | null,
  maintenant: Date = new Date(),
): ValeursFormulaire {
  const valeurs: ValeursFormulaire = {};
  for (const champ of module.champs) {
    const v = brouillon?.[champ.cle];
    valeurs[champ.cle] = v === undefined || v === null || v === '' ? valeurInitiale(champ, maintenant) : v;
  }
  return valeurs;
}

/** The values of a record opened for modification: every field (empty text when absent) and its id. */
export function valeursModification(module: DefinitionModule, enregistrement: ValeursChamps): ValeursFormulaire {
  const valeurs: ValeursFormulaire = {};
  for (const champ of module.champs) {
    const v = enregistrement[champ.cle];
    valeurs[champ.cle] = v === undefined || v === null ? '' : v;
  }
  valeurs.id = enregistrement.id;
  return valeurs;
}

/** The version a modification is based on: the record's, or 1. */
export function versionDeBase(enregistrement: ValeursChamps): number {
  const v = Number(enregistrement.version_enregistrement);
  return Number.isFinite(v) && v >= 1 ? v : 1;
}

/** The form values with every calculated field recomputed: what the form shows, checks and saves. */
export function valeursCalculees(module: DefinitionModule, valeurs: ValeursFormulaire): ValeursFormulaire {
  return calculerChamps(module, valeurs);
}

/** The message of every failing field, in form order; empty when the record may be saved. */
export function verifierEnregistrement(module: DefinitionModule, calculees: ValeursFormulaire): ErreursFormulaire {
  return controlesEnregistrement(module.champs, calculees);
}

/** The record handed to the store: computed values, never an example, never an operation id. */
export function enregistrementASauver(calculees: ValeursFormulaire, idModifie: string | null): ValeursChamps {
  const enregistrement: ValeursChamps = { ...calculees, est_exemple: false };
  delete enregistrement.op_uuid;
  if (idModifie) enregistrement.id = idModifie;
  else delete enregistrement.id;
  return enregistrement;
}
