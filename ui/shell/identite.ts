// The facts of the organisation the home dashboard shows, taken from the organisation identity
// that the settings store; until a device has one, these are its defaults.
import { paysParCode } from '../documents/pays';
import type { Structure } from '../documents/identite';

export interface ShellIdentity {
  nomOrganisme: string;
  nomPays: string;
  devise: string;
}

export function shellIdentityOf(structure: Structure): ShellIdentity {
  return { nomOrganisme: structure.nomOrganisme, nomPays: paysParCode(structure.paysCode).nom, devise: structure.devise };
}

export const DEFAULT_IDENTITY: ShellIdentity = {
  nomOrganisme: 'Mon Entreprise',
  nomPays: 'République du Congo',
  devise: 'FCFA',
};
