import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { DefinitionModule } from '../catalogue';
import { deviseDeStructure } from '../commun/identite';
import type { DroitsRole } from '../commun/roles';
import { BoutonsFiche, useDocumentsEspace } from '../documents/ecrans';
import { BarreContexte } from './BarreContexte';
import { DialoguesEspace } from './DialoguesEspace';
import { EnteteEspace } from './EnteteEspace';
import { FormulaireSaisie } from './FormulaireSaisie';
import { ListeEspace } from './ListeEspace';
import { ListeModule } from './listeModule';
import { MessageInformation } from '../commun/MessageInformation';
import { ChoixFichierCsv } from './OutilsCsv';
import { OutilsEspace } from './OutilsEspace';
import type { SourceEnregistrements } from '../store/sourceEnregistrements';
import { sourceParDefaut } from './sourceMagasin';
import { COLONNES_TABLE_MAX } from './TableComplete';
import { useChargementListe } from './useChargementListe';
import { useCsvEspace } from './useCsvEspace';
import { useFormulaireEspace } from './useFormulaireEspace';
import { enregistrementsDeLaListe, useListeModule } from './useListeModule';
import { useRetourEspace } from './useRetourEspace';
import { useSuppressionEspace } from './useSuppressionEspace';
import { useVueEspace } from './useVueEspace';
import { VueFiche } from './VueFiche';
import './workspace.css';

import type { VueEspace } from './useVueEspace';
import type { EnvironnementSortie } from '../commun/environnement';
import { structureParDefaut, type Structure } from '../commun/identite';
export type { VueEspace };
export { MESSAGES } from './messagesEspace';

export interface PropsEspaceModule {
  module: DefinitionModule;
  droits: DroitsRole;
  compte: { id: string; identifiant: string } | null;
  modeFormation: boolean;
  telephone: boolean;
  onChangementVue(vue: VueEspace): void;
  onChangementNonEnregistre(nonEnregistre: boolean): void;
  onEnregistrementsModifies(): void;
  enregistrerGestionnaireRetour(gestionnaire: (() => boolean) | null): void;
  /** Currency of the organisation identity ("FCFA" when not given). */
  devise?: string;
  /** Asks the shell to switch training mode on for this module ("S'entraîner sur ce formulaire"). */
  onDemandeFormation?: () => void;
  /** Where records are read and written (the record store when not given). */
  source?: SourceEnregistrements;
  /** Organisation identity dressing the documents (the defaults when not given). */
  structure?: Structure;
  /** Platform of the document output (the browser's when not given). */
  sortieDocuments?: EnvironnementSortie;
  /** Raised when records changed elsewhere (collaborators' changes): the list is read again. */
  revisionDonnees?: number;
  /** Id of a record whose view opens once the list is read (a record chosen on the home screen). */
  ficheInitiale?: string;
}

/** Acting user of record changes when no account is current. */
const UTILISATEUR_SANS_COMPTE = 'proprietaire';

/** The one screen of every business module. Its state starts afresh for each module and mode. */
export function EspaceModule(props: PropsEspaceModule) {
  return <EspaceModuleOuvert key={`${props.module.id}|${props.modeFormation ? 'formation' : 'operationnel'}`} {...props} />;
}

/**
 * One opening of the workspace: the view shown, the form, the deletion and the dialogs. The list
 * (records, search, filter, sort, selection) lives in a `ListeModule` that only the parts drawing it
 * listen to, so typing in the search does not redraw this component.
 */
function EspaceModuleOuvert(props: PropsEspaceModule) {
  const { module, droits, modeFormation: formation, telephone: phone } = props;
  const structureDefaut = useMemo(structureParDefaut, []);
  const structure = props.structure ?? structureDefaut;
  const devise = props.devise ?? deviseDeStructure(structure);
  const source = props.source ?? sourceParDefaut();
  const utilisateur = props.compte?.identifiant || UTILISATEUR_SANS_COMPTE;
  const colonnes = module.colonnes.slice(0, COLONNES_TABLE_MAX);

  const [liste] = useState(() => new ListeModule(module, formation));
  // Drawn again when a new read of the records arrives: the open record's view and the dialogs
  // read them from the list.
  useListeModule(liste, enregistrementsDeLaListe);
  // The search texts of each sorted list are built while the page is idle, once the list is drawn
  // (engines without idle callbacks run them on timers, which must not delay the first frame).
  useEffect(() => liste.preparerRecherche(), [liste]);
  const [message, setMessage] = useState<string | null>(null);
  const [outilsOuverts, setOutilsOuverts] = useState(false);
  const champFichierCsv = useRef<HTMLInputElement>(null);
  const ficheInitiale = useRef(props.ficheInitiale);
  const docs = useDocumentsEspace(module, structure, setMessage, props.sortieDocuments);
  const vues = useVueEspace(liste);
  const { vue, fiche } = vues;
  const signalerChangement = () => props.onEnregistrementsModifies();

  const charger = useChargementListe({
    liste,
    module,
    source,
    formation,
    revisionDonnees: props.revisionDonnees,
    apresLecture(lus) {
      vues.suivreFiche(lus);
      const demandee = ficheInitiale.current;
      ficheInitiale.current = undefined;
      const trouvee = demandee === undefined ? undefined : lus.find((e) => String(e.id) === demandee);
      if (trouvee) vues.ouvrirFiche(trouvee);
    },
  });
  const actions = { source, utilisateur, droits, annoncer: setMessage, recharger: charger, signalerChangement };
  const csv = useCsvEspace({ ...actions, module, formation, peutEcrire: droits.peutEcrire, devise, env: props.sortieDocuments });
  const form = useFormulaireEspace({ ...actions, module, formation, vues });
  const suppression = useSuppressionEspace({ ...actions, module, liste, fiche, montrerListe: form.montrerListe });

  // ----- reports to the shell -----
  useEffect(() => props.onChangementVue(vue), [vue]);
  useEffect(() => props.onChangementNonEnregistre(form.nonEnregistre), [form.nonEnregistre]);
  useEffect(() => () => props.onChangementNonEnregistre(false), []);

  // The back request closes the innermost thing open first.
  useRetourEspace(props.enregistrerGestionnaireRetour, [
    [!!form.formulaire?.dialogue, form.continuer],
    [outilsOuverts, () => setOutilsOuverts(false)],
    [vues.feuille !== null, () => vues.definirFeuille(null)],
    [suppression.suppression !== null, suppression.annuler],
    [docs.visualiseur !== null, docs.fermerVisualiseur],
    [vue === 'formulaire' || vue === 'fiche', form.demanderRetourListe],
  ]);

  const formulaire = form.formulaire;
  const titreContexte =
    vue === 'fiche' ? `Fiche · ${module.objetCentral}` : `${formulaire?.idModifie ? 'Modifier · ' : 'Nouveau · '}${module.objetCentral}`;

  return (
    <section class={'velkor-espace' + (phone ? ' velkor-espace-telephone' : '')} aria-label={module.nom}>
      {phone && vue !== 'liste' && (
        <BarreContexte
          titre={titreContexte}
          libelleFin={vue === 'fiche' ? 'Fermer' : 'Annuler'}
          onRetour={form.demanderRetourListe}
          onFin={form.demanderRetourListe}
        />
      )}
      <EnteteEspace
        liste={liste}
        nom={module.nom}
        peutEcrire={droits.peutEcrire}
        onRetourListe={vue !== 'liste' && !phone ? form.demanderRetourListe : undefined}
        outils={
          vue === 'liste' && (
            <OutilsEspace
              liste={liste}
              telephone={phone}
              peutEcrire={droits.peutEcrire}
              csv={csv}
              docs={docs}
              colonnes={colonnes}
              champFichierCsv={champFichierCsv}
              menuOuvert={outilsOuverts}
              onMenuOuvert={setOutilsOuverts}
            />
          )
        }
      />
      {droits.peutEcrire && <ChoixFichierCsv champ={champFichierCsv} onChoix={csv.fichierChoisi} />}
      {message !== null && <MessageInformation texte={message} onFermer={() => setMessage(null)} />}

      {vue === 'liste' && (
        <ListeEspace
          liste={liste}
          module={module}
          droits={droits}
          devise={devise}
          telephone={phone}
          docs={docs}
          colonnes={colonnes}
          feuille={vues.feuille}
          onNouveau={form.ouvrirNouveau}
          onOuvrir={vues.ouvrirFiche}
          onModifier={form.ouvrirModification}
          onActions={(e) => vues.definirFeuille((f) => (f === String(e.id) ? null : String(e.id)))}
          onSupprimer={suppression.demander}
        />
      )}

      {vue === 'fiche' && fiche && (
        <VueFiche
          module={module}
          enregistrement={fiche}
          droits={droits}
          devise={devise}
          onSupprimer={() => suppression.demander([String(fiche.id)], `cette fiche (${module.objetCentral})`)}
          onModifier={() => form.ouvrirModification(fiche)}
          outils={
            <BoutonsFiche
              telephone={phone}
              orientation={docs.orientations.fiche}
              onOrientation={(o) => docs.changerOrientation('fiche', o)}
              onWhatsApp={() => void docs.whatsAppFiche(fiche).then(setMessage)}
              onApercu={() => docs.ouvrirApercuFiche(fiche)}
              onImprimer={() => docs.imprimerFiche(fiche)}
              onExporter={() => void docs.exporterFiche(fiche)}
            />
          }
        />
      )}

      {vue === 'formulaire' && formulaire && form.calculees && (
        <FormulaireSaisie
          module={module}
          valeurs={form.calculees}
          erreurs={formulaire.erreurs}
          modification={formulaire.idModifie !== null}
          devise={devise}
          onEntrainer={formulaire.idModifie === null && !formation ? props.onDemandeFormation : undefined}
          onChange={form.changerChamp}
          onEnregistrer={() => void form.enregistrer()}
          onAnnuler={form.demanderRetourListe}
        />
      )}

      <DialoguesEspace
        liste={liste}
        idModule={module.id}
        droits={droits}
        telephone={phone}
        docs={docs}
        feuille={vues.feuille}
        message={message}
        onMessage={setMessage}
        env={props.sortieDocuments}
        suppression={suppression}
        csv={csv}
        formulaire={form}
        onFermer={() => vues.definirFeuille(null)}
        onOuvrir={vues.ouvrirFiche}
        onModifier={form.ouvrirModification}
      />
    </section>
  );
}
