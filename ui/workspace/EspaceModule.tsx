import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { DEVISE_PAR_DEFAUT, CLE_STATUT, champParCle, type DefinitionModule } from '../catalogue';
import type { DroitsRole } from '../access/roles';
import { FILTRE_TOUS, filtrageSuivant, normaliserRecherche, preparerRecherche, type Filtrage, type LigneListe } from './rechercheListe';
import { calculMemorise, derniereListe, listeDuMode, memoriserListe } from './memoireListes';
import { listeTriee, pourIndicateursListeEntiere } from './listeDerivee';
import { triApresClic, type SensTri } from './triListe';
import { etatListeMemorise, memoriserEtatListe } from './memoireEtatListe';
import { basculerSelection, basculerToutSelectionner, retirerDeSelection } from './selection';
import { enregistrementsPourIndicateurs, ligneDecompte } from './enteteListe';
import { libelleEnregistrement } from './libelleEnregistrement';
import { effacerBrouillon, ecrireBrouillon, lireBrouillon, type ValeursFormulaire } from './brouillons';
import {
  enregistrementASauver,
  valeursCalculees,
  valeursModification,
  valeursNouvelEnregistrement,
  verifierEnregistrement,
  versionDeBase,
  type ErreursFormulaire,
} from './formulaire';
import { messageDeSource, RefusSource, sourceParDefaut, type SourceEnregistrements } from './sourceEnregistrements';
import { MessageInformation } from './MessageInformation';
import { VueListe } from './VueListe';
import { COLONNES_TABLE_MAX } from './TableComplete';
import { resoudreFormat } from '../documents';
import { FeuilleActions } from './FeuilleActions';
import { VueFiche } from './VueFiche';
import { DialogueSuppression } from './DialogueSuppression';
import { FormulaireSaisie } from './FormulaireSaisie';
import { DialogueNonEnregistre } from './DialogueNonEnregistre';
import { BarreContexte } from './BarreContexte';
import { structureParDefaut, type EnvironnementSortie, type Structure } from '../documents';
import { BarreAlignement, BoutonsFiche, cibleValide, OutilsListe, useDocumentsEspace, Visualiseur } from '../documents/ecrans';
import { useCsvEspace } from './useCsvEspace';
import { ChoixFichierCsv, OutilsCsv } from './OutilsCsv';
import { DialogueColonnesIgnorees } from './DialogueColonnesIgnorees';
import { SUIVI_IMPORT_CSV } from './csv';
import './workspace.css';

export type VueEspace = 'liste' | 'formulaire' | 'fiche';

export interface PropsEspaceModule {
  module: DefinitionModule;
  droits: DroitsRole;
  compte: { id: string; identifiant: string } | null;
  modeFormation: boolean;
  telephone: boolean;
  onChangementVue(view: VueEspace): void;
  onChangementNonEnregistre(unsaved: boolean): void;
  onEnregistrementsModifies(): void;
  enregistrerGestionnaireRetour(handler: (() => boolean) | null): void;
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

export const MESSAGES = {
  creationRefusee: "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.",
  modificationRefusee: "Rôle Lecteur : la modification n'est pas autorisée.",
  enregistrementRefuse: 'Rôle Lecteur : enregistrement refusé (lecture seule).',
  suppressionRefusee: "Votre rôle ne permet pas la suppression d'enregistrements.",
  enregistrementNonApplique: 'Enregistrement non appliqué.',
  modifie: 'Modifications enregistrées.',
  cree: 'Enregistrement créé avec succès.',
} as const;

interface EtatFormulaire {
  valeurs: ValeursFormulaire;
  erreurs: ErreursFormulaire;
  idModifie: string | null;
  versionBase: number | null;
  /** The record as the form opened it: the base if it changed meanwhile. */
  ouvert: LigneListe | null;
  nonEnregistre: boolean;
  dialogue: boolean;
}

interface Suppression {
  ids: string[];
  libelle: string;
}

/** The one screen of every business module. Its state starts afresh for each module and mode. */
export function EspaceModule(props: PropsEspaceModule) {
  return <EspaceModuleOuvert key={`${props.module.id}|${props.modeFormation ? 'formation' : 'operationnel'}`} {...props} />;
}

function EspaceModuleOuvert(props: PropsEspaceModule) {
  const { module, droits, modeFormation: formation, telephone: phone } = props;
  const structureDefaut = useMemo(structureParDefaut, []);
  const structure = props.structure ?? structureDefaut;
  const devise = props.devise ?? (typeof structure.devise === 'string' && structure.devise ? structure.devise : DEVISE_PAR_DEFAUT);
  const source = props.source ?? sourceParDefaut();
  const utilisateur = props.compte?.identifiant || UTILISATEUR_SANS_COMPTE;
  const cleStatut = module.champs.some((c) => c.cle === CLE_STATUT && c.type === 'statut') ? CLE_STATUT : null;

  const initial = useMemo(() => etatListeMemorise(module.id, module.triDefaut), [module]);
  const [enregistrements, setEnregistrements] = useState<LigneListe[]>(() => derniereListe(module.table, formation) ?? []);
  const [chargement, setChargement] = useState(true);
  const [recherche, setRecherche] = useState(initial.recherche);
  const [filtreStatut, setFiltreStatut] = useState(initial.filtreStatut);
  const [tri, setTri] = useState<{ colonne: string; sens: SensTri }>({ colonne: initial.colonneTri, sens: initial.sensTri });
  const [selection, setSelection] = useState<ReadonlySet<string>>(new Set());
  const [vue, setVue] = useState<VueEspace>('liste');
  const [fiche, setFiche] = useState<LigneListe | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [suppression, setSuppression] = useState<Suppression | null>(null);
  const [suppressionEnCours, setSuppressionEnCours] = useState(false);
  const [feuille, setFeuille] = useState<string | null>(null);
  const [formulaire, setFormulaire] = useState<EtatFormulaire | null>(null);
  const [outilsOuverts, setOutilsOuverts] = useState(false);
  const docs = useDocumentsEspace(module, structure, setMessage, props.sortieDocuments);
  const defilement = useRef(initial.defilement);
  const defilementARetablir = useRef(false);
  const monte = useRef(true);
  const champFichierCsv = useRef<HTMLInputElement>(null);
  const ficheInitiale = useRef(props.ficheInitiale);

  // ----- loading -----
  // Only the latest read is applied: an earlier, slower one must not bring back an older list.
  const derniereLecture = useRef(0);
  const charger = async () => {
    const numero = ++derniereLecture.current;
    setChargement(true);
    try {
      const tous = await source.lireTout(module.table);
      if (numero !== derniereLecture.current) return;
      const gardes = listeDuMode(tous, formation);
      memoriserListe(module.table, formation, gardes);
      if (monte.current) {
        setEnregistrements(gardes);
        // The record view follows a newer version of its record.
        setFiche((f) => (f ? gardes.find((e) => e.id === f.id) ?? f : f));
        const demandee = ficheInitiale.current;
        ficheInitiale.current = undefined;
        const trouvee = demandee === undefined ? undefined : gardes.find((e) => String(e.id) === demandee);
        if (trouvee) ouvrirFiche(trouvee);
      }
    } catch {
      // A failed read leaves the previous list.
    } finally {
      if (monte.current && numero === derniereLecture.current) setChargement(false);
    }
  };

  const csv = useCsvEspace({
    module,
    source,
    utilisateur,
    formation,
    peutEcrire: droits.peutEcrire,
    devise,
    annoncer: setMessage,
    recharger: charger,
    signalerChangement: () => props.onEnregistrementsModifies(),
    env: props.sortieDocuments,
  });

  useEffect(() => {
    monte.current = true;
    void charger();
    return () => {
      monte.current = false;
    };
  }, []);

  // Records changed outside this screen: read the list again (an open form keeps its values).
  const revisionVue = useRef(props.revisionDonnees);
  useEffect(() => {
    if (revisionVue.current === props.revisionDonnees) return;
    revisionVue.current = props.revisionDonnees;
    void charger();
  }, [props.revisionDonnees]);
  // A source that hears of every write to its records (any writer, another window) says so. While
  // an import writes to this module, the list waits for its end and is read once then.
  useEffect(
    () =>
      source.suivre?.(() => {
        if (!SUIVI_IMPORT_CSV.importe(module.table)) void charger();
      }),
    [source],
  );

  useEffect(() => preparerRecherche(enregistrements), [enregistrements]);

  // ----- remembered list state -----
  useEffect(() => {
    memoriserEtatListe(module.id, {
      recherche,
      filtreStatut,
      colonneTri: tri.colonne,
      sensTri: tri.sens,
      defilement: defilement.current,
    });
  }, [recherche, filtreStatut, tri]);

  const memoriserDefilement = () => {
    defilement.current = window.scrollY;
    memoriserEtatListe(module.id, { recherche, filtreStatut, colonneTri: tri.colonne, sensTri: tri.sens, defilement: defilement.current });
  };

  // ----- derived list -----
  // Sorting all records once and filtering the sorted list gives the same order as filtering first
  // (the filter keeps order), and a keystroke in the search field then costs no sort.
  const tries = useMemo(() => listeTriee(module, enregistrements, tri), [enregistrements, tri, module]);
  const dernierFiltrage = useRef<Filtrage<LigneListe> | null>(null);
  const affiches = useMemo(() => {
    dernierFiltrage.current = filtrageSuivant(dernierFiltrage.current, tries, recherche, filtreStatut, cleStatut);
    return dernierFiltrage.current.resultat;
  }, [tries, recherche, filtreStatut, cleStatut]);
  // The indicators depend on which records are shown, not on their order: a sort keeps them. Those
  // of the whole list are kept with the list, for the next opening of the module.
  const ensembleAffiche = `${normaliserRecherche(recherche)}\u0000${filtreStatut}`;
  const pourIndicateurs = useMemo(() => {
    return affiches === tries ? pourIndicateursListeEntiere(enregistrements, affiches) : enregistrementsPourIndicateurs(affiches);
  }, [enregistrements, ensembleAffiche, cleStatut]);
  const idsAffiches = useMemo(() => calculMemorise(affiches, 'ids', () => affiches.map((e) => String(e.id ?? ''))), [affiches]);
  const colonnesListe = module.colonnes.slice(0, COLONNES_TABLE_MAX);
  const cibleAlignement = cibleValide(docs.editeur, idsAffiches, colonnesListe);

  // ----- reports to the shell -----
  useEffect(() => props.onChangementVue(vue), [vue]);
  const nonEnregistre = vue === 'formulaire' && formulaire !== null && formulaire.nonEnregistre;
  useEffect(() => props.onChangementNonEnregistre(nonEnregistre), [nonEnregistre]);
  useEffect(() => () => props.onChangementNonEnregistre(false), []);

  // ----- views -----
  const montrerListe = () => {
    setVue('liste');
    setFiche(null);
    setFormulaire(null);
    defilementARetablir.current = true;
  };

  useLayoutEffect(() => {
    if (vue !== 'liste' || !defilementARetablir.current) return;
    defilementARetablir.current = false;
    const position = defilement.current;
    requestAnimationFrame(() => window.scrollTo({ top: position, behavior: 'instant' }));
  }, [vue]);

  const quitterVersHaut = () => window.scrollTo({ top: 0, behavior: 'instant' });

  const ouvrirFiche = (e: LigneListe) => {
    memoriserDefilement();
    setFeuille(null);
    setFiche(e);
    setVue('fiche');
    quitterVersHaut();
  };

  const ouvrirNouveau = () => {
    if (!droits.peutEcrire) {
      setMessage(MESSAGES.creationRefusee);
      return;
    }
    if (vue === 'liste') memoriserDefilement();
    setFormulaire({
      valeurs: valeursNouvelEnregistrement(module, lireBrouillon(module.id, formation)),
      erreurs: {},
      idModifie: null,
      versionBase: null,
      ouvert: null,
      nonEnregistre: false,
      dialogue: false,
    });
    setVue('formulaire');
    quitterVersHaut();
  };

  const ouvrirModification = (e: LigneListe) => {
    if (!droits.peutEcrire) {
      setMessage(MESSAGES.modificationRefusee);
      return;
    }
    if (vue === 'liste') memoriserDefilement();
    setFeuille(null);
    setFormulaire({
      valeurs: valeursModification(module, e),
      erreurs: {},
      idModifie: String(e.id ?? ''),
      versionBase: versionDeBase(e),
      ouvert: e,
      nonEnregistre: false,
      dialogue: false,
    });
    setVue('formulaire');
    quitterVersHaut();
  };

  /** "Retour", "Fermer", "Annuler", "Retour à la liste" and the back request. */
  const demanderRetourListe = () => {
    if (vue === 'formulaire' && formulaire?.nonEnregistre) {
      setFormulaire({ ...formulaire, dialogue: true });
      return;
    }
    montrerListe();
  };

  // ----- entry form -----
  const calculees = useMemo(() => (formulaire ? valeursCalculees(module, formulaire.valeurs) : null), [formulaire, module]);

  const changerChamp = (cle: string, valeur: unknown) => {
    setFormulaire((f) => {
      if (!f) return f;
      const valeurs = { ...f.valeurs, [cle]: valeur };
      if (f.idModifie === null) ecrireBrouillon(module.id, formation, valeurs);
      return { ...f, valeurs, nonEnregistre: true };
    });
  };

  const enregistrer = async () => {
    if (!formulaire || !calculees) return;
    if (!droits.peutEcrire) {
      setMessage(MESSAGES.enregistrementRefuse);
      return;
    }
    const erreurs = verifierEnregistrement(module, calculees);
    if (Object.keys(erreurs).length > 0) {
      setFormulaire({ ...formulaire, erreurs, dialogue: false });
      return;
    }
    const nouveau = formulaire.idModifie === null;
    let enregistre: LigneListe;
    try {
      enregistre = await source.enregistrer(
        module.table, enregistrementASauver(calculees, formulaire.idModifie), utilisateur, formation, formulaire.versionBase, formulaire.ouvert,
      );
    } catch (erreur) {
      const refus = erreur instanceof RefusSource ? erreur : null;
      setMessage(refus?.message || MESSAGES.enregistrementNonApplique);
      if (refus?.conflit) {
        // The conflict dialog takes over: the form is given up.
        montrerListe();
        return;
      }
      // Nothing of the save remains; the form stays open with its values.
      setFormulaire({ ...formulaire, dialogue: false });
      return;
    }
    if (nouveau) effacerBrouillon(module.id, formation);
    setMessage(messageDeSource(enregistre) ?? (nouveau ? MESSAGES.cree : MESSAGES.modifie));
    montrerListe();
    await charger();
    props.onEnregistrementsModifies();
  };

  // ----- deletion -----
  const demanderSuppression = (ids: string[], libelle: string) => {
    if (!droits.peutSupprimer) {
      setMessage(MESSAGES.suppressionRefusee);
      return;
    }
    if (ids.length === 0) return;
    setSuppression({ ids, libelle });
  };

  const confirmerSuppression = async () => {
    if (!suppression || suppressionEnCours) return;
    const { ids } = suppression;
    setSuppressionEnCours(true);
    try {
      await source.supprimerGroupe(module.table, ids, utilisateur);
    } catch (erreur) {
      setSuppressionEnCours(false);
      setSuppression(null);
      if (erreur instanceof RefusSource) {
        // Refused part-way: the records before the refused one are deleted.
        await charger();
        props.onEnregistrementsModifies();
        setMessage(erreur.message);
        return;
      }
      setMessage('Suppression non appliquée : ' + (erreur instanceof Error ? erreur.message : String(erreur)));
      return;
    }
    setSuppressionEnCours(false);
    setSuppression(null);
    setSelection((s) => retirerDeSelection(s, ids));
    if (fiche && ids.includes(String(fiche.id))) montrerListe();
    await charger();
    props.onEnregistrementsModifies();
    setMessage(`${ids.length} élément(s) supprimé(s) définitivement.`);
  };

  // ----- back request -----
  const retour = useRef<() => boolean>(() => false);
  retour.current = () => {
    if (formulaire?.dialogue) {
      setFormulaire({ ...formulaire, dialogue: false });
      return true;
    }
    if (outilsOuverts) {
      setOutilsOuverts(false);
      return true;
    }
    if (feuille !== null) {
      setFeuille(null);
      return true;
    }
    if (suppression) {
      setSuppression(null);
      return true;
    }
    if (docs.visualiseur) {
      docs.fermerVisualiseur();
      return true;
    }
    if (vue === 'formulaire' || vue === 'fiche') {
      demanderRetourListe();
      return true;
    }
    return false;
  };
  useEffect(() => {
    props.enregistrerGestionnaireRetour(() => retour.current());
    return () => props.enregistrerGestionnaireRetour(null);
  }, []);

  // ----- drawing -----
  const enregistrementFeuille = feuille !== null ? enregistrements.find((e) => String(e.id) === feuille) ?? null : null;
  const titreContexte =
    vue === 'fiche' ? `Fiche · ${module.objetCentral}` : `${formulaire?.idModifie ? 'Modifier · ' : 'Nouveau · '}${module.objetCentral}`;

  return (
    <section class={'velkor-espace' + (phone ? ' velkor-espace-telephone' : '')} aria-label={module.nom}>
      {phone && vue !== 'liste' && (
        <BarreContexte
          titre={titreContexte}
          libelleFin={vue === 'fiche' ? 'Fermer' : 'Annuler'}
          onRetour={demanderRetourListe}
          onFin={demanderRetourListe}
        />
      )}
      <header class="velkor-espace-entete">
        <div>
          <h2>{module.nom}</h2>
          <p class="velkor-discret">{ligneDecompte(affiches, droits.peutEcrire)}</p>
        </div>
        {vue === 'liste' && (
          <OutilsListe
            telephone={phone}
            avant={
              <OutilsCsv
                peutEcrire={droits.peutEcrire}
                listeVide={affiches.length === 0}
                importEnCours={csv.importEnCours}
                onImporter={() => {
                  setOutilsOuverts(false);
                  champFichierCsv.current?.click();
                }}
                onExporter={() => {
                  setOutilsOuverts(false);
                  void csv.exporter(affiches);
                }}
              />
            }
            orientationListe={docs.orientations.liste}
            onOrientationListe={(o) => docs.changerOrientation('liste', o)}
            tableau={docs.tableau}
            editeurOuvert={docs.editeur.ouvert}
            onAlignement={() => docs.basculerEditeur(cibleAlignement, idsAffiches[0], colonnesListe[0])}
            listeVide={affiches.length === 0}
            onApercu={() => docs.ouvrirApercuListe(affiches)}
            onFicheVierge={() => void docs.ficheVierge()}
            menuOuvert={outilsOuverts}
            onMenuOuvert={setOutilsOuverts}
          />
        )}
        {vue !== 'liste' && !phone && (
          <button type="button" class="velkor-bouton" onClick={demanderRetourListe}>
            Retour à la liste
          </button>
        )}
      </header>
      {droits.peutEcrire && <ChoixFichierCsv champ={champFichierCsv} onChoix={csv.fichierChoisi} />}
      {message !== null && <MessageInformation texte={message} onFermer={() => setMessage(null)} />}

      {vue === 'liste' && (
        <VueListe
          module={module}
          droits={droits}
          devise={devise}
          telephone={phone}
          chargement={chargement}
          nombreTotal={enregistrements.length}
          affiches={affiches}
          pourIndicateurs={pourIndicateurs}
          recherche={recherche}
          filtreStatut={filtreStatut}
          tri={tri}
          selection={selection}
          feuilleOuverte={feuille}
          onRecherche={setRecherche}
          onFiltre={setFiltreStatut}
          onEffacerFiltres={() => {
            setRecherche('');
            setFiltreStatut(FILTRE_TOUS);
          }}
          onTrier={(c) => setTri(triApresClic(tri, c))}
          onBasculer={(id) => setSelection((s) => basculerSelection(s, id))}
          onBasculerTout={() => setSelection((s) => basculerToutSelectionner(s, affiches))}
          onSupprimerSelection={() => demanderSuppression([...selection], `${selection.size} élément(s) sélectionné(s)`)}
          onNouveau={ouvrirNouveau}
          onOuvrir={ouvrirFiche}
          onModifier={ouvrirModification}
          onActions={(e) => setFeuille((f) => (f === String(e.id) ? null : String(e.id)))}
          onExporterSelection={() => void docs.exporterSelection(affiches, selection)}
          formats={{
            format: (id, cle) => resoudreFormat(docs.tableau, id, cle, champParCle(module, cle)?.type),
            editeurOuvert: docs.editeur.ouvert,
            onCibler: (id, cle) => docs.cibler({ id, cle }),
          }}
          barreAlignement={
            <BarreAlignement
              module={module}
              prefs={docs.tableau}
              cible={cibleAlignement}
              portee={docs.editeur.portee}
              idsAffiches={idsAffiches}
              onPortee={docs.choisirPortee}
              onChoix={(changement) => docs.choisirFormat(cibleAlignement, changement)}
              onReinitialiser={docs.reinitialiserFormats}
            />
          }
        />
      )}

      {vue === 'fiche' && fiche && (
        <VueFiche
          module={module}
          enregistrement={fiche}
          droits={droits}
          devise={devise}
          onSupprimer={() => demanderSuppression([String(fiche.id)], `cette fiche (${module.objetCentral})`)}
          onModifier={() => ouvrirModification(fiche)}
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

      {vue === 'formulaire' && formulaire && calculees && (
        <FormulaireSaisie
          module={module}
          valeurs={calculees}
          erreurs={formulaire.erreurs}
          modification={formulaire.idModifie !== null}
          devise={devise}
          onEntrainer={formulaire.idModifie === null && !formation ? props.onDemandeFormation : undefined}
          onChange={changerChamp}
          onEnregistrer={() => void enregistrer()}
          onAnnuler={demanderRetourListe}
        />
      )}

      {enregistrementFeuille && (
        <FeuilleActions
          libelle={libelleEnregistrement(enregistrementFeuille)}
          droits={droits}
          onFermer={() => setFeuille(null)}
          onOuvrir={() => ouvrirFiche(enregistrementFeuille)}
          onModifier={() => ouvrirModification(enregistrementFeuille)}
          onSupprimer={() => demanderSuppression([String(enregistrementFeuille.id)], libelleEnregistrement(enregistrementFeuille))}
          onConsulter={() => docs.ouvrirApercuFiche(enregistrementFeuille)}
          onImprimer={() => docs.imprimerFiche(enregistrementFeuille)}
        />
      )}
      {docs.visualiseur && (
        <Visualiseur
          description={docs.visualiseur.description}
          idModule={module.id}
          onOrientation={(o) => docs.changerOrientation(docs.visualiseur!.demande.type, o)}
          messageEspace={message}
          onMessage={setMessage}
          partageWhatsApp={
            docs.visualiseur.demande.enregistrements.length === 1
              ? () => docs.whatsAppFiche(docs.visualiseur!.demande.enregistrements[0])
              : undefined
          }
          telephone={phone}
          onFermer={docs.fermerVisualiseur}
          env={props.sortieDocuments}
        />
      )}
      {suppression && (
        <DialogueSuppression
          libelle={suppression.libelle}
          enCours={suppressionEnCours}
          onAnnuler={() => setSuppression(null)}
          onConfirmer={() => void confirmerSuppression()}
        />
      )}
      {csv.question && (
        <DialogueColonnesIgnorees question={csv.question} onAnnuler={() => csv.repondre(false)} onImporter={() => csv.repondre(true)} />
      )}
      {formulaire?.dialogue && (
        <DialogueNonEnregistre
          onContinuer={() => setFormulaire({ ...formulaire, dialogue: false })}
          onAbandonner={() => montrerListe()}
          onEnregistrer={() => void enregistrer()}
        />
      )}
    </section>
  );
}
