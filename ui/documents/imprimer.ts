// Printing a description: its print page goes into a hidden frame whose print dialog
// covers that page alone; without a usable frame the whole window is printed.
import type { DescriptionDocument } from './description';
import { environnementNavigateur, type EnvironnementSortie } from './environnement';
import { pageImpression } from './renduImpression';

export const MESSAGE_IMPRESSION_ENVOYEE = "Aperçu d'impression A4 envoyé vers l'imprimante.";
export const MESSAGE_FENETRE_IMPRESSION = "Fenêtre d'impression ouverte.";
/** Delay before printing, so the frame has laid out its page. */
export const DELAI_AVANT_IMPRESSION_MS = 180;
/** Delay after which the frame is removed. */
export const DELAI_RETRAIT_CADRE_MS = 3000;

function imprimerFenetre(env: EnvironnementSortie): void {
  env.fenetre?.print();
}

/** Prints a print page; answers the result message. May throw only if even the window cannot print. */
export function imprimerPage(html: string, env: EnvironnementSortie = environnementNavigateur()): string {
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
    imprimerFenetre(env);
    return MESSAGE_FENETRE_IMPRESSION;
  }
  const cadreImpression = cadre;
  env.attendre(DELAI_AVANT_IMPRESSION_MS, () => {
    try {
      const fenetreCadre = cadreImpression.contentWindow;
      if (!fenetreCadre) throw new Error('cadre sans fenêtre');
      fenetreCadre.focus();
      fenetreCadre.print();
    } catch {
      imprimerFenetre(env);
    }
    env.attendre(DELAI_RETRAIT_CADRE_MS, () => cadreImpression.remove());
  });
  return MESSAGE_IMPRESSION_ENVOYEE;
}

export function imprimerDescription(d: DescriptionDocument, env?: EnvironnementSortie): string {
  return imprimerPage(pageImpression(d), env);
}
