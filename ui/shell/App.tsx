// The application shell: start-up, then the frame around the current screen.

import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { ServicesAcces } from '../access/services_acces';
import { RAISON_MANUELLE, type EtatSession } from '../access/session';
import { SetupScreen } from '../access/SetupScreen';
import { UnlockScreen } from '../access/UnlockScreen';
import { useVerrouillageAutomatique } from '../access/use_verrouillage_auto';
import { APPLICATION, MODULES } from '../catalogue';
import { appliquerStructure, structureParDefaut, type Structure } from '../documents/identite';
import { EcranParametres, type ServicesParametres } from '../documents/parametres';
import { deviceStorage } from '../platform/local_storage';
import { ModuleWorkspace } from '../workspace';
import { bindBackRequests } from './back_bindings';
import { BottomBar } from './BottomBar';
import { ContextBar } from './ContextBar';
import { applyFormPreferences, readFormPreferences } from './form_preferences';
import type { FrameProps } from './frame';
import { Header, ReducedHeader } from './Header';
import { HomeScreen } from './HomeScreen';
import { shellIdentityOf } from './identity';
import { JournalScreen } from './JournalScreen';
import { LeaveFormDialog } from './LeaveFormDialog';
import { ModulesMenu } from './ModulesMenu';
import { NavigationState } from './navigation_state';
import { PlusMenu } from './PlusMenu';
import { bottomBarVisible, mayOpenScreen, SCREENS, screenAvailable } from './screens';
import type { ModuleCounts, ShellServices } from './services';
import { lockTexts, sessionDisplay, sessionRights, sessionUser, type ShellAccount } from './session';
import { Sidebar } from './Sidebar';
import { runStartup, startupFailureText, type SessionDecision, type StartupHooks } from './startup';
import { accountTheme, applyTheme, deviceTheme, otherTheme, type Theme } from './theme';
import { TrainingBanner } from './TrainingBanner';
import { useDevice } from './use_device';
import { useNavigation } from './use_navigation';
import { loadingText, windowContent } from './window_content';

export interface AppProps {
  services: ShellServices;
  hooks?: StartupHooks;
  /** Accounts of the main device: start-up decision, setup, unlock and lock. */
  acces?: ServicesAcces;
  /** The settings screen's saves; without them the settings screen is not offered. */
  parametres?: ServicesParametres;
}

function sessionDecisionOf(etat: EtatSession): SessionDecision {
  if (!etat.compte) return { kind: 'installation' };
  return etat.verrouille
    ? { kind: 'verrouille', account: etat.compte, reason: etat.raison }
    : { kind: 'deverrouille', account: etat.compte };
}

export function App({ services, hooks, acces, parametres }: AppProps) {
  const storage = useMemo(deviceStorage, []);
  const device = useDevice();
  const [ready, setReady] = useState(false);
  const [failure, setFailure] = useState('');
  const [collaboratorMode, setCollaboratorMode] = useState(false);
  const [session, setSession] = useState<SessionDecision>({ kind: 'sans_comptes' });
  const [structure, setStructure] = useState<Structure>(structureParDefaut);
  // Raised at every arrival on the settings screen, which then reads its preferences afresh.
  const [settingsOpenings, setSettingsOpenings] = useState(0);
  const [counts, setCounts] = useState<ModuleCounts>({});
  const [theme, setTheme] = useState<Theme>(() => deviceTheme(storage));
  const [trainingMode, setTrainingMode] = useState(false);
  const [sidebarHidden, setSidebarHidden] = useState(false);

  const account: ShellAccount | null =
    session.kind === 'deverrouille' || session.kind === 'verrouille' ? session.account : null;
  const accountId = account?.id ?? null;
  const rights = sessionRights(account);

  // The navigation reads the session through refs so that one instance serves the whole run.
  const live = useRef({ rights, collaboratorMode });
  live.current = { rights, collaboratorMode };

  const recount = () => services.countRecords().then(setCounts, () => undefined);

  const nav = useMemo(
    () =>
      new NavigationState(
        {
          rights: () => live.current.rights,
          collaboratorMode: () => live.current.collaboratorMode,
          arrived: (screen) => {
            if (screen === 'accueil') void recount();
            if (screen === 'parametres') setSettingsOpenings((n) => n + 1);
          },
          scrollToTop: () => window.scrollTo(0, 0),
        },
        MODULES[0].id,
      ),
    [],
  );
  const snap = useNavigation(nav);

  useEffect(() => {
    const decideSession = acces ? async () => sessionDecisionOf(await acces.decider()) : undefined;
    runStartup(services, { decideSession, ...hooks }).then(
      (outcome) => {
        setCollaboratorMode(outcome.collaboratorMode);
        setSession(outcome.session);
        setStructure(outcome.identity);
        setCounts(outcome.counts);
        setReady(true);
      },
      (e) => setFailure(startupFailureText(e)),
    );
  }, []);

  // An account becoming current brings its own theme (or the device's).
  useEffect(() => {
    if (accountId) setTheme(accountTheme(storage, accountId));
  }, [accountId]);

  useEffect(() => {
    applyTheme(document.documentElement, storage, theme, accountId);
  }, [theme, accountId]);

  useEffect(() => {
    const prefs = readFormPreferences(storage, device.phone, accountId);
    applyFormPreferences(document.documentElement, storage, prefs, device.phone, accountId);
  }, [device.phone, accountId]);

  useEffect(() => bindBackRequests(window, () => nav.back()), []);

  // The counts follow every change of records as it is written, whoever writes.
  useEffect(() => (ready ? services.followCounts?.(setCounts) : undefined), [ready]);

  const lock = (reason: string) => {
    acces?.verrouiller();
    nav.closeMenus();
    setSession((s) => (s.kind === 'deverrouille' ? { kind: 'verrouille', account: s.account, reason } : s));
  };
  const unlocked = (account: ShellAccount) => {
    setSession({ kind: 'deverrouille', account });
    nav.resetToHome();
  };
  useVerrouillageAutomatique(!!acces && !collaboratorMode && session.kind === 'deverrouille', lock);

  // Menus belong to one layout; a change of layout closes them.
  useEffect(() => nav.closeMenus(), [device.layout]);

  if (!ready) {
    return <p class="velkor-chargement" role={failure ? 'alert' : undefined}>{failure || loadingText(APPLICATION.nom)}</p>;
  }

  const content = windowContent({
    ready,
    collaboratorMode,
    accountsInUse: session.kind !== 'sans_comptes',
    hasCurrentAccount: account !== null,
    locked: session.kind === 'verrouille',
  });
  if (content !== 'application') {
    // The join screen comes with the collaborator client.
    return (
      <div class="velkor-app">
        <ReducedHeader applicationName={APPLICATION.nom} />
        {content === 'installation' && acces && (
          <SetupScreen
            applicationName={APPLICATION.nom}
            acces={acces}
            onDone={(account, stored) => {
              setStructure(appliquerStructure(stored));
              unlocked(account);
            }}
          />
        )}
        {content === 'deverrouillage' && acces && session.kind === 'verrouille' && (
          <UnlockScreen applicationName={APPLICATION.nom} raison={session.reason} acces={acces} onUnlocked={unlocked} />
        )}
      </div>
    );
  }

  const frame: FrameProps = {
    nav,
    snap,
    modules: MODULES,
    rights,
    collaboratorMode,
    theme,
    onToggleTheme: () => setTheme(otherTheme(theme)),
    // The collaborator's log-out comes with the collaborator client.
    lock:
      acces && account && !collaboratorMode
        ? { texts: lockTexts(false, account.identifiant), onLock: () => lock(RAISON_MANUELLE) }
        : null,
  };
  const phoneLayout = device.layout === 'telephone';
  const screen = SCREENS[snap.screen];
  const module = MODULES.find((m) => m.id === snap.moduleId) ?? MODULES[0];
  const showBottomBar = phoneLayout && bottomBarVisible(snap.screen, snap.workspaceView) && !device.keyboardOpen;
  const settingsOpen =
    parametres && screenAvailable('parametres') && mayOpenScreen('parametres', rights, collaboratorMode)
      ? () => nav.openScreen('parametres')
      : null;

  return (
    <div class="velkor-app">
      {trainingMode && <TrainingBanner onLeave={() => setTrainingMode(false)} />}
      <Header
        frame={frame}
        layout={device.layout}
        phone={device.phone}
        applicationName={APPLICATION.nom}
        sidebarHidden={sidebarHidden}
        onToggleSidebar={() => setSidebarHidden(!sidebarHidden)}
        onBack={() => nav.back()}
        onOpenSettings={settingsOpen}
      />
      {(snap.modulesMenuOpen || snap.plusMenuOpen) && <div class="velkor-menu-voile" onClick={() => nav.closeMenus()} />}
      {snap.modulesMenuOpen && device.layout !== 'bureau' && <ModulesMenu {...frame} />}
      <div class="velkor-corps">
        {device.layout === 'tablette' && <Sidebar {...frame} wide={false} />}
        {device.layout === 'bureau' && !sidebarHidden && <Sidebar {...frame} wide />}
        <main class={'velkor-principal' + (showBottomBar ? ' avec-barre-basse' : '')}>
          {phoneLayout && screen.barreContexte && (
            <ContextBar screen={screen} onBack={() => nav.back()} onHome={() => nav.openScreen('accueil', true)} />
          )}
          {snap.screen === 'accueil' && (
            <HomeScreen
              identity={shellIdentityOf(structure)}
              session={sessionDisplay(account)}
              modules={MODULES}
              counts={counts}
              phone={device.phone}
              collaboratorMode={collaboratorMode}
              canWrite={rights.peutEcrire}
              onLoadExamples={async () => {
                await services.generateExamples(sessionUser(account));
                await recount();
              }}
              onOpenModule={(id) => nav.openModule(id)}
              onOpenHelp={screenAvailable('aide') ? () => nav.openScreen('aide') : null}
            />
          )}
          {snap.screen === 'module' && (
            <ModuleWorkspace
              key={module.id + ':' + snap.moduleOpenings + ':' + trainingMode}
              module={module}
              rights={rights}
              account={account ? { id: account.id, identifiant: account.identifiant } : null}
              trainingMode={trainingMode}
              phone={device.phone}
              onViewChange={(view) => nav.setWorkspaceView(view)}
              onUnsavedChange={(unsaved) => nav.setUnsaved(unsaved)}
              onRecordsChanged={() => void recount()}
              registerBackHandler={(handler) => nav.registerWorkspaceBackHandler(handler)}
              devise={structure.devise}
              structure={structure}
              onTrainingRequest={() => setTrainingMode(true)}
              source={services.recordSource}
            />
          )}
          {snap.screen === 'journal' && <JournalScreen services={services} />}
          {snap.screen === 'parametres' && parametres && (
            <EcranParametres
              key={settingsOpenings}
              structure={structure}
              onStructure={setStructure}
              services={parametres}
              utilisateur={sessionUser(account)}
              phone={device.phone}
              accountId={accountId}
              storage={storage}
              racine={document.documentElement}
              genererExemples={async () => {
                const n = await services.generateExamples(sessionUser(account));
                await recount();
                return n;
              }}
              effacerExemples={async () => {
                const n = await parametres.effacerExemples(sessionUser(account));
                await recount();
                return n;
              }}
            />
          )}
        </main>
      </div>
      {showBottomBar && <BottomBar {...frame} />}
      {snap.plusMenuOpen && phoneLayout && <PlusMenu {...frame} />}
      {snap.pending && <LeaveFormDialog onStay={() => nav.stayOnForm()} onLeave={() => nav.leaveWithoutSaving()} />}
    </div>
  );
}
