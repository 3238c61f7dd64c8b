// The activity panels' code is a chunk of its own, fetched once the window has drawn its current
// frame: neither the start-up nor the first picture of the home screen waits for it.

import { apresImage } from '../apresImage';

type CodePanneaux = typeof import('./PanneauxTableauBord');

let charge: CodePanneaux | null = null;
let chargement: Promise<CodePanneaux> | null = null;

/** The panels' code when it is already there. */
export function panneauxDisponibles(): CodePanneaux | null {
  return charge;
}

/** Fetches the panels' code once the first frame has been shown (once per page; a failed fetch is tried again next time). */
export function chargerPanneaux(): Promise<CodePanneaux> {
  chargement ??= apresImage()
    .then(() => import('./PanneauxTableauBord'))
    .then(
      (code) => (charge = code),
      (erreur: unknown) => {
        chargement = null;
        throw erreur;
      },
    );
  return chargement;
}
