// The fixed list of countries offered for the identity, with dialling code and currency.
import type { Structure } from './identite';

export interface Pays {
  nom: string;
  code: string;
  indicatif: string;
  devise: string;
  deviseAffichee: string;
}

export const PAYS: readonly Pays[] = [
  { nom: 'Cameroun', code: 'CM', indicatif: '+237', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'République centrafricaine', code: 'CF', indicatif: '+236', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'République du Congo', code: 'CG', indicatif: '+242', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Gabon', code: 'GA', indicatif: '+241', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Tchad', code: 'TD', indicatif: '+235', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Bénin', code: 'BJ', indicatif: '+229', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Burkina Faso', code: 'BF', indicatif: '+226', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: "Côte d'Ivoire", code: 'CI', indicatif: '+225', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Mali', code: 'ML', indicatif: '+223', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Niger', code: 'NE', indicatif: '+227', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Sénégal', code: 'SN', indicatif: '+221', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Togo', code: 'TG', indicatif: '+228', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'République démocratique du Congo', code: 'CD', indicatif: '+243', devise: 'CDF', deviseAffichee: 'CDF' },
];

const PAYS_PAR_DEFAUT = 'CG';

/** Looks a country up by code; an unknown code yields the Republic of the Congo. */
export function paysParCode(code: unknown): Pays {
  return PAYS.find((p) => p.code === code) ?? PAYS.find((p) => p.code === PAYS_PAR_DEFAUT)!;
}

/** Label of a country in the identity form's list. */
export function libellePays(p: Pays): string {
  return `${p.nom} (${p.indicatif} — ${p.deviseAffichee})`;
}

/** Header mentions written for a country; they replace whatever was typed before. */
export function mentionsDuPays(p: Pays): string {
  return `${p.nom}\nDevise : ${p.deviseAffichee} (${p.devise})`;
}

/** Choosing a country sets its code, the displayed currency and rewrites the mentions. */
export function choisirPays(structure: Structure, code: string): Structure {
  const p = paysParCode(code);
  return { ...structure, paysCode: p.code, devise: p.deviseAffichee, mentionsDroite: mentionsDuPays(p) };
}

/** Dialling code and one space: the prefill of a phone number field. */
export function prefixeTelephone(code: unknown): string {
  return paysParCode(code).indicatif + ' ';
}
