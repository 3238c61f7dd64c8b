// The activity panels' code is a chunk of its own, fetched once the window has drawn its current
// frame: neither the start-up nor the first picture of the home screen waits for it.

import type { SourceEnregistrements } from '../../workspace';
import { apresImage } from '../apresImage';
import { marquer } from './reperesTableauBord';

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
    .then(() => {
      marquer('code-demande');
      return import('./PanneauxTableauBord');
    })
    .then(
      (code) => {
        marquer('code-arrive');
        return (charge = code);
      },
      (erreur: unknown) => {
        chargement = null;
        throw erreur;
      },
    );
  return chargement;
}

/**
 * Fetches the panels' code (after the first frame) and has it compute the figures from `source` as
 * each module's records arrive in memory, so that they are ready when the counts are.
 */
export function preparerPanneaux(source: SourceEnregistrements): void {
  chargerPanneaux().then(
    (code) => code.preparerChiffres(source),
    () => undefined,
  );
}
