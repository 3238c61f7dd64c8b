// The floating "Plus" menu above the phone bottom bar.

import { isActive, type FrameProps } from './frame';
import { MenuEntry } from './MenuEntry';
import { PLUS_MENU_TOOLS, themeEntryLabel, toolEntries } from './menu_entries';

/** Modules reached from the bottom bar itself; the others are in this menu. */
export const BOTTOM_BAR_MODULES = 3;

export function PlusMenu(props: FrameProps) {
  const { nav, snap } = props;
  const tools = toolEntries(PLUS_MENU_TOOLS, props.rights, props.collaboratorMode);
  return (
    <nav class="velkor-menu-flottant au-dessus-barre-basse" aria-label="Plus" role="menu">
      <div class="velkor-menu-section">Autres modules</div>
      {props.modules.slice(BOTTOM_BAR_MODULES).map((m) => (
        <MenuEntry key={m.id} icone={m.icone} libelle={m.nom} actif={isActive(snap, 'module', m.id)} onClick={() => nav.openModule(m.id)} />
      ))}
      <div class="velkor-menu-section">Administration &amp; Outils</div>
      {tools.map((t) => (
        <MenuEntry
          key={t.screen}
          icone={t.icone}
          libelle={t.libelle}
          actif={isActive(snap, t.screen)}
          onClick={() => nav.openScreen(t.screen, t.screen === 'accueil')}
        />
      ))}
      <div class="velkor-menu-section">Affichage &amp; Session</div>
      <MenuEntry
        icone={props.theme === 'sombre' ? 'mode-clair' : 'mode-sombre'}
        libelle={themeEntryLabel(props.theme)}
        onClick={() => {
          props.onToggleTheme();
          nav.closeMenus();
        }}
      />
      {props.lock && <MenuEntry icone="cadenas" libelle={props.lock.texts.plus} onClick={props.lock.onLock} />}
    </nav>
  );
}
