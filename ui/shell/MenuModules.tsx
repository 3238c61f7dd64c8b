// The floating modules menu of phones and tablets.

import { isActive, type FrameProps } from './frame';
import { MenuEntry } from './MenuEntry';
import { ModuleEntries, SessionEntries, ToolEntries } from './MenuGroups';
import { MODULES_MENU_TOOLS, toolEntries } from './menu_entries';

export function ModulesMenu(props: FrameProps) {
  const { nav, snap } = props;
  const tools = toolEntries(MODULES_MENU_TOOLS, props.rights, props.collaboratorMode);
  return (
    <nav class="velkor-menu-flottant" aria-label="Menu principal" role="menu">
      <div class="velkor-menu-section">Navigation</div>
      <MenuEntry icone="accueil" libelle="Tableau de bord" actif={isActive(snap, 'accueil')} onClick={() => nav.openScreen('accueil', true)} />
      <div class="velkor-menu-section">Modules métier</div>
      <ModuleEntries nav={nav} snap={snap} modules={props.modules} />
      {tools.length > 0 && <div class="velkor-menu-section">Administration &amp; Outils</div>}
      <ToolEntries nav={nav} snap={snap} tools={tools} />
      <div class="velkor-menu-section">Session &amp; Affichage</div>
      <SessionEntries {...props} lockLabel={props.lock?.texts.menu ?? ''} />
    </nav>
  );
}
