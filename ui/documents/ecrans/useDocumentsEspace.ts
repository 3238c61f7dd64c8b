// The documents' share of the module workspace: orientations, table formats, the alignment
// editor, the viewer request and the actions behind every document button. Each action
// answers through `annoncer`, the workspace's information message.
import { useMemo, useState } from 'preact/hooks';
import type { DefinitionModule } from '../../catalogue';
import {
  choisirOrientation,
  construireFiche,
  construireListe,
  exporterFicheVierge,
  exporterPdfHorodate,
  imprimer,
  lireOrientations,
  lirePreferencesTableau,
  partagerFicheWhatsApp,
  type DescriptionDocument,
  type FormatCellule,
  type Orientation,
  type PreferencesOrientation,
  type PreferencesTableau,
} from '../index';
import { descriptionDemande, orientationVierge, selectionAffichee, type DemandeVisualiseur } from './documentsEspace';
import {
  appliquerChoix,
  basculerEditeur,
  cibler,
  choisirPortee,
  EDITEUR_FERME,
  reinitialiser,
  type CibleAlignement,
  type EtatEditeur,
  type Portee,
} from './editeurAlignement';
import type { ValeursChamps } from '../../catalogue';
import type { Structure } from '../../commun/identite';
import type { EnvironnementSortie } from '../../commun/environnement';

export interface DocumentsEspace {
  orientations: PreferencesOrientation;
  changerOrientation(type: 'fiche' | 'liste', o: Orientation): void;
  tableau: PreferencesTableau;
  editeur: EtatEditeur;
  basculerEditeur(cibleActuelle: CibleAlignement | null, premierId: string | undefined, premiereCle: string | undefined): void;
  cibler(cible: CibleAlignement): void;
  choisirPortee(portee: Portee): void;
  /** Applies a choice to the given (valid) target. */
  choisirFormat(cible: CibleAlignement | null, changement: FormatCellule): void;
  reinitialiserFormats(): void;
  visualiseur: { demande: DemandeVisualiseur; description: DescriptionDocument } | null;
  ouvrirApercuListe(affiches: readonly ValeursChamps[]): void;
  ouvrirApercuFiche(e: ValeursChamps): void;
  fermerVisualiseur(): void;
  ficheVierge(): Promise<void>;
  exporterSelection(affiches: readonly ValeursChamps[], selection: ReadonlySet<string>): Promise<void>;
  imprimerFiche(e: ValeursChamps): Promise<void>;
  exporterFiche(e: ValeursChamps): Promise<void>;
  whatsAppFiche(e: ValeursChamps): Promise<string>;
}

export function useDocumentsEspace(
  module: DefinitionModule,
  structure: Structure,
  annoncer: (message: string) => void,
  env?: EnvironnementSortie,
): DocumentsEspace {
  // Read afresh at every opening of the module (the workspace is mounted anew for each).
  const [orientations, setOrientations] = useState<PreferencesOrientation>(() => lireOrientations());
  const [listeChoisie, setListeChoisie] = useState(false);
  const [tableau, setTableau] = useState<PreferencesTableau>(() => lirePreferencesTableau(module.id));
  const [editeur, setEditeur] = useState<EtatEditeur>(EDITEUR_FERME);
  const [demande, setDemande] = useState<DemandeVisualiseur | null>(null);

  const description = useMemo(
    () => (demande ? descriptionDemande(module, demande, orientations, structure, tableau) : null),
    [demande, module, orientations, structure, tableau],
  );

  const avecRapport = async (travail: Promise<{ message: string }>) => {
    annoncer((await travail).message);
  };

  return {
    orientations,
    changerOrientation(type, o) {
      setOrientations(choisirOrientation(type, o));
      if (type === 'liste') setListeChoisie(true);
    },
    tableau,
    editeur,
    basculerEditeur: (cibleActuelle, premierId, premiereCle) =>
      setEditeur((e) => basculerEditeur(e, cibleActuelle, premierId, premiereCle)),
    cibler: (cible) => setEditeur((e) => cibler(e, cible)),
    choisirPortee: (portee) => setEditeur((e) => choisirPortee(e, portee)),
    choisirFormat(cible, changement) {
      setTableau((t) => appliquerChoix(module.id, t, cible, editeur.portee, changement));
    },
    reinitialiserFormats: () => setTableau(reinitialiser(module.id)),
    visualiseur: demande && description ? { demande, description } : null,
    ouvrirApercuListe(affiches) {
      if (affiches.length > 0) setDemande({ type: 'liste', enregistrements: [...affiches] });
    },
    ouvrirApercuFiche: (e) => setDemande({ type: 'fiche', enregistrements: [e] }),
    fermerVisualiseur: () => setDemande(null),
    ficheVierge: () => avecRapport(exporterFicheVierge(module, structure, orientationVierge(orientations, listeChoisie), env)),
    async exporterSelection(affiches, selection) {
      const choisis = selectionAffichee(affiches, selection);
      if (choisis.length === 0) return;
      const d = construireListe(module, choisis, orientations.liste, structure, tableau, { selection: true });
      await avecRapport(exporterPdfHorodate(d, module.id, false, env));
    },
    async imprimerFiche(e) {
      annoncer((await imprimer(construireFiche(module, e, orientations.fiche, structure), env)).message);
    },
    exporterFiche: (e) =>
      avecRapport(exporterPdfHorodate(construireFiche(module, e, orientations.fiche, structure), module.id, false, env)),
    whatsAppFiche: (e) => partagerFicheWhatsApp(module, e, structure, env),
  };
}
