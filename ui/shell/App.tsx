// The application shell: start-up, then the frame around the current screen.

import { useMemo, useRef, useState } from 'preact/hooks';
import { RAISON_MANUELLE } from '../access/session';
import { APPLICATION, MODULES } from '../catalogue';
import { stockageAppareil } from '../platform/stockageLocal';
import { DialogueConflit } from '../sync/DialogueConflit';
import { BannieresApp } from './BannieresApp';
import { BarreBasse } from './BarreBasse';
import { BarreContexteEcran } from './BarreContexteEcran';
import { BarreLaterale } from './BarreLaterale';
import type { PropsCadre } from './cadre';
import { contenuFenetre, texteChargement } from './contenuFenetre';
import type { ContexteEcrans } from './contexteEcrans';
import { DialogueQuitterFormulaire } from './DialogueQuitterFormulaire';
import { Differe } from './Differe';
import { EcranCourant } from './EcranCourant';
import { EcransAvantSession } from './EcransAvantSession';
import { barreBasseVisible, ECRANS, ecranDisponible, peutOuvrirEcran } from './ecrans';
import { ESPACE_MODULE } from './ecransDifferes';
import { EnTete } from './EnTete';
import { MenuModules } from './MenuModules';
import { MenuPlus } from './MenuPlus';
import type { PropsApp } from './proprietesApp';
import { droitsSession, textesVerrouillage, utilisateurSession } from './session';
import { autreTheme } from './theme';
import { useApparenceCompte } from './useApparenceCompte';
import { useAppareil } from './useAppareil';
import { useAppareilPrincipal } from './useAppareilPrincipal';
import { useCompteCourant } from './useCompteCourant';
import { useDemarrageApp } from './useDemarrageApp';
import { useNavigationApp } from './useNavigationApp';
import { useVerrouillageApp } from './useVerrouillageApp';

export type { EquipeApp, PropsApp } from './proprietesApp';

export function App(props: PropsApp) {
  const { services, acces, parametres, sync, collaborateur, equipe } = props;
  const stockage = useMemo(stockageAppareil, []);
  const appareil = useAppareil();
  const demarrage = useDemarrageApp(services, acces, props.crochets);
  const { pret, modeCollaborateur, session } = demarrage;
  // Conflict resolutions report on the team screen, where sync packages are exchanged.
  const [messageEquipe, definirMessageEquipe] = useState<{ texte: string } | null>(null);
  const [modeFormation, definirModeFormation] = useState(false);
  const [barreLateraleMasquee, definirBarreLateraleMasquee] = useState(false);

  // Read by the collaborator's kept entry before the navigation that fills it exists (below).
  const formulaireOuvert = useRef(false);
  const courant = useCompteCourant({ ...demarrage, collaborateur, formulaireOuvert });
  const { compte, enCollaboration, etatCollaborateur } = courant;
  const idCompte = compte?.id ?? null;
  const droits = droitsSession(compte);

  // Collaborator mode counts the shared tables; the browser's own record store stays closed.
  const modeCourant = useRef(modeCollaborateur);
  modeCourant.current = modeCollaborateur;
  const recompter = () =>
    modeCourant.current ? Promise.resolve() : services.compterFiches().then(demarrage.definirNombres, () => undefined);

  const navigation = useNavigationApp({ droits, modeCollaborateur, disposition: appareil.disposition, recompter });
  const { nav, instantane } = navigation;
  formulaireOuvert.current = instantane.ecran === 'module' && instantane.nonEnregistre;

  const [theme, definirTheme] = useApparenceCompte(stockage, idCompte, appareil.telephone);
  const revisionComptes = useAppareilPrincipal({
    services,
    equipe,
    pret,
    modeCollaborateur,
    identifiant: compte?.identifiant,
    idCompte,
    definirNombres: demarrage.definirNombres,
    recompter,
    signalerDonnees: courant.signalerDonnees,
  });
  const { verrouiller, deverrouille } = useVerrouillageApp({
    acces,
    collaborateur,
    nav,
    modeCollaborateur,
    session,
    definirSession: demarrage.definirSession,
    sessionCollaborateur: enCollaboration && !!etatCollaborateur?.compte,
  });

  if (!pret) {
    return (
      <p class="velkor-chargement" role={demarrage.echec ? 'alert' : undefined}>
        {demarrage.echec || texteChargement(APPLICATION.nom)}
      </p>
    );
  }

  const contenu = contenuFenetre({
    pret,
    modeCollaborateur,
    comptesEnService: session.etat !== 'sans_comptes',
    compteCourantPresent: compte !== null,
    verrouille: session.etat === 'verrouille',
  });
  if (contenu !== 'application') {
    return (
      <EcransAvantSession
        contenu={contenu}
        acces={acces}
        collaborateur={collaborateur}
        etatCollaborateur={etatCollaborateur}
        session={session}
        nav={nav}
        onStructure={demarrage.definirStructure}
        onDeverrouille={deverrouille}
      />
    );
  }

  const cadre: PropsCadre = {
    nav,
    instantane,
    modules: MODULES,
    droits,
    modeCollaborateur,
    theme,
    onBasculerTheme: () => definirTheme(autreTheme(theme)),
    verrouillage:
      enCollaboration && compte
        ? { textes: textesVerrouillage(true, compte.identifiant), onVerrouiller: () => void collaborateur?.deconnecter() }
        : acces && compte && !modeCollaborateur
          ? { textes: textesVerrouillage(false, compte.identifiant), onVerrouiller: () => verrouiller(RAISON_MANUELLE) }
          : null,
  };
  const ecrans: ContexteEcrans = {
    ...props,
    stockage,
    nav,
    instantane,
    courant,
    compte,
    droits,
    modeCollaborateur,
    telephone: appareil.telephone,
    structure: demarrage.structure,
    definirStructure: demarrage.definirStructure,
    modeFormation,
    definirModeFormation,
    recompter,
    messageEquipe,
    revisionComptes,
    ouverturesParametres: navigation.ouverturesParametres,
    messageParametres: navigation.messageParametres,
    definirMessageParametres: navigation.definirMessageParametres,
  };
  const disposition = appareil.disposition;
  const telephone = disposition === 'telephone';
  const ecran = ECRANS[instantane.ecran];
  const barreBasse = telephone && barreBasseVisible(instantane.ecran, instantane.vueEspace) && !appareil.clavierOuvert;
  const ouvrirParametres =
    parametres && ecranDisponible('parametres') && peutOuvrirEcran('parametres', droits, modeCollaborateur)
      ? () => nav.ouvrirEcran('parametres')
      : null;

  return (
    <div class="velkor-app">
      <BannieresApp
        courant={courant}
        collaborateur={collaborateur}
        nav={nav}
        modeFormation={modeFormation}
        onQuitterFormation={() => definirModeFormation(false)}
      />
      <EnTete
        cadre={cadre}
        disposition={disposition}
        telephone={appareil.telephone}
        nomApplication={APPLICATION.nom}
        barreLateraleMasquee={barreLateraleMasquee}
        onBasculerBarreLaterale={() => definirBarreLateraleMasquee(!barreLateraleMasquee)}
        onRetour={() => nav.retour()}
        onOuvrirParametres={ouvrirParametres}
      />
      {(instantane.menuModulesOuvert || instantane.menuPlusOuvert) && <div class="velkor-menu-voile" onClick={() => nav.fermerMenus()} />}
      {instantane.menuModulesOuvert && disposition !== 'bureau' && <MenuModules {...cadre} />}
      <div class="velkor-corps">
        {disposition === 'tablette' && <BarreLaterale {...cadre} large={false} />}
        {disposition === 'bureau' && !barreLateraleMasquee && <BarreLaterale {...cadre} large />}
        <main class={'velkor-principal' + (barreBasse ? ' avec-barre-basse' : '')}>
          {telephone && ecran.barreContexte && (
            <BarreContexteEcran ecran={ecran} onRetour={() => nav.retour()} onAccueil={() => nav.ouvrirEcran('accueil', true)} />
          )}
          {/* Imports run from the module workspace: nothing to show before its code is there. */}
          <Differe code={ESPACE_MODULE} nom="les imports CSV" attente={null} rendu={(m) => <m.AvisImportCsv />} />
          <EcranCourant c={ecrans} />
        </main>
      </div>
      {barreBasse && <BarreBasse {...cadre} />}
      {instantane.menuPlusOuvert && telephone && <MenuPlus {...cadre} />}
      {sync && (
        // Part of the first script: a phone that meets a conflict while the main device is off
        // must show it, and a chunk cannot be fetched then.
        <DialogueConflit
          resoudre={(element, choix) => sync.resoudreConflit(element, choix, utilisateurSession(compte))}
          onMessage={(texte) => definirMessageEquipe({ texte })}
          onResolu={() => void recompter()}
        />
      )}
      {instantane.enAttente && (
        <DialogueQuitterFormulaire onRester={() => nav.resterSurFormulaire()} onQuitter={() => nav.quitterSansEnregistrer()} />
      )}
    </div>
  );
}
