// What the collaborator login measures share, in Chromium and in WebKitGTK: the account they log
// in with, the goal, and what bounds the login without Web Crypto.
import type { CompteEssai } from '../../e2e/support/appareil_maitre';
import { verdict } from '../support/objectif.mjs';

export const COMPTE: CompteEssai = {
  identifiant: 'mesure1',
  nom_complet: 'Banc de mesure',
  role: 'gestionnaire',
  mot_de_passe: 'mesure-2026',
  pin: '314159',
};

/** The login without Web Crypto against the same login with it. */
export const OBJECTIF_RAPPORT_CONNEXION = 1.3;

/** What bounds the login without Web Crypto, printed beside the figures. */
export const BORNE =
  'borne : Web Crypto fait SHA-256 avec les instructions SHA du processeur ; sans lui, le pur JS est le plus ' +
  'rapide mesuré ici (hash-wasm mène chaque itération depuis JavaScript : 1,7 à 3,7 × le pur JS)';

/** The goal's line for `rapport` (login without Web Crypto ÷ with it). */
export function ligneObjectifRapport(rapport: number): string {
  return `  objectif : non sécurisée ≤ ${OBJECTIF_RAPPORT_CONNEXION} × sécurisée — ${verdict(rapport <= OBJECTIF_RAPPORT_CONNEXION)}`;
}

/** Whether the page compiles and instantiates a module (the smallest valid one); run in the page. */
export const WEBASSEMBLY_UTILISABLE = async () => {
  try {
    const module = await WebAssembly.compile(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
    return (await WebAssembly.instantiate(module)) instanceof WebAssembly.Instance;
  } catch {
    return false;
  }
};
