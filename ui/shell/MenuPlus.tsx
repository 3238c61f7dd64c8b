// The floating "Plus" menu above the phone bottom bar.

import type { FrameProps } from './frame';
import { ModuleEntries, SessionEntries, ToolEntries } from './MenuGroups';
import { PLUS_MENU_TOOLS, toolEntries } from './menu_entries';

/** Modules reached from the bottom bar itself; the others are in this menu. */
export const BOTTOM_BAR_MODULES = 3;

export function PlusMenu(props: FrameProps) {
  const { nav, snap } = props;
  const tools = toolEntries(PLUS_MENU_TOOLS, props.rights, props.collaboratorMode);
  return (
    <nav class="velkor-menu-flottant au-dessus-barre-basse" aria-label="Plus" role="menu">
      <div class="velkor-menu-section">Autres modules</div>
      <ModuleEntries nav={nav} snap={snap} modules={props.modules.slice(BOTTOM_BAR_MODULES)} />
      <div class="velkor-menu-section">Administration &amp; Outils</div>
      <ToolEntries nav={nav} snap={snap} tools={tools} />
      <div class="velkor-menu-section">Affichage &amp; Session</div>
      <SessionEntries {...props} lockLabel={props.lock?.texts.plus ?? ''} />
    </nav>
  );
}
