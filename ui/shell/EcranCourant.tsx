// The screen the navigation is on, inside the frame's main area: home, a module's workspace, the
// journal, training, help, about, team or settings (each but home fetched when it first opens).

import { useState } from 'preact/hooks';
import { MODULES } from '../catalogue';
import type { ContexteEcrans } from './contexteEcrans';
import { Differe } from './Differe';
import { EcranAccueil } from './EcranAccueil';
import { ecranDisponible } from './ecrans';
import { ECRAN_AIDE, ECRAN_FORMATION, ECRAN_JOURNAL, ESPACE_MODULE } from './ecransDifferes';
import { EquipeDifferee } from './EquipeDifferee';
import { identiteAffichee } from './identite';
import { ParametresDifferes } from './ParametresDifferes';
import { affichageSession, utilisateurSession } from './session';

export function EcranCourant({ c }: { c: ContexteEcrans }) {
  const { nav, instantane: snap, courant, compte, services } = c;
  // A record asked for from the home screen, opened by the module workspace of that opening.
  const [ficheDemandee, setFicheDemandee] = useState<{ ouverture: number; id: string } | null>(null);
  const module = MODULES.find((m) => m.id === snap.moduleId) ?? MODULES[0];
  const source = courant.enCollaboration ? courant.sourceCollab : services.sourceEnregistrements;
  return (
    <>
      {snap.ecran === 'accueil' && (
        <EcranAccueil
          identite={identiteAffichee(courant.structureAffichee)}
          session={affichageSession(compte)}
          modules={MODULES}
          nombres={courant.nombresAffiches}
          telephone={c.telephone}
          modeCollaborateur={c.modeCollaborateur}
          collaborateurEnLigne={courant.etatCollaborateur?.enLigne}
          peutEcrire={c.droits.peutEcrire}
          onChargerExemples={async () => {
            await services.genererExemples(utilisateurSession(compte));
            await c.recompter();
          }}
          onOuvrirModule={(id) => nav.ouvrirModule(id)}
          onOuvrirAide={ecranDisponible('aide') ? () => nav.ouvrirEcran('aide') : null}
          source={source}
          onOuvrirFiche={(moduleId, id) => {
            nav.ouvrirModule(moduleId);
            const apres = nav.instantane;
            if (apres.ecran === 'module' && apres.moduleId === moduleId) setFicheDemandee({ ouverture: apres.ouverturesModule, id });
          }}
        />
      )}
      {snap.ecran === 'module' && (
        <Differe
          key={module.id + ':' + snap.ouverturesModule + ':' + c.modeFormation}
          code={ESPACE_MODULE}
          nom="ce module"
          rendu={(m) => (
            <m.EspaceModule
              module={module}
              droits={c.droits}
              compte={compte ? { id: compte.id, identifiant: compte.identifiant } : null}
              modeFormation={c.modeFormation}
              telephone={c.telephone}
              onChangementVue={(vue) => nav.definirVueEspace(vue)}
              onChangementNonEnregistre={(nonEnregistre) => nav.definirNonEnregistre(nonEnregistre)}
              onEnregistrementsModifies={() => void c.recompter()}
              enregistrerGestionnaireRetour={(gestionnaire) => nav.enregistrerGestionnaireRetourEspace(gestionnaire)}
              revisionDonnees={courant.revisionDonnees}
              devise={courant.structureAffichee.devise}
              structure={courant.structureAffichee}
              onDemandeFormation={c.modeCollaborateur ? undefined : () => c.definirModeFormation(true)}
              source={source}
              ficheInitiale={ficheDemandee?.ouverture === snap.ouverturesModule ? ficheDemandee.id : undefined}
            />
          )}
        />
      )}
      {snap.ecran === 'journal' && <Differe code={ECRAN_JOURNAL} nom="le journal" rendu={(m) => <m.EcranJournal services={services} />} />}
      {snap.ecran === 'formation' && services.formation && (
        <Differe
          code={ECRAN_FORMATION}
          nom="la formation"
          rendu={(m) => (
            <m.EcranFormation
              apprenant={affichageSession(compte).nom}
              compte={compte}
              stockage={c.stockage}
              modules={MODULES}
              services={services.formation!}
              onEntrainer={(id) => {
                c.definirModeFormation(true);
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
      {snap.ecran === 'equipe' && !c.modeCollaborateur && <EquipeDifferee c={c} />}
      {snap.ecran === 'parametres' && <ParametresDifferes c={c} />}
    </>
  );
}
