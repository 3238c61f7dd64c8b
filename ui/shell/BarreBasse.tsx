// Phone bottom bar: the first three modules and "Plus".

import { isActive, type FrameProps } from './frame';
import { Icone } from './Icone';
import { BOTTOM_BAR_MODULES } from './PlusMenu';

export function BottomBar(props: FrameProps) {
  const { nav, snap } = props;
  return (
    <nav class="velkor-barre-basse" aria-label="Barre de navigation">
      {props.modules.slice(0, BOTTOM_BAR_MODULES).map((m) => {
        const actif = isActive(snap, 'module', m.id);
        return (
          <button
            key={m.id}
            type="button"
            class={actif ? 'actif' : ''}
            aria-current={actif ? 'page' : undefined}
            title={m.nom}
            onClick={() => nav.openModule(m.id)}
          >
            <Icone nom={m.icone} taille={22} />
            <span>{m.nomCourt}</span>
          </button>
        );
      })}
      <button type="button" class={snap.plusMenuOpen ? 'actif' : ''} aria-expanded={snap.plusMenuOpen} onClick={() => nav.togglePlusMenu()}>
        <Icone nom="bouton-plus" taille={22} />
        <span>Plus</span>
      </button>
    </nav>
  );
}
