import { useMemo } from 'preact/hooks';
import { evaluerIndicateur, type DefinitionModule } from '../catalogue';
import { calculMemorise } from './memoireListes';
import type { LigneListe } from './rechercheListe';
import { texteArgent } from '../catalogue';

/** One card per indicator, in catalogue order; computed again only when the records change. */
export function CartesIndicateurs(props: { module: DefinitionModule; enregistrements: readonly LigneListe[]; devise: string }) {
  const valeurs = useMemo(
    () =>
      calculMemorise(props.enregistrements, `indicateurs|${props.module.id}`, () =>
        props.module.indicateurs.map((indicateur) => evaluerIndicateur(indicateur, props.enregistrements)),
      ),
    [props.module, props.enregistrements],
  );
  return (
    <div class="velkor-indicateurs">
      {props.module.indicateurs.map((indicateur, i) => {
        const valeur = valeurs[i];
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
