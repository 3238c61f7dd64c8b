// The facts of the organisation the home dashboard shows, taken from the organisation identity
// that the settings store; until a device has one, these are its defaults.
import { paysParCode } from '../commun/pays';
import { structureParDefaut, type Structure } from '../commun/identite';

export interface IdentiteAffichee {
  nomOrganisme: string;
  nomPays: string;
  devise: string;
}

export function identiteAffichee(structure: Structure): IdentiteAffichee {
  return { nomOrganisme: structure.nomOrganisme, nomPays: paysParCode(structure.paysCode).nom, devise: structure.devise };
}

export const IDENTITE_PAR_DEFAUT: IdentiteAffichee = identiteAffichee(structureParDefaut());
