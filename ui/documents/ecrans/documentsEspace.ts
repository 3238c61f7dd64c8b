// Which orientation each document of the workspace takes, and the descriptions the viewer shows.
import type { DefinitionModule } from '../../catalogue';
import {
  construireFiche,
  construireListe,
  type DescriptionDocument,
  type Orientation,
  type PreferencesOrientation,
  type PreferencesTableau,
} from '../index';
import type { ValeursChamps } from '../../catalogue';
import type { Structure } from '../../commun/identite';

/** The blank form follows a list orientation chosen during this visit, else its own preference. */
export function orientationVierge(prefs: PreferencesOrientation, listeChoisieDansLaVisite: boolean): Orientation {
  return listeChoisieDansLaVisite ? prefs.liste : prefs.vierge;
}

/** What the viewer was opened on; the records are fixed at that moment. */
export interface DemandeVisualiseur {
  type: 'fiche' | 'liste';
  enregistrements: readonly ValeursChamps[];
}

export function descriptionDemande(
  module: DefinitionModule,
  demande: DemandeVisualiseur,
  orientations: PreferencesOrientation,
  structure: Structure,
  tableau: PreferencesTableau,
): DescriptionDocument {
  return demande.type === 'fiche'
    ? construireFiche(module, demande.enregistrements[0] ?? {}, orientations.fiche, structure)
    : construireListe(module, demande.enregistrements, orientations.liste, structure, tableau);
}

/** The selected rows the list shows, in its order. */
export function selectionAffichee(affiches: readonly ValeursChamps[], selection: ReadonlySet<string>): ValeursChamps[] {
  return affiches.filter((e) => selection.has(String(e.id ?? '')));
}
