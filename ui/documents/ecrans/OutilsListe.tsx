// The list tools: the workspace's own first, then the documents' ones (the list orientation, the
// alignment editor, the preview and the blank form). On phones they sit in the "Outils" menu; using
// any of them but the orientation closes it.
import type { ComponentChildren } from 'preact';
import { Icone } from '../../commun/Icone';
import { libelleBoutonAlignement, type Orientation, type PreferencesTableau } from '../index';
import { SelecteurOrientation } from './SelecteurOrientation';
import './documents.css';

export interface PropsOutilsListe {
  telephone: boolean;
  /** The workspace's own tools, placed first (the CSV buttons); they close the phone menu themselves. */
  avant?: ComponentChildren;
  orientationListe: Orientation;
  onOrientationListe(o: Orientation): void;
  tableau: PreferencesTableau;
  editeurOuvert: boolean;
  onAlignement(): void;
  listeVide: boolean;
  onApercu(): void;
  onFicheVierge(): void;
  /** Phone "Outils" menu; its open state belongs to the workspace, whose back request closes it. */
  menuOuvert: boolean;
  onMenuOuvert(ouvert: boolean): void;
}

export function OutilsListe(p: PropsOutilsListe) {
  const puis = (action: () => void) => () => {
    p.onMenuOuvert(false);
    action();
  };
  const outils = (
    <>
      {p.avant}
      <SelecteurOrientation type="liste" valeur={p.orientationListe} onChange={p.onOrientationListe} compact />
      <button
        type="button"
        class={'velkor-bouton velkor-petit' + (p.editeurOuvert ? ' velkor-actif' : '')}
        aria-pressed={p.editeurOuvert}
        onClick={puis(p.onAlignement)}
      >
        {libelleBoutonAlignement(p.tableau)}
      </button>
      <button type="button" class="velkor-bouton velkor-petit" disabled={p.listeVide} onClick={puis(p.onApercu)}>
        Aperçu
      </button>
      <button type="button" class="velkor-bouton velkor-petit" onClick={puis(p.onFicheVierge)}>
        Fiche vierge
      </button>
    </>
  );
  if (!p.telephone) return <div class="velkor-outils-liste">{outils}</div>;
  return (
    <div class="velkor-outils-telephone">
      <button type="button" class="velkor-bouton velkor-petit" aria-expanded={p.menuOuvert} onClick={() => p.onMenuOuvert(!p.menuOuvert)}>
        <Icone nom="parametres" />
        Outils {p.menuOuvert ? '▴' : '▾'}
      </button>
      {p.menuOuvert && <div class="velkor-carte velkor-menu-outils">{outils}</div>}
    </div>
  );
}
