// A collaborator's session that ends (revoked by the owner, expired, closed) while a form holds
// unsaved typing: the form stays on screen with the reason, so that nothing typed vanishes with the
// session. The join screen comes only when the collaborator asks for it.
import { useRef, useState } from 'preact/hooks';
import type { CompteCollaborateur } from './apiWifi';
import type { EtatCollaborateur } from './clientCollaborateur';

export interface SaisieGardee {
  /** The account whose session ended: the screens keep showing it, without any right on the network. */
  compte: CompteCollaborateur;
  /** Why the session ended. */
  message: string;
}

/**
 * The kept form's state, and the function that lets it go (to the join screen). Decided while
 * rendering, not in an effect: one render without it would already have replaced the form by the
 * join screen.
 */
export function useSaisieGardee(etat: EtatCollaborateur | null, formulaireNonEnregistre: boolean): [SaisieGardee | null, () => void] {
  const gardee = useRef<SaisieGardee | null>(null);
  const precedent = useRef<CompteCollaborateur | null>(null);
  const [, redessiner] = useState(0);
  const compte = etat?.compte ?? null;
  if (compte) gardee.current = null;
  else if (precedent.current && formulaireNonEnregistre && !gardee.current) {
    gardee.current = { compte: precedent.current, message: etat?.messageRejoindre ?? '' };
  }
  precedent.current = compte;
  return [
    gardee.current,
    () => {
      gardee.current = null;
      redessiner((n) => n + 1);
    },
  ];
}
