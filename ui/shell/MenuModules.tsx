// The floating modules menu of phones and tablets.

import { estActif, type PropsCadre } from './cadre';
import { EntreeMenu } from './EntreeMenu';
import { EntreesModules, EntreesSession, EntreesOutils } from './GroupesMenu';
import { OUTILS_MENU_MODULES, entreesOutils } from './entreesMenu';

export function MenuModules(props: PropsCadre) {
  const { nav, instantane: snap } = props;
  const tools = entreesOutils(OUTILS_MENU_MODULES, props.droits, props.modeCollaborateur);
  return (
    <nav class="velkor-menu-flottant" aria-label="Menu principal" role="menu">
      <div class="velkor-menu-section">Navigation</div>
      <EntreeMenu
        icone="accueil"
        libelle="Tableau de bord"
        actif={estActif(snap, 'accueil')}
        onClick={() => nav.ouvrirEcran('accueil', true)}
      />
      <div class="velkor-menu-section">Modules métier</div>
      <EntreesModules nav={nav} instantane={snap} modules={props.modules} />
      {tools.length > 0 && <div class="velkor-menu-section">Administration &amp; Outils</div>}
      <EntreesOutils nav={nav} instantane={snap} tools={tools} />
      <div class="velkor-menu-section">Session &amp; Affichage</div>
      <EntreesSession {...props} lockLabel={props.verrouillage?.textes.menu ?? ''} />
    </nav>
  );
}
