// The application shell: start-up, then the frame around the current screen.

import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { EcranEquipe, type CarteMontee } from '../access/EcranEquipe';
import type { InvitationAffichee } from '../access/invitation_affichee';
import type { ServicesAcces } from '../access/services_acces';
import type { ServicesEquipe } from '../access/services_equipe';
import { CartePartage } from '../collab/CartePartage';
import type { ControleurPartage } from '../collab/controleur_partage';
import { RAISON_MANUELLE, type EtatSession } from '../access/session';
import { SetupScreen } from '../access/SetupScreen';
import { UnlockScreen } from '../access/UnlockScreen';
import { useVerrouillageAutomatique } from '../access/use_verrouillage_auto';
import { DELAI_VERROUILLAGE_COLLABORATEUR_MS } from '../access/verrouillage_auto';
import { BanniereConnexion, RefusRecus } from '../collab/client/BanniereConnexion';
import type { ClientCollaborateur } from '../collab/client/client_collaborateur';
import { EcranRejoindre } from '../collab/client/EcranRejoindre';
import { sourceCollaborateur } from '../collab/client/source_collaborateur';
import { comptesParModule, compteDuShell, useEtatCollaborateur } from '../collab/client/use_client_collaborateur';
import { APPLICATION, MODULES } from '../catalogue';
import { appliquerStructure, structureParDefaut, type Structure } from '../documents/identite';
import { prefixeTelephone } from '../documents/pays';
import { EcranParametres, type ServicesParametres } from '../documents/parametres';
import { deviceStorage } from '../platform/local_storage';
import { BoutonsSauvegarde } from '../sync/BoutonsSauvegarde';
import { CarteSynchronisation } from '../sync/CarteSynchronisation';
import { lireConflits, viderConflits } from '../sync/conflits';
import { DialogueConflit } from '../sync/DialogueConflit';
import { fermerDialogueSauvegarde } from '../sync/fermeture_sauvegarde';
import type { ServicesSync } from '../sync/services_sync';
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
  /** Encrypted backups, sync packages and conflict resolution on the record store. */
  sync?: ServicesSync;
  /** The collaborator client, used when start-up finds the page in a collaborator's browser. */
  collaborateur?: ClientCollaborateur;
  /** The team screen and Wi-Fi sharing of the main device; without them the team screen shows nothing. */
  equipe?: EquipeApp;
}

export interface EquipeApp {
  services: ServicesEquipe;
  controleur: ControleurPartage;
  invitationAffichee: InvitationAffichee;
  /** The sync package actions, mounted at the foot of the team screen. */
  carteSync?: CarteMontee;
}

/** Collaborator mode closes the network session (instead of locking) after 5 minutes without input. */
const RAISONS_COLLABORATEUR = {
  delaiMs: DELAI_VERROUILLAGE_COLLABORATEUR_MS,
  raisonInactivite: 'Session Wi-Fi expirée après 5 minutes d\'inactivité.',
  raisonArrierePlan: 'Session Wi-Fi fermée après 5 minutes d\'inactivité.',
};

function sessionDecisionOf(etat: EtatSession): SessionDecision {
  if (!etat.compte) return { kind: 'installation' };
  return etat.verrouille
    ? { kind: 'verrouille', account: etat.compte, reason: etat.raison }
    : { kind: 'deverrouille', account: etat.compte };
}

export function App({ services, hooks, acces, parametres, sync, collaborateur, equipe }: AppProps) {
  const storage = useMemo(deviceStorage, []);
  const device = useDevice();
  const [ready, setReady] = useState(false);
  const [failure, setFailure] = useState('');
  const [collaboratorMode, setCollaboratorMode] = useState(false);
  const [session, setSession] = useState<SessionDecision>({ kind: 'sans_comptes' });
  const [structure, setStructure] = useState<Structure>(structureParDefaut);
  // Raised at every arrival on the settings screen, which then reads its preferences afresh.
  const [settingsOpenings, setSettingsOpenings] = useState(0);
  // The settings screen's message box; the backup, sync and conflict tools write to it too.
  const [settingsMessage, setSettingsMessage] = useState<string | null>(null);
  const [counts, setCounts] = useState<ModuleCounts>({});
  const [theme, setTheme] = useState<Theme>(() => deviceTheme(storage));
  const [trainingMode, setTrainingMode] = useState(false);
  const [sidebarHidden, setSidebarHidden] = useState(false);
  // Raised when collaborators' changes or accounts arrive through Wi-Fi sharing.
  const [dataRevision, setDataRevision] = useState(0);
  const [accountsRevision, setAccountsRevision] = useState(0);

  const etatCollaborateur = useEtatCollaborateur(collaborateur);
  const enCollaboration = collaboratorMode && !!collaborateur && !!etatCollaborateur;
  const account: ShellAccount | null = enCollaboration
    ? compteDuShell(etatCollaborateur.compte)
    : session.kind === 'deverrouille' || session.kind === 'verrouille' ? session.account : null;
  const sourceCollab = useMemo(() => (collaborateur ? sourceCollaborateur(collaborateur) : undefined), [collaborateur]);
  const countsShown = useMemo(
    () => (enCollaboration ? comptesParModule(etatCollaborateur.tables) : counts),
    [enCollaboration, etatCollaborateur?.tables, counts],
  );
  const structureShown = enCollaboration ? etatCollaborateur.structure : structure;
  // A new snapshot (or a change queued offline) is read again by the open workspace.
  const tablesCollaborateur = etatCollaborateur?.tables;
  useEffect(() => {
    if (enCollaboration) setDataRevision((n) => n + 1);
  }, [tablesCollaborateur]);
  const accountId = account?.id ?? null;
  const rights = sessionRights(account);

  // The navigation reads the session through refs so that one instance serves the whole run.
  const live = useRef({ rights, collaboratorMode });
  live.current = { rights, collaboratorMode };

  // Collaborator mode counts the shared tables; the browser's own record store stays closed.
  const recount = () =>
    live.current.collaboratorMode ? Promise.resolve() : services.countRecords().then(setCounts, () => undefined);

  const nav = useMemo(
    () =>
      new NavigationState(
        {
          rights: () => live.current.rights,
          collaboratorMode: () => live.current.collaboratorMode,
          arrived: (screen) => {
            if (screen === 'accueil') void recount();
            if (screen === 'parametres') {
              setSettingsOpenings((n) => n + 1);
              setSettingsMessage(null);
            }
          },
          scrollToTop: () => window.scrollTo(0, 0),
          closeBackupDialog: fermerDialogueSauvegarde,
          clearConflicts: () => {
            if (lireConflits().length === 0) return false;
            viderConflits();
            return true;
          },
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

  // Wi-Fi sharing runs on the main device only, once the store is open.
  useEffect(() => {
    if (!equipe || !ready || collaboratorMode) return;
    const stop = equipe.controleur.ecouterChangements((changement) => {
      if (changement === 'donnees') {
        void recount();
        setDataRevision((n) => n + 1);
      } else {
        setAccountsRevision((n) => n + 1);
      }
    });
    void equipe.controleur.initialiser();
    return () => {
      stop();
      equipe.controleur.fermer();
    };
  }, [ready, collaboratorMode]);

  useEffect(() => equipe?.controleur.definirUtilisateur(account?.identifiant), [account?.identifiant]);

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
  useVerrouillageAutomatique(enCollaboration && account !== null, (raison) => void collaborateur?.deconnecter(raison), RAISONS_COLLABORATEUR);
  const [synchronisation, setSynchronisation] = useState(false);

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
    return (
      <div class="velkor-app">
        <ReducedHeader applicationName={APPLICATION.nom} />
        {content === 'rejoindre' && collaborateur && etatCollaborateur && (
          <EcranRejoindre
            applicationName={APPLICATION.nom}
            structureNom={etatCollaborateur.info?.structure_nom ?? ''}
            invite={etatCollaborateur.invite}
            messageInitial={etatCollaborateur.messageRejoindre}
            api={collaborateur.api}
            deviceLabel={collaborateur.libelleAppareil}
            onConnecte={async (ouverte) => {
              nav.resetToHome();
              await collaborateur.ouvrirSession(ouverte);
            }}
          />
        )}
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
    lock: enCollaboration && account
      ? { texts: lockTexts(true, account.identifiant), onLock: () => void collaborateur?.deconnecter() }
      : acces && account && !collaboratorMode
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
      {enCollaboration && etatCollaborateur.compte && (
        <>
          <BanniereConnexion
            compte={etatCollaborateur.compte}
            enLigne={etatCollaborateur.enLigne}
            enAttente={etatCollaborateur.enAttente}
            synchronisation={synchronisation}
            onSynchroniser={() => {
              setSynchronisation(true);
              void collaborateur!.synchroniser().finally(() => setSynchronisation(false));
            }}
            onDeconnexion={() => void collaborateur!.deconnecter()}
          />
          <RefusRecus refus={etatCollaborateur.refus} onFermer={(op) => collaborateur!.oublierRefus(op)} />
        </>
      )}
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
              identity={shellIdentityOf(structureShown)}
              session={sessionDisplay(account)}
              modules={MODULES}
              counts={countsShown}
              phone={device.phone}
              collaboratorMode={collaboratorMode}
              collaboratorOnline={etatCollaborateur?.enLigne}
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
              revisionDonnees={dataRevision}
              registerBackHandler={(handler) => nav.registerWorkspaceBackHandler(handler)}
              devise={structureShown.devise}
              structure={structureShown}
              onTrainingRequest={collaboratorMode ? undefined : () => setTrainingMode(true)}
              source={enCollaboration ? sourceCollab : services.recordSource}
            />
          )}
          {snap.screen === 'journal' && <JournalScreen services={services} />}
          {snap.screen === 'equipe' && equipe && !collaboratorMode && (
            <EcranEquipe
              services={equipe.services}
              nomApplication={APPLICATION.nom}
              utilisateur={sessionUser(account)}
              nomProprietaire={account?.nom_complet || sessionUser(account)}
              prefixeTelephone={prefixeTelephone(structure.paysCode)}
              invitationAffichee={equipe.invitationAffichee}
              partage={{
                adresseBase: () => equipe.controleur.adresseBase(),
                pousser: () => equipe.controleur.demanderCycle(),
                synchroniser: () => equipe.controleur.demanderCycle(),
              }}
              carteWifi={(afficher) => <CartePartage controleur={equipe.controleur} onMessage={afficher} />}
              carteSync={equipe.carteSync}
              revisionComptes={accountsRevision}
            />
          )}
          {snap.screen === 'parametres' && parametres && (
            <EcranParametres
              key={settingsOpenings}
              structure={structure}
              onStructure={setStructure}
              services={parametres}
              utilisateur={sessionUser(account)}
              message={settingsMessage}
              onMessage={setSettingsMessage}
              outilsSauvegarde={
                sync && (
                  <BoutonsSauvegarde
                    services={sync}
                    structure={structure}
                    utilisateur={sessionUser(account)}
                    onMessage={setSettingsMessage}
                    onRestauree={(r) => {
                      if (r.structure) setStructure(appliquerStructure(r.structure));
                      void recount();
                    }}
                  />
                )
              }
              cartesSupplementaires={
                sync && (
                  <CarteSynchronisation
                    services={sync}
                    droits={rights}
                    utilisateur={sessionUser(account)}
                    onMessage={setSettingsMessage}
                    onDonneesModifiees={() => void recount()}
                  />
                )
              }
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
      {sync && (
        <DialogueConflit
          resoudre={(element, choix) => sync.resoudreConflit(element, choix, sessionUser(account))}
          onMessage={setSettingsMessage}
          onResolu={() => void recount()}
        />
      )}
      {snap.pending && <LeaveFormDialog onStay={() => nav.stayOnForm()} onLeave={() => nav.leaveWithoutSaving()} />}
    </div>
  );
}
