// The floating "Plus" menu above the phone bottom bar.

import type { PropsCadre } from './cadre';
import { EntreesModules, EntreesSession, EntreesOutils } from './GroupesMenu';
import { OUTILS_MENU_PLUS, entreesOutils } from './entreesMenu';

/** Modules reached from the bottom bar itself; the others are in this menu. */
export const MODULES_BARRE_BASSE = 3;

export function MenuPlus(props: PropsCadre) {
  const { nav, instantane: snap } = props;
  const tools = entreesOutils(OUTILS_MENU_PLUS, props.droits, props.modeCollaborateur);
  return (
    <nav class="velkor-menu-flottant au-dessus-barre-basse" aria-label="Plus" role="menu">
      <div class="velkor-menu-section">Autres modules</div>
      <EntreesModules nav={nav} instantane={snap} modules={props.modules.slice(MODULES_BARRE_BASSE)} />
      <div class="velkor-menu-section">Administration &amp; Outils</div>
      <EntreesOutils nav={nav} instantane={snap} tools={tools} />
      <div class="velkor-menu-section">Affichage &amp; Session</div>
      <EntreesSession {...props} lockLabel={props.verrouillage?.textes.plus ?? ''} />
    </nav>
  );
}
