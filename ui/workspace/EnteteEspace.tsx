// The workspace's header: the module's name, the count of the shown records, and the list tools
// (list view) or the way back to the list (other views, on larger screens).

import type { ComponentChildren } from 'preact';
import { ligneDecompte } from './enteteListe';
import type { ListeModule } from './listeModule';
import { useListeModule } from './useListeModule';

/** "3 éléments", redrawn when the count line changes, not at every change of the list. */
function DecompteListe({ liste, peutEcrire }: { liste: ListeModule; peutEcrire: boolean }) {
  const texte = useListeModule(liste, (l) => ligneDecompte(l.affiches(), peutEcrire));
  return <p class="velkor-discret">{texte}</p>;
}

export interface PropsEnteteEspace {
  liste: ListeModule;
  nom: string;
  peutEcrire: boolean;
  /** The list tools, when the list is shown. */
  outils?: ComponentChildren;
  /** "Retour à la liste", when another view is shown on a larger screen. */
  onRetourListe?: () => void;
}

export function EnteteEspace(p: PropsEnteteEspace) {
  return (
    <header class="velkor-espace-entete">
      <div>
        <h2>{p.nom}</h2>
        <DecompteListe liste={p.liste} peutEcrire={p.peutEcrire} />
      </div>
      {p.outils}
      {p.onRetourListe && (
        <button type="button" class="velkor-bouton" onClick={p.onRetourListe}>
          Retour à la liste
        </button>
      )}
    </header>
  );
}
