// Printing a description: its print page goes into a hidden frame whose print dialog
// covers that page alone; without a usable frame the whole window is printed.
// print() returns once the dialog has closed (browsers and the desktop window alike), so the
// message is given only then; the desktop host also tells whether a dialog really opened.
import type { DescriptionDocument } from './description';
import { environnementNavigateur, type EnvironnementSortie } from '../commun/environnement';
import type { Orientation } from './orientation';
import { pageImpression } from './renduImpression';
import { COMMANDES_HOTE } from '../platform/commandesHote';

export const MESSAGE_IMPRESSION_ENVOYEE = "Aperçu d'impression A4 envoyé vers l'imprimante.";
export const MESSAGE_FENETRE_IMPRESSION = "Fenêtre d'impression ouverte.";
/** Delay before printing, so the frame has laid out its page. */
export const DELAI_AVANT_IMPRESSION_MS = 180;
/** Delay after which the frame is removed. */
export const DELAI_RETRAIT_CADRE_MS = 3000;

export const RAISON_SANS_FENETRE = 'aucune fenêtre ne peut imprimer';
export const RAISON_DIALOGUE_ABSENT = "la fenêtre d'impression du système ne s'est pas ouverte";
export const RAISON_ECHEC_INCONNU = "l'impression a échoué";

/** The host's answer to `etat_impression`: counts since the window opened. */
export interface EtatImpression {
  fenetres_ouvertes: number;
  echecs: number;
  derniere_erreur: string;
}

/** A print that reached the dialog and failed afterwards: printing the window instead would not help. */
class ErreurTravailImpression extends Error {}

function estEtatImpression(v: unknown): v is EtatImpression {
  const e = v as Partial<EtatImpression> | null;
  return !!e && Number.isInteger(e.fenetres_ouvertes) && Number.isInteger(e.echecs) && typeof e.derniere_erreur === 'string';
}

/** The host's print record, or null where nobody keeps one (a browser, a host without it). */
async function lireEtat(env: EnvironnementSortie): Promise<EtatImpression | null> {
  if (!env.hotePresent()) return null;
  try {
    const etat = await env.invoquer<unknown>(COMMANDES_HOTE.etatImpression, {});
    return estEtatImpression(etat) ? etat : null;
  } catch {
    return null;
  }
}

/**
 * Calls `imprimer` (a print() that returns once its dialog has closed) and settles only then:
 * rejects when it throws, or when the host saw no dialog open or the print fail.
 */
async function imprimerConstate(env: EnvironnementSortie, imprimer: () => void): Promise<void> {
  const avant = await lireEtat(env);
  imprimer();
  if (!avant) return;
  const apres = await lireEtat(env);
  if (!apres) return;
  if (apres.echecs > avant.echecs) throw new ErreurTravailImpression(apres.derniere_erreur || RAISON_ECHEC_INCONNU);
  if (apres.fenetres_ouvertes <= avant.fenetres_ouvertes) throw new Error(RAISON_DIALOGUE_ABSENT);
}

async function imprimerFenetre(env: EnvironnementSortie): Promise<string> {
  const fenetre = env.fenetre;
  if (!fenetre) throw new Error(RAISON_SANS_FENETRE);
  await imprimerConstate(env, () => fenetre.print());
  return MESSAGE_FENETRE_IMPRESSION;
}

const patienter = (env: EnvironnementSortie, ms: number) => new Promise<void>((fin) => env.attendre(ms, fin));

/** Tells the host the paper orientation; a host without the command prints on its default paper. */
async function preparerOrientation(env: EnvironnementSortie, orientation: Orientation): Promise<void> {
  try {
    await env.invoquer(COMMANDES_HOTE.preparerImpression, { orientation });
  } catch {
    // an older host: the browser's own handling of `@page` is all there is
  }
}

/**
 * Prints a print page on paper of `orientation` (when given); resolves with the result message once the print dialog has closed.
 * Rejects with the reason in French when even the window cannot print, or when the print
 * failed after its dialog.
 */
export async function imprimerPage(
  html: string,
  env: EnvironnementSortie = environnementNavigateur(),
  orientation?: Orientation,
): Promise<string> {
  // only where there is a host to tell: a browser's frame is written at once
  if (orientation && env.hotePresent()) await preparerOrientation(env, orientation);
  let cadre: HTMLIFrameElement | undefined;
  try {
    const doc = env.document;
    if (!doc?.body) throw new Error('document absent');
    cadre = doc.createElement('iframe');
    cadre.setAttribute('aria-hidden', 'true');
    cadre.tabIndex = -1;
    cadre.style.cssText = 'position:fixed;right:0;bottom:0;width:0;height:0;border:0;visibility:hidden;';
    doc.body.appendChild(cadre);
    const docCadre = cadre.contentDocument ?? cadre.contentWindow?.document;
    if (!docCadre) throw new Error('cadre sans document');
    docCadre.open();
    docCadre.write(html);
    docCadre.close();
  } catch {
    cadre?.remove();
    return imprimerFenetre(env);
  }
  const cadreImpression = cadre;
  await patienter(env, DELAI_AVANT_IMPRESSION_MS);
  try {
    await imprimerConstate(env, () => {
      const fenetreCadre = cadreImpression.contentWindow;
      if (!fenetreCadre) throw new Error('cadre sans fenêtre');
      fenetreCadre.focus();
      fenetreCadre.print();
    });
    return MESSAGE_IMPRESSION_ENVOYEE;
  } catch (erreur) {
    if (erreur instanceof ErreurTravailImpression) throw erreur;
    return await imprimerFenetre(env);
  } finally {
    env.attendre(DELAI_RETRAIT_CADRE_MS, () => cadreImpression.remove());
  }
}

export function imprimerDescription(d: DescriptionDocument, env?: EnvironnementSortie): Promise<string> {
  return imprimerPage(pageImpression(d), env ?? environnementNavigateur(), d.orientation);
}
