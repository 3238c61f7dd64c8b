// The activity panels' code is a chunk of its own, fetched once the window has drawn its current
// frame: neither the start-up nor the first picture of the home screen waits for it.

type CodePanneaux = typeof import('./PanneauxTableauBord');

/** A frame is drawn before the fetch starts; a page that draws no frame (hidden) starts anyway after this long. */
const ATTENTE_MAX_IMAGE_MS = 200;

let charge: CodePanneaux | null = null;
let chargement: Promise<CodePanneaux> | null = null;

/** The panels' code when it is already there. */
export function panneauxDisponibles(): CodePanneaux | null {
  return charge;
}

function apresImage(): Promise<void> {
  return new Promise((ok) => {
    let fait = false;
    const suite = () => {
      if (fait) return;
      fait = true;
      ok();
    };
    setTimeout(suite, ATTENTE_MAX_IMAGE_MS);
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(suite, 0));
  });
}

/** Fetches the panels' code after the next frame (once per page; a failed fetch is tried again next time). */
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
