// Which view of the workspace is shown (the list, a record, the entry form), the record whose
// actions sheet is open, and the list's scroll position kept across the other views.

import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { ListeModule } from './listeModule';
import type { ValeursChamps } from '../catalogue';

export type VueEspace = 'liste' | 'formulaire' | 'fiche';

export interface VuesEspace {
  vue: VueEspace;
  fiche: ValeursChamps | null;
  /** Id of the record whose actions sheet is open. */
  feuille: string | null;
  definirFeuille(feuille: string | null | ((f: string | null) => string | null)): void;
  /** The record view follows a newer version of its record. */
  suivreFiche(lus: readonly ValeursChamps[]): void;
  ouvrirFiche(e: ValeursChamps): void;
  /** Another view than the list: the list's scroll position is kept first when it is shown. */
  ouvrir(vue: Exclude<VueEspace, 'liste'>): void;
  /** Back to the list, at the scroll position it was left at. */
  montrerListe(): void;
}

const quitterVersHaut = () => window.scrollTo({ top: 0, behavior: 'instant' });

export function useVueEspace(liste: ListeModule): VuesEspace {
  const [vue, setVue] = useState<VueEspace>('liste');
  const [fiche, setFiche] = useState<ValeursChamps | null>(null);
  const [feuille, setFeuille] = useState<string | null>(null);
  const defilementARetablir = useRef(false);

  useLayoutEffect(() => {
    if (vue !== 'liste' || !defilementARetablir.current) return;
    defilementARetablir.current = false;
    const position = liste.defilement;
    requestAnimationFrame(() => window.scrollTo({ top: position, behavior: 'instant' }));
  }, [vue]);

  return {
    vue,
    fiche,
    feuille,
    definirFeuille: setFeuille,
    suivreFiche: (lus) => setFiche((f) => (f ? (lus.find((e) => e.id === f.id) ?? f) : f)),
    ouvrirFiche(e) {
      liste.memoriserDefilement();
      setFeuille(null);
      setFiche(e);
      setVue('fiche');
      quitterVersHaut();
    },
    ouvrir(suivante) {
      if (vue === 'liste') liste.memoriserDefilement();
      setVue(suivante);
      quitterVersHaut();
    },
    montrerListe() {
      setVue('liste');
      setFiche(null);
      defilementARetablir.current = true;
    },
  };
}
