// The application shell: start-up, then the frame around the current screen.

import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { CarteMontee } from '../access/EcranEquipe';
import type { InvitationAffichee } from '../access/invitationAffichee';
import type { ServicesAcces } from '../access/servicesAcces';
import type { ServicesEquipe } from '../access/servicesEquipe';
import type { ControleurPartage } from '../collab/controleurPartage';
import { RAISON_MANUELLE, type EtatSession } from '../access/session';
import { EcranInstallation } from '../access/EcranInstallation';
import { EcranDeverrouillage } from '../access/EcranDeverrouillage';
import { useVerrouillageAutomatique } from '../access/useVerrouillageAutomatique';
import { DELAI_VERROUILLAGE_COLLABORATEUR_MS } from '../access/verrouillageAuto';
import { BanniereConnexion, RefusRecus, SessionTerminee } from '../collab/client/BanniereConnexion';
import type { ClientCollaborateur } from '../collab/client/clientCollaborateur';
import { sourceCollaborateur } from '../collab/client/sourceCollaborateur';
import { comptesParModule, compteDuShell, useEtatCollaborateur } from '../collab/client/useClientCollaborateur';
import { useSaisieGardee } from '../collab/client/useSaisieGardee';
import { APPLICATION, MODULES } from '../catalogue';
import { appliquerStructure, structureParDefaut, type Structure } from '../documents/identite';
import { prefixeTelephone } from '../documents/pays';
import type { ServicesParametres } from '../documents/parametres/servicesParametres';
import { stockageAppareil } from '../platform/stockageLocal';
import { lireConflits, viderConflits } from '../sync/conflits';
import { fermerDialogueSauvegarde } from '../sync/fermetureSauvegarde';
import type { ServicesSync } from '../sync/servicesSync';
import { preparerListes } from '../workspace/listeDerivee';
import { lierDemandesRetour } from './liaisonsRetour';
import { BarreBasse } from './BarreBasse';
import { BarreContexteEcran } from './BarreContexteEcran';
import { appliquerPreferencesFormulaire, lirePreferencesFormulaire } from './preferencesFormulaire';
import type { PropsCadre } from './cadre';
import { EnTete, EnTeteReduit } from './EnTete';
import { EcranAccueil } from './EcranAccueil';
import { chargerPanneaux } from './accueil/chargementPanneaux';
import { DialogueConflit } from '../sync/DialogueConflit';
import { identiteAffichee } from './identite';
import { Differe } from './Differe';
import {
  ECRAN_AIDE,
  ECRAN_EQUIPE,
  ECRAN_FORMATION,
  ECRAN_JOURNAL,
  ECRAN_PARAMETRES,
  ECRAN_REJOINDRE,
  ESPACE_MODULE,
  prechargerEcrans,
} from './ecransDifferes';
import { DialogueQuitterFormulaire } from './DialogueQuitterFormulaire';
import { MenuModules } from './MenuModules';
import { EtatNavigation } from './etatNavigation';
import { MenuPlus } from './MenuPlus';
import { barreBasseVisible, peutOuvrirEcran, ECRANS, ecranDisponible } from './ecrans';
import type { NombresParModule, ServicesEcrans } from './servicesEcrans';
import { textesVerrouillage, affichageSession, droitsSession, utilisateurSession, type CompteAffiche } from './session';
import { BarreLaterale } from './BarreLaterale';
import { demarrer, texteEchecDemarrage, type DecisionSession, type CrochetsDemarrage } from './demarrage';
import { themeCompte, appliquerTheme, themeAppareil, autreTheme, type Theme } from './theme';
import { BanniereFormation } from './BanniereFormation';
import { useAppareil } from './useAppareil';
import { useNavigation } from './useNavigation';
import { texteChargement, contenuFenetre } from './contenuFenetre';

export interface PropsApp {
  services: ServicesEcrans;
  crochets?: CrochetsDemarrage;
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

function sessionDecisionOf(etat: EtatSession): DecisionSession {
  if (!etat.compte) return { kind: 'installation' };
  return etat.verrouille
    ? { kind: 'verrouille', account: etat.compte, reason: etat.raison }
    : { kind: 'deverrouille', account: etat.compte };
}

export function App({ services, crochets: hooks, acces, parametres, sync, collaborateur, equipe }: PropsApp) {
  const storage = useMemo(stockageAppareil, []);
  const device = useAppareil();
  const [ready, setReady] = useState(false);
  const [failure, setFailure] = useState('');
  const [collaboratorMode, setCollaboratorMode] = useState(false);
  const [session, setSession] = useState<DecisionSession>({ kind: 'sans_comptes' });
  const [structure, setStructure] = useState<Structure>(structureParDefaut);
  // Raised at every arrival on the settings screen, which then reads its preferences afresh.
  const [settingsOpenings, setSettingsOpenings] = useState(0);
  // The settings screen's message box; the backup tools write to it too.
  const [settingsMessage, setSettingsMessage] = useState<string | null>(null);
  // Conflict resolutions report on the team screen, where sync packages are exchanged.
  const [teamMessage, setTeamMessage] = useState<{ texte: string } | null>(null);
  const [counts, setCounts] = useState<NombresParModule>({});
  const [theme, setTheme] = useState<Theme>(() => themeAppareil(storage));
  const [trainingMode, setTrainingMode] = useState(false);
  const [sidebarHidden, setSidebarHidden] = useState(false);
  // Raised when collaborators' changes or accounts arrive through Wi-Fi sharing.
  const [dataRevision, setDataRevision] = useState(0);
  const [accountsRevision, setAccountsRevision] = useState(0);
  // A record asked for from the home screen, opened by the module workspace of that opening.
  const [ficheDemandee, setFicheDemandee] = useState<{ ouverture: number; id: string } | null>(null);

  const etatCollaborateur = useEtatCollaborateur(collaborateur);
  const enCollaboration = collaboratorMode && !!collaborateur && !!etatCollaborateur;
  // Declared before the navigation it reads: filled once the navigation exists (below).
  const formulaireOuvert = useRef(false);
  const [saisieGardee, oublierSaisieGardee] = useSaisieGardee(enCollaboration ? etatCollaborateur : null, formulaireOuvert.current);
  const account: CompteAffiche | null = enCollaboration
    ? compteDuShell(etatCollaborateur.compte ?? saisieGardee?.compte ?? null)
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
  const rights = droitsSession(account);

  // The navigation reads the session through refs so that one instance serves the whole run.
  const live = useRef({ rights, collaboratorMode });
  live.current = { rights, collaboratorMode };

  // Collaborator mode counts the shared tables; the browser's own record store stays closed.
  const recount = () =>
    live.current.collaboratorMode ? Promise.resolve() : services.compterFiches().then(setCounts, () => undefined);

  const nav = useMemo(
    () =>
      new EtatNavigation(
        {
          droits: () => live.current.rights,
          modeCollaborateur: () => live.current.collaboratorMode,
          arrivee: (screen) => {
            if (screen === 'accueil') void recount();
            if (screen === 'parametres') {
              setSettingsOpenings((n) => n + 1);
              setSettingsMessage(null);
            }
          },
          remonterEnHaut: () => window.scrollTo(0, 0),
          fermerDialogueSauvegarde,
          effacerConflits: () => {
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
  formulaireOuvert.current = snap.ecran === 'module' && snap.nonEnregistre;

  useEffect(() => {
    // The home screen's panels are fetched after the first frame, while the store is being read.
    void chargerPanneaux().catch(() => undefined);
    // The other screens' code follows while the page is idle, so that none waits when it opens.
    void prechargerEcrans();
    const decideSession = acces ? async () => sessionDecisionOf(await acces.decider()) : undefined;
    demarrer(services, { deciderSession: decideSession, ...hooks }).then(
      (outcome) => {
        setCollaboratorMode(outcome.modeCollaborateur);
        setSession(outcome.session);
        setStructure(outcome.identite);
        setCounts(outcome.nombres);
        setReady(true);
      },
      (e) => setFailure(texteEchecDemarrage(e)),
    );
  }, []);

  // An account becoming current brings its own theme (or the device's).
  useEffect(() => {
    if (accountId) setTheme(themeCompte(storage, accountId));
  }, [accountId]);

  useEffect(() => {
    appliquerTheme(document.documentElement, storage, theme, accountId);
  }, [theme, accountId]);

  useEffect(() => {
    const prefs = lirePreferencesFormulaire(storage, device.telephone, accountId);
    appliquerPreferencesFormulaire(document.documentElement, storage, prefs, device.telephone, accountId);
  }, [device.telephone, accountId]);

  useEffect(() => lierDemandesRetour(window, () => nav.retour()), []);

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

  // On the main device the counts follow every change of records as it is written, whoever writes.
  useEffect(() => (ready && !collaboratorMode ? services.suivreNombres?.(setCounts) : undefined), [ready, collaboratorMode]);
  // Once a session is open, each module's list is made ready while the page is idle, so that
  // opening a module shows it at once (nothing is read behind the lock screen).
  useEffect(() => {
    const source = services.sourceEnregistrements;
    return ready && !collaboratorMode && accountId !== null && source ? preparerListes(MODULES, source) : undefined;
  }, [ready, collaboratorMode, accountId]);

  const lock = (reason: string) => {
    acces?.verrouiller();
    nav.fermerMenus();
    setSession((s) => (s.kind === 'deverrouille' ? { kind: 'verrouille', account: s.account, reason } : s));
  };
  const unlocked = (account: CompteAffiche) => {
    setSession({ kind: 'deverrouille', account });
    nav.revenirAccueil();
  };
  useVerrouillageAutomatique(!!acces && !collaboratorMode && session.kind === 'deverrouille', lock);
  useVerrouillageAutomatique(enCollaboration && !!etatCollaborateur.compte, (raison) => void collaborateur?.deconnecter(raison), RAISONS_COLLABORATEUR);
  const [synchronisation, setSynchronisation] = useState(false);

  // Menus belong to one layout; a change of layout closes them.
  useEffect(() => nav.fermerMenus(), [device.disposition]);

  if (!ready) {
    return <p class="velkor-chargement" role={failure ? 'alert' : undefined}>{failure || texteChargement(APPLICATION.nom)}</p>;
  }

  const content = contenuFenetre({
    pret: ready,
    modeCollaborateur: collaboratorMode,
    comptesEnService: session.kind !== 'sans_comptes',
    compteCourantPresent: account !== null,
    verrouille: session.kind === 'verrouille',
  });
  if (content !== 'application') {
    return (
      <div class="velkor-app">
        <EnTeteReduit applicationName={APPLICATION.nom} />
        {content === 'rejoindre' && collaborateur && etatCollaborateur && (
          <Differe
            code={ECRAN_REJOINDRE}
            nom="l'écran de connexion à l'appareil principal"
            rendu={(m) => (
              <m.EcranRejoindre
                applicationName={APPLICATION.nom}
                structureNom={etatCollaborateur.info?.structure_nom ?? ''}
                invite={etatCollaborateur.invite}
                messageInitial={etatCollaborateur.messageRejoindre}
                api={collaborateur.api}
                deviceLabel={collaborateur.libelleAppareil}
                onConnecte={async (ouverte) => {
                  nav.revenirAccueil();
                  await collaborateur.ouvrirSession(ouverte);
                }}
              />
            )}
          />
        )}
        {content === 'installation' && acces && (
          <EcranInstallation
            nomApplication={APPLICATION.nom}
            acces={acces}
            onTermine={(account, stored) => {
              setStructure(appliquerStructure(stored));
              unlocked(account);
            }}
          />
        )}
        {content === 'deverrouillage' && acces && session.kind === 'verrouille' && (
          <EcranDeverrouillage nomApplication={APPLICATION.nom} raison={session.reason} acces={acces} onDeverrouille={unlocked} />
        )}
      </div>
    );
  }

  const frame: PropsCadre = {
    nav,
    instantane: snap,
    modules: MODULES,
    droits: rights,
    modeCollaborateur: collaboratorMode,
    theme,
    onBasculerTheme: () => setTheme(autreTheme(theme)),
    verrouillage: enCollaboration && account
      ? { textes: textesVerrouillage(true, account.identifiant), onVerrouiller: () => void collaborateur?.deconnecter() }
      : acces && account && !collaboratorMode
        ? { textes: textesVerrouillage(false, account.identifiant), onVerrouiller: () => lock(RAISON_MANUELLE) }
        : null,
  };
  const phoneLayout = device.disposition === 'telephone';
  const screen = ECRANS[snap.ecran];
  const module = MODULES.find((m) => m.id === snap.moduleId) ?? MODULES[0];
  const showBottomBar = phoneLayout && barreBasseVisible(snap.ecran, snap.vueEspace) && !device.clavierOuvert;
  const settingsOpen =
    parametres && ecranDisponible('parametres') && peutOuvrirEcran('parametres', rights, collaboratorMode)
      ? () => nav.ouvrirEcran('parametres')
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
      {enCollaboration && !etatCollaborateur.compte && saisieGardee && (
        <SessionTerminee
          message={saisieGardee.message}
          onReconnecter={() => {
            oublierSaisieGardee();
            nav.revenirAccueil();
          }}
        />
      )}
      {trainingMode && <BanniereFormation onLeave={() => setTrainingMode(false)} />}
      <EnTete
        cadre={frame}
        disposition={device.disposition}
        telephone={device.telephone}
        nomApplication={APPLICATION.nom}
        barreLateraleMasquee={sidebarHidden}
        onBasculerBarreLaterale={() => setSidebarHidden(!sidebarHidden)}
        onRetour={() => nav.retour()}
        onOuvrirParametres={settingsOpen}
      />
      {(snap.menuModulesOuvert || snap.menuPlusOuvert) && <div class="velkor-menu-voile" onClick={() => nav.fermerMenus()} />}
      {snap.menuModulesOuvert && device.disposition !== 'bureau' && <MenuModules {...frame} />}
      <div class="velkor-corps">
        {device.disposition === 'tablette' && <BarreLaterale {...frame} wide={false} />}
        {device.disposition === 'bureau' && !sidebarHidden && <BarreLaterale {...frame} wide />}
        <main class={'velkor-principal' + (showBottomBar ? ' avec-barre-basse' : '')}>
          {phoneLayout && screen.barreContexte && (
            <BarreContexteEcran screen={screen} onBack={() => nav.retour()} onHome={() => nav.ouvrirEcran('accueil', true)} />
          )}
          {/* Imports run from the module workspace: nothing to show before its code is there. */}
          <Differe code={ESPACE_MODULE} nom="les imports CSV" attente={null} rendu={(m) => <m.AvisImportCsv />} />
          {snap.ecran === 'accueil' && (
            <EcranAccueil
              identite={identiteAffichee(structureShown)}
              session={affichageSession(account)}
              modules={MODULES}
              nombres={countsShown}
              telephone={device.telephone}
              modeCollaborateur={collaboratorMode}
              collaborateurEnLigne={etatCollaborateur?.enLigne}
              peutEcrire={rights.peutEcrire}
              onChargerExemples={async () => {
                await services.genererExemples(utilisateurSession(account));
                await recount();
              }}
              onOuvrirModule={(id) => nav.ouvrirModule(id)}
              onOuvrirAide={ecranDisponible('aide') ? () => nav.ouvrirEcran('aide') : null}
              source={enCollaboration ? sourceCollab : services.sourceEnregistrements}
              onOuvrirFiche={(moduleId, id) => {
                nav.ouvrirModule(moduleId);
                const apres = nav.instantane;
                if (apres.ecran === 'module' && apres.moduleId === moduleId) setFicheDemandee({ ouverture: apres.ouverturesModule, id });
              }}
            />
          )}
          {snap.ecran === 'module' && (
            <Differe
              key={module.id + ':' + snap.ouverturesModule + ':' + trainingMode}
              code={ESPACE_MODULE}
              nom="ce module"
              rendu={(m) => (
                <m.EspaceModule
                  module={module}
                  droits={rights}
                  compte={account ? { id: account.id, identifiant: account.identifiant } : null}
                  modeFormation={trainingMode}
                  telephone={device.telephone}
                  onChangementVue={(view) => nav.definirVueEspace(view)}
                  onChangementNonEnregistre={(unsaved) => nav.definirNonEnregistre(unsaved)}
                  onEnregistrementsModifies={() => void recount()}
                  enregistrerGestionnaireRetour={(handler) => nav.enregistrerGestionnaireRetourEspace(handler)}
                  revisionDonnees={dataRevision}
                  devise={structureShown.devise}
                  structure={structureShown}
                  onDemandeFormation={collaboratorMode ? undefined : () => setTrainingMode(true)}
                  source={enCollaboration ? sourceCollab : services.sourceEnregistrements}
                  ficheInitiale={ficheDemandee?.ouverture === snap.ouverturesModule ? ficheDemandee.id : undefined}
                />
              )}
            />
          )}
          {snap.ecran === 'journal' && (
            <Differe code={ECRAN_JOURNAL} nom="le journal" rendu={(m) => <m.EcranJournal services={services} />} />
          )}
          {snap.ecran === 'formation' && services.formation && (
            <Differe
              code={ECRAN_FORMATION}
              nom="la formation"
              rendu={(m) => (
                <m.EcranFormation
                  apprenant={affichageSession(account).nom}
                  compte={account}
                  stockage={storage}
                  modules={MODULES}
                  services={services.formation!}
                  onEntrainer={(id) => {
                    setTrainingMode(true);
                    nav.ouvrirModule(id);
                  }}
                />
              )}
            />
          )}
          {snap.ecran === 'aide' && (
            <Differe
              code={ECRAN_AIDE}
              nom="l'aide"
              rendu={(m) => (
                <m.EcranAide
                  modules={MODULES}
                  onOuvrirModule={(id) => nav.ouvrirModule(id)}
                  onOuvrirFormation={() => nav.ouvrirEcran('formation')}
                />
              )}
            />
          )}
          {snap.ecran === 'apropos' && <Differe code={ECRAN_AIDE} nom="la page À propos" rendu={(m) => <m.EcranAPropos />} />}
          {snap.ecran === 'equipe' && equipe && !collaboratorMode && (
            <Differe
              code={ECRAN_EQUIPE}
              nom="l'écran Équipe"
              rendu={(m) => (
                <m.EcranEquipe
                  services={equipe.services}
                  nomApplication={APPLICATION.nom}
                  utilisateur={utilisateurSession(account)}
                  nomProprietaire={account?.nom_complet || utilisateurSession(account)}
                  prefixeTelephone={prefixeTelephone(structure.paysCode)}
                  invitationAffichee={equipe.invitationAffichee}
                  partage={{
                    adresseBase: () => equipe.controleur.adresseBase(),
                    pousser: () => equipe.controleur.demanderCycle(),
                    synchroniser: (compteRevoque) =>
                      compteRevoque ? void equipe.controleur.retirerAcces(compteRevoque) : equipe.controleur.demanderCycle(),
                    actif: () => equipe.controleur.statut.actif,
                    abonner: (rappel) => equipe.controleur.abonner(() => rappel()),
                  }}
                  carteWifi={(afficher) => <m.CartePartage controleur={equipe.controleur} onMessage={afficher} />}
                  carteSync={
                    equipe.carteSync ??
                    (sync &&
                      ((afficher) => (
                        <m.CarteSynchronisation
                          services={sync}
                          droits={rights}
                          utilisateur={utilisateurSession(account)}
                          onMessage={afficher}
                          onDonneesModifiees={() => void recount()}
                        />
                      )))
                  }
                  messageExterne={teamMessage}
                  revisionComptes={accountsRevision}
                />
              )}
            />
          )}
          {snap.ecran === 'parametres' && parametres && (
            <Differe
              key={settingsOpenings}
              code={ECRAN_PARAMETRES}
              nom="les paramètres"
              rendu={(m) => (
                <m.EcranParametres
                  structure={structure}
                  onStructure={setStructure}
                  services={parametres}
                  utilisateur={utilisateurSession(account)}
                  message={settingsMessage}
                  onMessage={setSettingsMessage}
                  outilsSauvegarde={
                    sync && (
                      <m.BoutonsSauvegarde
                        services={sync}
                        structure={structure}
                        utilisateur={utilisateurSession(account)}
                        onRestauree={(r) => {
                          if (r.structure) setStructure(appliquerStructure(r.structure));
                          void recount();
                        }}
                      />
                    )
                  }
                  telephone={device.telephone}
                  idCompte={accountId}
                  stockage={storage}
                  racine={document.documentElement}
                  genererExemples={async () => {
                    const n = await services.genererExemples(utilisateurSession(account));
                    await recount();
                    return n;
                  }}
                  effacerExemples={async () => {
                    const n = await parametres.effacerExemples(utilisateurSession(account));
                    await recount();
                    return n;
                  }}
                />
              )}
            />
          )}
        </main>
      </div>
      {showBottomBar && <BarreBasse {...frame} />}
      {snap.menuPlusOuvert && phoneLayout && <MenuPlus {...frame} />}
      {sync && (
        // Part of the first script: a phone that meets a conflict while the main device is off
        // must show it, and a chunk cannot be fetched then.
        <DialogueConflit
          resoudre={(element, choix) => sync.resoudreConflit(element, choix, utilisateurSession(account))}
          onMessage={(texte) => setTeamMessage({ texte })}
          onResolu={() => void recount()}
        />
      )}
      {snap.enAttente && <DialogueQuitterFormulaire onStay={() => nav.resterSurFormulaire()} onLeave={() => nav.quitterSansEnregistrer()} />}
    </div>
  );
}
