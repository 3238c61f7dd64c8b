// One entry of a floating menu.

import { Icone } from '../commun/Icone';

export function EntreeMenu(props: { icone: string; libelle: string; actif?: boolean; onClick(): void }) {
  return (
    <button
      type="button"
      role="menuitem"
      class={'velkor-entree-menu' + (props.actif ? ' actif' : '')}
      aria-current={props.actif ? 'page' : undefined}
      onClick={props.onClick}
    >
      <Icone nom={props.icone} />
      <span>{props.libelle}</span>
    </button>
  );
}
