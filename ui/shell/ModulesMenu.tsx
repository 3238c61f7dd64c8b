// The floating modules menu of phones and tablets.

import { isActive, type FrameProps } from './frame';
import { MenuEntry } from './MenuEntry';
import { MODULES_MENU_TOOLS, themeEntryLabel, toolEntries } from './menu_entries';

export function ModulesMenu(props: FrameProps) {
  const { nav, snap } = props;
  const tools = toolEntries(MODULES_MENU_TOOLS, props.rights, props.collaboratorMode);
  return (
    <nav class="velkor-menu-flottant" aria-label="Menu principal" role="menu">
      <div class="velkor-menu-section">Navigation</div>
      <MenuEntry icone="accueil" libelle="Tableau de bord" actif={isActive(snap, 'accueil')} onClick={() => nav.openScreen('accueil', true)} />
      <div class="velkor-menu-section">Modules métier</div>
      {props.modules.map((m) => (
        <MenuEntry key={m.id} icone={m.icone} libelle={m.nom} actif={isActive(snap, 'module', m.id)} onClick={() => nav.openModule(m.id)} />
      ))}
      {tools.length > 0 && <div class="velkor-menu-section">Administration &amp; Outils</div>}
      {tools.map((t) => (
        <MenuEntry key={t.screen} icone={t.icone} libelle={t.libelle} actif={isActive(snap, t.screen)} onClick={() => nav.openScreen(t.screen)} />
      ))}
      <div class="velkor-menu-section">Session &amp; Affichage</div>
      <MenuEntry
        icone={props.theme === 'sombre' ? 'mode-clair' : 'mode-sombre'}
        libelle={themeEntryLabel(props.theme)}
        onClick={() => {
          props.onToggleTheme();
          nav.closeMenus();
        }}
      />
      {props.lock && <MenuEntry icone="cadenas" libelle={props.lock.texts.menu} onClick={props.lock.onLock} />}
    </nav>
  );
}
