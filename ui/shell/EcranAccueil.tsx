// Home dashboard: who and where, the examples button, the indicator cards, quick access to the
// modules, and under them the activity panels (their code arrives after the first frame).

import { useState } from 'preact/hooks';
import type { DefinitionModule } from '../catalogue';
import type { SourceEnregistrements } from '../workspace';
import { TableauBordDiffere } from './accueil/TableauBordDiffere';
import { Icone } from '../commun/Icone';
import type { IdentiteAffichee } from './identite';
import type { NombresParModule } from './servicesEcrans';

export const LIBELLE_CHARGER_EXEMPLES = 'Charger des exemples (5 modules)';

export interface PropsEcranAccueil {
  identite: IdentiteAffichee;
  session: { nom: string; role: string };
  modules: readonly DefinitionModule[];
  nombres: NombresParModule;
  telephone: boolean;
  modeCollaborateur: boolean;
  /** Collaborator mode only: whether the last snapshot came through. */
  collaborateurEnLigne?: boolean;
  peutEcrire: boolean;
  onChargerExemples(): Promise<void>;
  onOuvrirModule(id: string): void;
  /** "Guide interactif"; absent while the help screen is not available. */
  onOuvrirAide: (() => void) | null;
  /** The records behind the counts, for the activity panels; without it no panel is shown. */
  source?: SourceEnregistrements;
  /** Opens one record's view in its module (from a stock alert). */
  onOuvrirFiche?(moduleId: string, id: string): void;
}

export function totalFiches(modules: readonly DefinitionModule[], counts: NombresParModule): number {
  return modules.reduce((sum, m) => sum + (counts[m.id] ?? 0), 0);
}

export function EcranAccueil(props: PropsEcranAccueil) {
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const total = totalFiches(props.modules, props.nombres);
  const showExamples = total === 0 && !props.modeCollaborateur && props.peutEcrire;

  async function loadExamples() {
    setLoading(true);
    setError('');
    try {
      await props.onChargerExemples();
    } catch (e) {
      setError('Chargement des exemples impossible : ' + (e instanceof Error ? e.message : String(e)));
    } finally {
      setLoading(false);
    }
  }

  return (
    <section class="velkor-accueil">
      <h2>Tableau de bord — {props.identite.nomOrganisme}</h2>
      {props.telephone ? (
        <div class="velkor-puces">
          <span class="velkor-puce">
            {props.identite.nomPays} · {props.identite.devise}
          </span>
          <span class="velkor-puce">
            {props.session.nom} ({props.session.role})
          </span>
        </div>
      ) : (
        <p class="velkor-accueil-session">
          {props.identite.nomPays} · {props.identite.devise} · Session : <strong>{props.session.nom}</strong> ({props.session.role})
        </p>
      )}
      <div class="velkor-rangee-boutons">
        {showExamples && (
          <button type="button" class="velkor-bouton velkor-primaire" disabled={loading} onClick={loadExamples}>
            {LIBELLE_CHARGER_EXEMPLES}
          </button>
        )}
        {props.onOuvrirAide && (
          <button type="button" class="velkor-bouton" onClick={props.onOuvrirAide}>
            <Icone nom="aide" />
            Guide interactif
          </button>
        )}
      </div>
      {error && (
        <p class="velkor-erreur" role="alert">
          {error}
        </p>
      )}
      <div class="velkor-indicateurs">
        <Indicator libelle="Total enregistrements" valeur={String(total)} />
        <Indicator libelle="Modules intégrés" valeur={String(props.modules.length)} />
        {props.modeCollaborateur && (
          <Indicator libelle="Mode collaborateur" valeur={props.collaborateurEnLigne ? 'Wi-Fi synchronisé' : 'Hors ligne'} />
        )}
      </div>
      <h3>Accès rapide aux cinq modules</h3>
      <div class="velkor-acces-rapide">
        {props.modules.map((m) => (
          <button key={m.id} type="button" class="velkor-acces-module" onClick={() => props.onOuvrirModule(m.id)}>
            <Icone nom={m.icone} taille={24} />
            <span>{props.telephone ? m.nomCourt : m.nom}</span>
            <span class="velkor-badge velkor-badge-gris">{props.nombres[m.id] ?? 0}</span>
          </button>
        ))}
      </div>
      <TableauBordDiffere
        nombres={props.nombres}
        source={props.source}
        devise={props.identite.devise}
        onOuvrirModule={props.onOuvrirModule}
        onOuvrirFiche={props.onOuvrirFiche ?? ((id) => props.onOuvrirModule(id))}
      />
    </section>
  );
}

function Indicator(props: { libelle: string; valeur: string }) {
  const id = 'velkor-indicateur-' + props.libelle.replace(/\W+/g, '-');
  return (
    <div class="velkor-carte" role="group" aria-labelledby={id}>
      <div class="velkor-indicateur-libelle" id={id}>
        {props.libelle}
      </div>
      <div class="velkor-indicateur-valeur">{props.valeur}</div>
    </div>
  );
}
