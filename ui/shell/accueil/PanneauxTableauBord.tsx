// The home screen's activity panels (loaded after the first frame): for each panel the catalogue
// declares, shown while its module holds records outside training mode, the figures computed from
// the records the home counts come from. They are computed again whenever the counts are, which
// happens after every change of records (a save, a collaborator's change, an import).

import { useLayoutEffect, useState } from 'preact/hooks';
import { moduleParId, PANNEAUX_TABLEAU_BORD, type DefinitionModule, type PanneauTableauBord, type ValeursChamps } from '../../catalogue';
import type { SourceEnregistrements } from '../../workspace';
import type { NombresParModule } from '../servicesEcrans';
import { chiffresPanneau, type ChiffresPanneau } from './chiffresTableauBord';
import { PanneauCaisse } from './PanneauCaisse';
import { PanneauCommandes } from './PanneauCommandes';
import { PanneauStock } from './PanneauStock';
import { marquer } from './reperesTableauBord';
import './tableauBord.css';

export interface PropsPanneauxTableauBord {
  /** Records per module outside training mode; a new object after every change of records. */
  nombres: NombresParModule;
  /** Where the records are read: the in-memory copy behind the counts (or the collaborator's snapshot). */
  source: SourceEnregistrements | undefined;
  devise: string;
  onOuvrirModule(id: string): void;
  /** Opens one record's view in its module. */
  onOuvrirFiche(moduleId: string, id: string): void;
  /** The clock of the current month (the device's local clock when not given). */
  maintenant?: () => Date;
}

interface PanneauCalcule {
  panneau: PanneauTableauBord;
  module: DefinitionModule;
  chiffres: ChiffresPanneau;
}

export const TITRE_TABLEAU_BORD = "Activité de l'atelier";

/** The declared panels whose module has records to show. */
function panneauxAffiches(nombres: NombresParModule): { panneau: PanneauTableauBord; module: DefinitionModule }[] {
  return PANNEAUX_TABLEAU_BORD.flatMap((panneau) => {
    const module = moduleParId(panneau.module);
    return module && (nombres[module.id] ?? 0) > 0 ? [{ panneau, module }] : [];
  });
}

/**
 * The lists the start-up read for the panels, by store, from one source: what lets the home screen's
 * first drawing show the panels in the same frame as the counts. Taken once.
 */
let preparation: { source: SourceEnregistrements; listes: Map<string, readonly ValeursChamps[]> } | null = null;

/**
 * Computes every declared panel's figures as soon as its module's records are in memory, while the
 * other stores are still being read: once the counts are shown, the panels only have to be drawn.
 * The figures are kept with the list they come from, so the panels take them back as they are
 * unless a write has replaced that list since (then they are computed again, as after any write).
 */
export function preparerChiffres(source: SourceEnregistrements, maintenant: Date = new Date()): void {
  const listes = new Map<string, readonly ValeursChamps[]>();
  preparation = { source, listes };
  for (const panneau of PANNEAUX_TABLEAU_BORD) {
    const module = moduleParId(panneau.module);
    if (!module) continue;
    // A failed read is reported by the panels' own read, when they are shown.
    source.lireTout(module.table).then(
      (liste) => {
        listes.set(module.table, liste);
        chiffresPanneau(panneau, module, liste, maintenant);
      },
      () => undefined,
    );
  }
}

/**
 * The panels shown, with the figures of the lists the start-up read from `source`, when it has read
 * them all (nothing otherwise). Their own read follows at once and replaces them if a write came in
 * between (before the page is painted, unless that write makes the copy read its store again, in
 * which case the counts shown are the earlier ones too).
 */
function chiffresPrepares(source: SourceEnregistrements | undefined, nombres: NombresParModule, maintenant: Date): PanneauCalcule[] {
  if (!source || preparation?.source !== source) return [];
  const { listes } = preparation;
  const affiches = panneauxAffiches(nombres);
  if (!affiches.every(({ module }) => listes.has(module.table))) return [];
  preparation = null;
  return affiches.map(({ panneau, module }) => ({
    panneau,
    module,
    chiffres: chiffresPanneau(panneau, module, listes.get(module.table)!, maintenant),
  }));
}

/** Whether two computations give the same panels with the same figures (nothing to draw again). */
function memesPanneaux(a: readonly PanneauCalcule[], b: readonly PanneauCalcule[]): boolean {
  return a.length === b.length && a.every((p, i) => p.panneau === b[i].panneau && p.chiffres === b[i].chiffres);
}

export function PanneauxTableauBord(props: PropsPanneauxTableauBord) {
  const [calcules, setCalcules] = useState<PanneauCalcule[]>(() =>
    chiffresPrepares(props.source, props.nombres, props.maintenant?.() ?? new Date()),
  );
  const [erreur, setErreur] = useState('');

  // Started as soon as the counts are rendered, not after the next paint: the lists are already in
  // memory, so the panels are drawn in the same frame as the counts they go with (in the same
  // commit at start-up, from the figures prepared while the stores were read).
  useLayoutEffect(() => {
    const source = props.source;
    if (!source) return;
    let actuel = true;
    marquer('lecture');
    const maintenant = props.maintenant?.() ?? new Date();
    Promise.all(
      panneauxAffiches(props.nombres).map(async ({ panneau, module }) => ({
        panneau,
        module,
        chiffres: chiffresPanneau(panneau, module, await source.lireTout(module.table), maintenant),
      })),
    ).then(
      (liste) => {
        if (!actuel) return;
        marquer('chiffres');
        setCalcules((avant) => (memesPanneaux(avant, liste) ? avant : liste));
        setErreur('');
      },
      (e: unknown) => actuel && setErreur("Lecture des chiffres d'activité impossible : " + (e instanceof Error ? e.message : String(e))),
    );
    return () => {
      actuel = false;
    };
  }, [props.nombres, props.source]);

  useLayoutEffect(() => {
    if (calcules.length > 0) marquer('dessin');
  }, [calcules]);

  if (erreur)
    return (
      <p class="velkor-erreur" role="alert">
        {erreur}
      </p>
    );
  if (calcules.length === 0) return null;
  return (
    <section class="velkor-tableau-bord" aria-labelledby="velkor-tableau-bord-titre">
      <h3 id="velkor-tableau-bord-titre">{TITRE_TABLEAU_BORD}</h3>
      <div class="velkor-tb-grille">
        {calcules.map(({ panneau, module, chiffres }) => {
          const commun = { key: panneau.module, module, exemples: chiffres.exemples, devise: props.devise };
          if (chiffres.genre === 'flux_mensuel') return <PanneauCaisse {...commun} flux={chiffres.flux} />;
          if (chiffres.genre === 'statuts') return <PanneauCommandes {...commun} repartition={chiffres.repartition} />;
          return (
            <PanneauStock
              {...commun}
              alertes={chiffres.alertes}
              onOuvrirModule={props.onOuvrirModule}
              onOuvrirFiche={props.onOuvrirFiche}
            />
          );
        })}
      </div>
    </section>
  );
}
