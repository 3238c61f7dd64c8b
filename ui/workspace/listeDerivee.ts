// What a module list shows, derived from its records and kept with the record list itself (it is
// replaced, never changed, when a record changes): the sorted order, the rows the indicators count
// and their values. The workspace and the idle preparation below share these, so a module opened
// after its list was prepared shows at once.

import { afficheEnMontant, champParCle, evaluerIndicateur, type DefinitionModule } from '../catalogue';
import { enregistrementsPourIndicateurs } from './enteteListe';
import { calculMemorise, derniereListe, listeDuMode, memoriserListe } from './memoireListes';
import { etatListeMemorise } from './memoireEtatListe';
import type { SourceEnregistrements } from '../store/sourceEnregistrements';
import { pendantInactivite } from './pendantInactivite';
import { trierEnregistrements, type SensTri } from './triListe';
import type { ValeursChamps } from '../catalogue';

/** The records sorted by one column (computed once per list and sort). */
export function listeTriee(
  module: DefinitionModule,
  enregistrements: readonly ValeursChamps[],
  tri: { colonne: string; sens: SensTri },
): ValeursChamps[] {
  return calculMemorise(enregistrements, `tri|${tri.colonne}|${tri.sens}`, () =>
    trierEnregistrements(enregistrements, champParCle(module, tri.colonne), tri.colonne, tri.sens, afficheEnMontant),
  );
}

/** The rows the indicators count when the whole list is shown (kept with the list). */
export function pourIndicateursListeEntiere(
  enregistrements: readonly ValeursChamps[],
  affiches: readonly ValeursChamps[],
): readonly ValeursChamps[] {
  return calculMemorise(enregistrements, 'indicateurs', () => enregistrementsPourIndicateurs(affiches));
}

/** The module's indicator values over `lignes`, in catalogue order (kept with those rows). */
export function valeursIndicateurs(module: DefinitionModule, lignes: readonly ValeursChamps[]): number[] {
  return calculMemorise(lignes, `indicateurs|${module.id}`, () =>
    module.indicateurs.map((indicateur) => evaluerIndicateur(indicateur, lignes)),
  );
}

type Planifier = (suite: () => void) => void;

/**
 * Prepares, one module at a time while the page is idle, what opening each module's list computes:
 * its records in loading order, the remembered (or default) sort and the indicators. Returns a
 * canceller. A read that fails leaves that module to be read when it opens.
 */
export function preparerListes(
  modules: readonly DefinitionModule[],
  source: SourceEnregistrements,
  planifier: Planifier = (suite) => pendantInactivite(suite, 2000),
): () => void {
  let annule = false;
  const suivant = (rang: number) => {
    if (annule || rang >= modules.length) return;
    planifier(() => {
      if (annule) return;
      const module = modules[rang];
      source.lireTout(module.table).then(
        (tous) => {
          if (annule) return;
          const gardes = listeDuMode(tous, false);
          if (derniereListe(module.table, false) === undefined) memoriserListe(module.table, false, gardes);
          const etat = etatListeMemorise(module.id, module.triDefaut);
          const tries = listeTriee(module, gardes, { colonne: etat.colonneTri, sens: etat.sensTri });
          valeursIndicateurs(module, pourIndicateursListeEntiere(gardes, tries));
          suivant(rang + 1);
        },
        () => suivant(rang + 1),
      );
    });
  };
  suivant(0);
  return () => {
    annule = true;
  };
}
