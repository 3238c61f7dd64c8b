// Keeps the phone-sized flag, the layout class and the keyboard-open mark in step with the window,
// and marks the page with them for the style sheet.

import { useEffect, useState } from 'preact/hooks';
import {
  zoneVisibleActuelle,
  estTailleTelephone,
  DELAI_PERTE_FOCUS_CLAVIER_MS,
  clavierOuvert,
  dispositionPour,
  type Disposition,
} from './appareil';

export interface EtatAppareil {
  telephone: boolean;
  disposition: Disposition;
  clavierOuvert: boolean;
}

function measure(): EtatAppareil {
  const viewport = zoneVisibleActuelle();
  return {
    telephone: estTailleTelephone(viewport),
    disposition: dispositionPour(viewport.largeur),
    clavierOuvert: clavierOuvert({
      largeurFenetre: window.innerWidth,
      hauteurFenetre: window.innerHeight,
      hauteurZoneVisible: window.visualViewport?.height ?? null,
      focalise: document.activeElement,
    }),
  };
}

function same(a: EtatAppareil, b: EtatAppareil): boolean {
  return a.telephone === b.telephone && a.disposition === b.disposition && a.clavierOuvert === b.clavierOuvert;
}

export function useAppareil(): EtatAppareil {
  const [state, setState] = useState(measure);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const update = () =>
      setState((previous) => {
        const next = measure();
        return same(previous, next) ? previous : next;
      });
    const afterBlur = () => {
      clearTimeout(timer);
      timer = setTimeout(update, DELAI_PERTE_FOCUS_CLAVIER_MS);
    };
    window.addEventListener('resize', update);
    window.addEventListener('orientationchange', update);
    window.visualViewport?.addEventListener('resize', update);
    document.addEventListener('focusin', update);
    document.addEventListener('focusout', afterBlur);
    return () => {
      clearTimeout(timer);
      window.removeEventListener('resize', update);
      window.removeEventListener('orientationchange', update);
      window.visualViewport?.removeEventListener('resize', update);
      document.removeEventListener('focusin', update);
      document.removeEventListener('focusout', afterBlur);
    };
  }, []);

  useEffect(() => {
    const root = document.documentElement;
    root.dataset.telephone = state.telephone ? 'oui' : 'non';
    root.dataset.clavierOuvert = state.clavierOuvert ? 'oui' : 'non';
  }, [state.telephone, state.clavierOuvert]);

  return state;
}
