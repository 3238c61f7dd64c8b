// Organisation identity (`structure`): who the workshop is on every A4 document.
// The stored object is always laid over the defaults, so records written by an older
// version, a backup or a collaborator snapshot that lack a key still read completely.

import { DEVISE_PAR_DEFAUT } from '../catalogue';

/** The organisation name until the owner gives one. */
export const NOM_ORGANISME_PAR_DEFAUT = 'Mon Entreprise';

export interface Structure {
  nomOrganisme: string;
  niveaux: string[];
  paysCode: string;
  devise: string;
  mentionsDroite: string;
  villeSignature: string;
  signataireTitre: string;
  signataireNom: string;
  signataireFonction: string;
  afficherLogo: boolean;
  logoDataUrl?: string;
  apposerSignature: boolean;
  signatureDataUrl?: string;
  apposerCachet: boolean;
  cachetDataUrl?: string;
  /** Keys outside the list above stay as stored. */
  [autre: string]: unknown;
}

export const FONCTION_SIGNATAIRE_DEFAUT = 'Le Responsable';

export function structureParDefaut(): Structure {
  return {
    nomOrganisme: NOM_ORGANISME_PAR_DEFAUT,
    niveaux: [],
    paysCode: 'CG',
    devise: DEVISE_PAR_DEFAUT,
    mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
    villeSignature: 'Brazzaville',
    signataireTitre: '',
    signataireNom: '',
    signataireFonction: FONCTION_SIGNATAIRE_DEFAUT,
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
}

const CHAMPS_TEXTE = [
  'nomOrganisme',
  'paysCode',
  'devise',
  'mentionsDroite',
  'villeSignature',
  'signataireTitre',
  'signataireNom',
  'signataireFonction',
  'logoDataUrl',
  'signatureDataUrl',
  'cachetDataUrl',
] as const;
const CHAMPS_INTERRUPTEUR = ['afficherLogo', 'apposerSignature', 'apposerCachet'] as const;

/**
 * Lays a stored identity (any shape, possibly absent) over the defaults. A listed key whose
 * stored value has the wrong type (null, an object where a text is expected…) counts as
 * missing, so a damaged record never breaks the documents; unlisted keys stay as stored.
 */
export function appliquerStructure(stockee: unknown): Structure {
  const resultat = structureParDefaut();
  if (!stockee || typeof stockee !== 'object' || Array.isArray(stockee)) return resultat;
  const source = stockee as Record<string, unknown>;
  for (const [cle, valeur] of Object.entries(source)) {
    if ((CHAMPS_TEXTE as readonly string[]).includes(cle)) {
      if (typeof valeur === 'string') resultat[cle] = valeur;
      else if (typeof valeur === 'number' && Number.isFinite(valeur)) resultat[cle] = String(valeur);
    } else if ((CHAMPS_INTERRUPTEUR as readonly string[]).includes(cle)) {
      if (typeof valeur === 'boolean') resultat[cle] = valeur;
    } else if (cle === 'niveaux') {
      if (Array.isArray(valeur)) {
        resultat.niveaux = valeur.filter((n) => typeof n === 'string' || typeof n === 'number').map(String);
      }
    } else if (valeur !== undefined && cle !== '__proto__') {
      resultat[cle] = valeur;
    }
  }
  return resultat;
}

/**
 * The logo, signature or stamp to print: only when its switch is on and an embedded image
 * (a `data:image/…` URL) is stored. Any other text, such as an address carried by an old
 * backup, is ignored so that no document reaches out to the network.
 */
export function logoActif(s: Structure): string | undefined {
  return s.afficherLogo && imageIntegree(s.logoDataUrl) ? s.logoDataUrl : undefined;
}

export function signatureActive(s: Structure): string | undefined {
  return s.apposerSignature && imageIntegree(s.signatureDataUrl) ? s.signatureDataUrl : undefined;
}

export function cachetActif(s: Structure): string | undefined {
  return s.apposerCachet && imageIntegree(s.cachetDataUrl) ? s.cachetDataUrl : undefined;
}

function imageIntegree(v: unknown): v is string {
  return typeof v === 'string' && /^data:image\//i.test(v);
}

/** The currency amounts are written in: the identity's, else the default one. */
export function deviseDeStructure(structure: { devise?: unknown }): string {
  return typeof structure.devise === 'string' && structure.devise !== '' ? structure.devise : DEVISE_PAR_DEFAUT;
}
