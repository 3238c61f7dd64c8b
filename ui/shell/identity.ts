// The facts of the organisation the home dashboard shows. The organisation identity is stored by
// the settings; until a device has one, these are its defaults.

export interface ShellIdentity {
  nomOrganisme: string;
  nomPays: string;
  devise: string;
}

export const DEFAULT_IDENTITY: ShellIdentity = {
  nomOrganisme: 'Mon Entreprise',
  nomPays: 'République du Congo',
  devise: 'FCFA',
};
