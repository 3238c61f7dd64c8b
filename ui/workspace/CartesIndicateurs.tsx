import { evaluerIndicateur, type DefinitionModule } from '../catalogue';
import type { LigneListe } from './rechercheListe';
import { texteArgent } from '../catalogue';

/** One card per indicator, in catalogue order. */
export function CartesIndicateurs(props: { module: DefinitionModule; enregistrements: readonly LigneListe[]; devise: string }) {
  return (
    <div class="velkor-indicateurs">
      {props.module.indicateurs.map((indicateur) => {
        const valeur = evaluerIndicateur(indicateur, props.enregistrements);
        return (
          <div class="velkor-carte velkor-indicateur" key={indicateur.libelle}>
            <div class="velkor-indicateur-libelle">{indicateur.libelle}</div>
            <div class="velkor-indicateur-valeur">
              {indicateur.estMontant ? texteArgent(valeur, props.devise) : String(valeur)}
            </div>
          </div>
        );
      })}
    </div>
  );
}
