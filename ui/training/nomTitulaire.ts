// The name printed on a certificate or diploma: a person's name, never a login identifier. It is
// the account's full name when the owner gave one, else the name the learner types in the title
// dialog, remembered on this device for that account.
import { ecrireCle, lireCle, type StockageCleValeur } from '../platform/stockageLocal';

/** Stored names, one per account identifier: {"proprietaire": "Awa Nkounkou"}. */
export const CLE_NOMS_TITULAIRES = 'velkor-noms-titulaires-v1';
export const ERREUR_NOM_TITULAIRE = "Indiquez le nom de l'apprenant à inscrire sur le titre.";
const LONGUEUR_MAX = 80;

export interface CompteTitulaire {
  identifiant: string;
  nom_complet?: string;
}

const comparable = (t: string) => t.trim().toLocaleLowerCase('fr');

/** The account's full name when it is a name of its own (not a copy of the identifier), else ''. */
export function nomDuCompte(compte: CompteTitulaire | null): string {
  const nom = compte?.nom_complet?.trim() ?? '';
  return nom && comparable(nom) !== comparable(compte?.identifiant ?? '') ? nom : '';
}

function lireNoms(stockage: StockageCleValeur | null): Record<string, string> {
  try {
    const v: unknown = JSON.parse(lireCle(stockage, CLE_NOMS_TITULAIRES) ?? '{}');
    return v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, string>) : {};
  } catch {
    return {};
  }
}

/** The name to print for `compte`: the one typed before on this device, else the account's own. */
export function nomTitulaire(stockage: StockageCleValeur | null, compte: CompteTitulaire | null): string {
  const retenu = compte ? lireNoms(stockage)[compte.identifiant] : undefined;
  return typeof retenu === 'string' && retenu.trim() ? retenu.trim() : nomDuCompte(compte);
}

/** Remembers the name typed for `compte` (a storage refusal keeps it for this dialog only). */
export function retenirNomTitulaire(stockage: StockageCleValeur | null, compte: CompteTitulaire | null, nom: string): void {
  if (!compte) return;
  const noms = lireNoms(stockage);
  noms[compte.identifiant] = nom.trim().slice(0, LONGUEUR_MAX);
  ecrireCle(stockage, CLE_NOMS_TITULAIRES, JSON.stringify(noms));
}

/** A name fit to print: not blank, not the identifier itself. */
export function nomTitulaireValide(nom: string, compte: CompteTitulaire | null): boolean {
  return nom.trim() !== '' && comparable(nom) !== comparable(compte?.identifiant ?? '');
}
