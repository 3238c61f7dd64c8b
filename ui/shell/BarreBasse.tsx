// Phone bottom bar: the first three modules and "Plus".

import { estActif, type PropsCadre } from './cadre';
import { Icone } from '../commun/Icone';
import { MODULES_BARRE_BASSE } from './MenuPlus';

export function BarreBasse(props: PropsCadre) {
  const { nav, instantane: snap } = props;
  return (
    <nav class="velkor-barre-basse" aria-label="Barre de navigation">
      {props.modules.slice(0, MODULES_BARRE_BASSE).map((m) => {
        const actif = estActif(snap, 'module', m.id);
        return (
          <button
            key={m.id}
            type="button"
            class={actif ? 'actif' : ''}
            aria-current={actif ? 'page' : undefined}
            title={m.nom}
            onClick={() => nav.ouvrirModule(m.id)}
          >
            <Icone nom={m.icone} taille={22} />
            <span>{m.nomCourt}</span>
          </button>
        );
      })}
      <button
        type="button"
        class={snap.menuPlusOuvert ? 'actif' : ''}
        aria-expanded={snap.menuPlusOuvert}
        onClick={() => nav.basculerMenuPlus()}
      >
        <Icone nom="bouton-plus" taille={22} />
        <span>Plus</span>
      </button>
    </nav>
  );
}
