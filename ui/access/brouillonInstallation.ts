// The setup draft kept in persistent local storage so that a reopened setup screen carries on
// where it stopped. Only the six non-secret fields and the step: the PIN is never written.
import { paysParCode } from '../commun/pays';
import { lireObjetJson, effacerCle, ecrireJson, type StockageCleValeur } from '../platform/stockageLocal';

export const CLE_BROUILLON_INSTALLATION = 'velkor-assistant-draft-v1';

export type EtapeInstallation = 1 | 2;

export interface BrouillonInstallation {
  etape: EtapeInstallation;
  identifiant: string;
  nomOrganisme: string;
  paysCode: string;
  villeSignature: string;
  signataireNom: string;
  signataireFonction: string;
}

export function brouillonParDefaut(): BrouillonInstallation {
  return {
    etape: 1,
    identifiant: 'proprietaire',
    nomOrganisme: '',
    paysCode: 'CG',
    villeSignature: 'Brazzaville',
    signataireNom: '',
    signataireFonction: 'Le Directeur',
  };
}

const CHAMPS_TEXTE = ['identifiant', 'nomOrganisme', 'paysCode', 'villeSignature', 'signataireNom', 'signataireFonction'] as const;

/** The stored draft over the defaults: each value only when it has the expected type. */
export function lireBrouillon(stockage: StockageCleValeur | null): BrouillonInstallation {
  const brouillon = brouillonParDefaut();
  const source = lireObjetJson(stockage, CLE_BROUILLON_INSTALLATION);
  if (!source) return brouillon;
  if (source.etape === 1 || source.etape === 2) brouillon.etape = source.etape;
  for (const champ of CHAMPS_TEXTE) {
    const valeur = source[champ];
    if (typeof valeur === 'string') brouillon[champ] = valeur;
  }
  // The list offers only known countries; an unknown code is the one the identity would get.
  brouillon.paysCode = paysParCode(brouillon.paysCode).code;
  return brouillon;
}

export function ecrireBrouillon(stockage: StockageCleValeur | null, brouillon: BrouillonInstallation): void {
  // Field by field, so that nothing else held by the caller (a PIN) can slip into storage.
  const aEcrire: BrouillonInstallation = {
    etape: brouillon.etape,
    identifiant: brouillon.identifiant,
    nomOrganisme: brouillon.nomOrganisme,
    paysCode: brouillon.paysCode,
    villeSignature: brouillon.villeSignature,
    signataireNom: brouillon.signataireNom,
    signataireFonction: brouillon.signataireFonction,
  };
  ecrireJson(stockage, CLE_BROUILLON_INSTALLATION, aEcrire);
}

export function effacerBrouillon(stockage: StockageCleValeur | null): void {
  effacerCle(stockage, CLE_BROUILLON_INSTALLATION);
}
