// Phone context bar of the secondary screens: "Retour", the screen's title and, where wanted, "Accueil".

import { Icone } from '../commun/Icone';
import type { DefinitionEcran } from './ecrans';

export function BarreContexteEcran(props: { ecran: DefinitionEcran; onRetour(): void; onAccueil(): void }) {
  return (
    <div class="velkor-barre-contexte">
      <button type="button" class="velkor-bouton" onClick={props.onRetour}>
        <Icone nom="chevron-gauche" />
        Retour
      </button>
      <strong>{props.ecran.titre}</strong>
      {props.ecran.boutonAccueil && (
        <button type="button" class="velkor-bouton" onClick={props.onAccueil}>
          <Icone nom="accueil" />
          Accueil
        </button>
      )}
    </div>
  );
}
