// The settings screen ("Paramètres"): the message box, the tab links of phones and four
// cards — identity, visuals, orientations and form display.
import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import type { ResultatParametres, Visuel } from '../index';
import { CarteAffichage, type PropsCarteAffichage } from './CarteAffichage';
import { CarteIdentite } from './CarteIdentite';
import { CarteOrientation } from './CarteOrientation';
import { CarteVisuels } from './CarteVisuels';
import type { ServicesParametres } from './servicesParametres';
import './parametres.css';
import type { Structure } from '../../commun/identite';

/** The display card's needs come from the screen's caller; its messages go to the screen's status. */
export interface PropsEcranParametres extends Omit<PropsCarteAffichage, 'onMessage'> {
  /** The identity as the running application uses it (edits apply at once). */
  structure: Structure;
  onStructure(s: Structure): void;
  services: ServicesParametres;
  utilisateur: string;
  /**
   * The message box's text, when the caller keeps it (so that tools living outside the screen,
   * such as the backup and sync services, can write to it). Without it the screen keeps its own.
   */
  message?: string | null;
  onMessage?(message: string | null): void;
  /** Further cards placed after the screen's own (the sync package buttons, for now). */
  cartesSupplementaires?: ComponentChildren;
}

const ONGLETS: readonly [string, string][] = [
  ['velkor-parametres-identite', 'Identité'],
  ['velkor-parametres-visuels', 'Visuels A4'],
  ['velkor-parametres-orientation', 'Orientation'],
  ['velkor-parametres-affichage', 'Affichage'],
];

export function EcranParametres(p: PropsEcranParametres) {
  const [messageInterne, setMessageInterne] = useState<string | null>(null);
  const message = p.onMessage ? (p.message ?? null) : messageInterne;
  const setMessage = p.onMessage ?? setMessageInterne;
  const [enCours, setEnCours] = useState(false);

  /** Runs one save of the identity; a failure keeps the identity as it is and says why. */
  const sauver = async (action: () => Promise<ResultatParametres>) => {
    if (enCours) return;
    setEnCours(true);
    try {
      const r = await action();
      if (r.ok) p.onStructure(r.structure);
      setMessage(r.message);
    } finally {
      setEnCours(false);
    }
  };

  return (
    <section class="velkor-parametres" aria-labelledby="velkor-titre-parametres">
      <h2 id="velkor-titre-parametres">Paramètres</h2>
      {message !== null && (
        <div class="velkor-carte velkor-message" role="status">
          <p>{message}</p>
          <button type="button" class="velkor-bouton" onClick={() => setMessage(null)}>
            Fermer
          </button>
        </div>
      )}
      {p.telephone && (
        <nav class="velkor-onglets-parametres" aria-label="Sections des paramètres">
          {ONGLETS.map(([cible, libelle]) => (
            <a
              key={cible}
              href={'#' + cible}
              onClick={(e) => {
                e.preventDefault();
                document.getElementById(cible)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
              }}
            >
              {libelle}
            </a>
          ))}
        </nav>
      )}
      <CarteIdentite
        structure={p.structure}
        onChange={p.onStructure}
        enCours={enCours}
        onEnregistrer={() => void sauver(() => p.services.enregistrerIdentite(p.structure, p.utilisateur))}
      />
      <CarteVisuels
        structure={p.structure}
        enCours={enCours}
        onImporter={(visuel: Visuel, fichier) => void sauver(() => p.services.importerVisuel(p.structure, visuel, fichier, p.utilisateur))}
        onBasculer={(visuel, actif) => void sauver(() => p.services.basculerVisuel(p.structure, visuel, actif, p.utilisateur))}
        onRetourManuscrit={() => void sauver(() => p.services.retourManuscrit(p.structure, p.utilisateur))}
      />
      <CarteOrientation onMessage={setMessage} />
      <CarteAffichage
        telephone={p.telephone}
        idCompte={p.idCompte}
        stockage={p.stockage}
        racine={p.racine}
        genererExemples={p.genererExemples}
        effacerExemples={p.effacerExemples}
        onMessage={setMessage}
        outilsSauvegarde={p.outilsSauvegarde}
      />
      {p.cartesSupplementaires}
    </section>
  );
}
