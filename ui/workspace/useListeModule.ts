// What a component reads from the module list, and a redraw of that component when it changes
// (only then: the other changes of the list leave it alone).

import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { ListeModule } from './listeModule';

/** `lire(liste)`, read again after each change of the list; the component redraws when it differs. */
export function useListeModule<T>(liste: ListeModule, lire: (liste: ListeModule) => T): T {
  const [, redessiner] = useState(0);
  const valeur = lire(liste);
  const derniere = useRef({ lire, valeur });
  derniere.current = { lire, valeur };
  // Subscribed as the drawing is committed, not after the next frame: a list read that ends
  // meanwhile is drawn at once.
  useLayoutEffect(() => {
    const verifier = () => {
      if (!Object.is(derniere.current.lire(liste), derniere.current.valeur)) redessiner((n) => n + 1);
    };
    // A change between the drawing and this subscription is not missed.
    verifier();
    return liste.ecouter(verifier);
  }, [liste]);
  return valeur;
}

/** The revision of the list: for what draws the whole list. */
export const revisionListe = (liste: ListeModule) => liste.revision;

/** The records of the list: for what follows each list read. */
export const enregistrementsDeLaListe = (liste: ListeModule) => liste.enregistrements;
