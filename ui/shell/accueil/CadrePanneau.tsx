// The frame shared by the activity panels: a card named by its heading (the module's short name).
import type { ComponentChildren } from 'preact';

export interface PropsCadrePanneau {
  id: string;
  titre: string;
  sousTitre: string;
  /** Only examples were counted: said next to the title. */
  exemples: boolean;
  classe?: string;
  children: ComponentChildren;
}

export function CadrePanneau(props: PropsCadrePanneau) {
  const idTitre = `velkor-tb-${props.id}-titre`;
  return (
    <section class={'velkor-carte velkor-tb-panneau' + (props.classe ? ' ' + props.classe : '')} aria-labelledby={idTitre}>
      <div class="velkor-tb-entete">
        <h4 id={idTitre}>{props.titre}</h4>
        {props.exemples && <span class="velkor-badge velkor-badge-gris">EXEMPLES</span>}
      </div>
      <p class="velkor-tb-sous-titre">{props.sousTitre}</p>
      {props.children}
    </section>
  );
}
