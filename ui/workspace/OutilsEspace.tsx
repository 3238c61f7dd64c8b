// The list tools of the workspace's header (CSV, orientation, alignment, preview, blank form). They
// read the shown records when used, and redraw only when the list becomes empty or not.

import type { RefObject } from 'preact';
import { cibleValide, OutilsListe, type DocumentsEspace } from '../documents/ecrans';
import { OutilsCsv } from './OutilsCsv';
import type { ListeModule } from './listeModule';
import type { CsvEspace } from './useCsvEspace';
import { useListeModule } from './useListeModule';

export interface PropsOutilsEspace {
  liste: ListeModule;
  telephone: boolean;
  peutEcrire: boolean;
  csv: CsvEspace;
  docs: DocumentsEspace;
  /** The columns of the list's table. */
  colonnes: readonly string[];
  champFichierCsv: RefObject<HTMLInputElement | null>;
  menuOuvert: boolean;
  onMenuOuvert(ouvert: boolean): void;
}

const listeVide = (liste: ListeModule) => liste.affiches().length === 0;

export function OutilsEspace(p: PropsOutilsEspace) {
  const { liste, docs } = p;
  const vide = useListeModule(liste, listeVide);
  return (
    <OutilsListe
      telephone={p.telephone}
      avant={
        <OutilsCsv
          peutEcrire={p.peutEcrire}
          listeVide={vide}
          importEnCours={p.csv.importEnCours}
          onImporter={() => {
            p.onMenuOuvert(false);
            p.champFichierCsv.current?.click();
          }}
          onExporter={() => {
            p.onMenuOuvert(false);
            void p.csv.exporter(liste.affiches());
          }}
        />
      }
      orientationListe={docs.orientations.liste}
      onOrientationListe={(o) => docs.changerOrientation('liste', o)}
      tableau={docs.tableau}
      editeurOuvert={docs.editeur.ouvert}
      onAlignement={() => {
        const ids = liste.idsAffiches();
        docs.basculerEditeur(cibleValide(docs.editeur, ids, p.colonnes), ids[0], p.colonnes[0]);
      }}
      listeVide={vide}
      onApercu={() => docs.ouvrirApercuListe(liste.affiches())}
      onFicheVierge={() => void docs.ficheVierge()}
      menuOuvert={p.menuOuvert}
      onMenuOuvert={p.onMenuOuvert}
    />
  );
}
