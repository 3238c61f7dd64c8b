// Phone context bar of the secondary screens: "Retour", the screen's title and, where wanted, "Accueil".

import { Icone } from '../commun/Icone';
import type { DefinitionEcran } from './ecrans';

export function BarreContexteEcran(props: { screen: DefinitionEcran; onBack(): void; onHome(): void }) {
  return (
    <div class="velkor-barre-contexte">
      <button type="button" class="velkor-bouton" onClick={props.onBack}>
        <Icone nom="chevron-gauche" />
        Retour
      </button>
      <strong>{props.screen.titre}</strong>
      {props.screen.boutonAccueil && (
        <button type="button" class="velkor-bouton" onClick={props.onHome}>
          <Icone nom="accueil" />
          Accueil
        </button>
      )}
    </div>
  );
}
