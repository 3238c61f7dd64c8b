// Home dashboard: who and where, the examples button, the indicator cards and quick access to the modules.

import { useState } from 'preact/hooks';
import type { ModuleDefinition } from '../catalogue';
import { Icone } from './Icone';
import type { ShellIdentity } from './identity';
import type { ModuleCounts } from './services';

export const LOAD_EXAMPLES_LABEL = 'Charger des exemples (5 modules)';

export interface HomeScreenProps {
  identity: ShellIdentity;
  session: { nom: string; role: string };
  modules: readonly ModuleDefinition[];
  counts: ModuleCounts;
  phone: boolean;
  collaboratorMode: boolean;
  /** Collaborator mode only: whether the last snapshot came through. */
  collaboratorOnline?: boolean;
  canWrite: boolean;
  onLoadExamples(): Promise<void>;
  onOpenModule(id: string): void;
  /** "Guide interactif"; absent while the help screen is not available. */
  onOpenHelp: (() => void) | null;
}

export function totalCount(modules: readonly ModuleDefinition[], counts: ModuleCounts): number {
  return modules.reduce((sum, m) => sum + (counts[m.id] ?? 0), 0);
}

export function HomeScreen(props: HomeScreenProps) {
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const total = totalCount(props.modules, props.counts);
  const showExamples = total === 0 && !props.collaboratorMode && props.canWrite;

  async function loadExamples() {
    setLoading(true);
    setError('');
    try {
      await props.onLoadExamples();
    } catch (e) {
      setError('Chargement des exemples impossible : ' + (e instanceof Error ? e.message : String(e)));
    } finally {
      setLoading(false);
    }
  }

  return (
    <section class="velkor-accueil">
      <h2>Tableau de bord — {props.identity.nomOrganisme}</h2>
      {props.phone ? (
        <div class="velkor-puces">
          <span class="velkor-puce">{props.identity.nomPays} · {props.identity.devise}</span>
          <span class="velkor-puce">{props.session.nom} ({props.session.role})</span>
        </div>
      ) : (
        <p class="velkor-accueil-session">
          {props.identity.nomPays} · {props.identity.devise} · Session : <strong>{props.session.nom}</strong> ({props.session.role})
        </p>
      )}
      <div class="velkor-rangee-boutons">
        {showExamples && (
          <button type="button" class="velkor-bouton velkor-primaire" disabled={loading} onClick={loadExamples}>
            {LOAD_EXAMPLES_LABEL}
          </button>
        )}
        {props.onOpenHelp && (
          <button type="button" class="velkor-bouton" onClick={props.onOpenHelp}>
            <Icone nom="aide" />
            Guide interactif
          </button>
        )}
      </div>
      {error && <p class="velkor-erreur" role="alert">{error}</p>}
      <div class="velkor-indicateurs">
        <Indicator libelle="Total enregistrements" valeur={String(total)} />
        <Indicator libelle="Modules intégrés" valeur={String(props.modules.length)} />
        {props.collaboratorMode && (
          <Indicator libelle="Mode collaborateur" valeur={props.collaboratorOnline ? 'Wi-Fi synchronisé' : 'Hors ligne'} />
        )}
      </div>
      <h3>Accès rapide aux cinq modules</h3>
      <div class="velkor-acces-rapide">
        {props.modules.map((m) => (
          <button key={m.id} type="button" class="velkor-acces-module" onClick={() => props.onOpenModule(m.id)}>
            <Icone nom={m.icone} taille={24} />
            <span>{props.phone ? m.nomCourt : m.nom}</span>
            <span class="velkor-badge velkor-badge-gris">{props.counts[m.id] ?? 0}</span>
          </button>
        ))}
      </div>
    </section>
  );
}

function Indicator(props: { libelle: string; valeur: string }) {
  const id = 'velkor-indicateur-' + props.libelle.replace(/\W+/g, '-');
  return (
    <div class="velkor-carte" role="group" aria-labelledby={id}>
      <div class="velkor-indicateur-libelle" id={id}>{props.libelle}</div>
      <div class="velkor-indicateur-valeur">{props.valeur}</div>
    </div>
  );
}
