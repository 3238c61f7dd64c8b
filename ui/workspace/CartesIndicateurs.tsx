import { evaluateIndicator, type ModuleDefinition } from '../catalogue';
import type { Enregistrement } from './list_search';
import { moneyText } from '../catalogue';

/** One card per indicator, in catalogue order. */
export function CartesIndicateurs(props: { module: ModuleDefinition; enregistrements: readonly Enregistrement[]; devise: string }) {
  return (
    <div class="velkor-indicateurs">
      {props.module.indicateurs.map((indicateur) => {
        const valeur = evaluateIndicator(indicateur, props.enregistrements);
        return (
          <div class="velkor-carte velkor-indicateur" key={indicateur.libelle}>
            <div class="velkor-indicateur-libelle">{indicateur.libelle}</div>
            <div class="velkor-indicateur-valeur">
              {indicateur.estMontant ? moneyText(valeur, props.devise) : String(valeur)}
            </div>
          </div>
        );
      })}
    </div>
  );
}
