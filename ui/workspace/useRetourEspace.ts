// The workspace's answer to the back request (the phone's back button, Escape): it closes the first
// open thing of the list it is given, innermost first, and says whether it closed one.

import { useEffect, useRef } from 'preact/hooks';

/** One thing the back request may close: whether it is open, and how it closes. */
export type EtapeRetour = readonly [ouvert: boolean, fermer: () => void];

export function useRetourEspace(enregistrer: (gestionnaire: (() => boolean) | null) => void, etapes: readonly EtapeRetour[]): void {
  const actuelles = useRef(etapes);
  actuelles.current = etapes;
  useEffect(() => {
    enregistrer(() => {
      const etape = actuelles.current.find(([ouvert]) => ouvert);
      etape?.[1]();
      return etape !== undefined;
    });
    return () => enregistrer(null);
  }, []);
}
