// Helpers of the workspace's component tests: an in-memory record source that versions records
// like the store does, and small DOM drivers.

import { render } from 'preact';
import { act } from 'preact/test-utils';
import { calculerChamps, exemplesDuModule, type DefinitionModule } from '../catalogue';
import { droitsDuRole } from '../commun/roles';
import { EspaceModule, type PropsEspaceModule } from './EspaceModule';
import type { SourceEnregistrements } from '../store/sourceEnregistrements';
import type { ValeursChamps } from '../catalogue';

export class SourceMemoire implements SourceEnregistrements {
  tables = new Map<string, Map<string, ValeursChamps>>();
  sauvegardes: { table: string; enregistrement: ValeursChamps; utilisateur: string; formation: boolean }[] = [];
  suppressions: { table: string; ids: string[]; utilisateur: string }[] = [];
  echecEnregistrement = false;
  private horloge = Date.parse('2026-12-01T00:00:00.000Z');

  private table(nom: string) {
    let t = this.tables.get(nom);
    if (!t) this.tables.set(nom, (t = new Map()));
    return t;
  }

  private maintenant() {
    this.horloge += 1000;
    return new Date(this.horloge).toISOString();
  }

  /** The module's three examples, as the store generates them. */
  ajouterExemples(module: DefinitionModule) {
    exemplesDuModule(module).forEach((ex, i) => {
      const id = `ex-${module.id}-${i + 1}`;
      const quand = this.maintenant();
      this.table(module.table).set(id, {
        ...calculerChamps(module, { ...ex }),
        id,
        op_uuid: 'op-' + id,
        version_enregistrement: 1,
        cree_le: quand,
        modifie_le: quand,
        est_exemple: true,
        est_formation: false,
      });
    });
  }

  async lireTout(table: string) {
    return [...this.table(table).values()];
  }

  async enregistrer(table: string, e: ValeursChamps, utilisateur: string, formation: boolean) {
    if (this.echecEnregistrement) throw new Error('Écriture impossible');
    this.sauvegardes.push({ table, enregistrement: e, utilisateur, formation });
    const id = String(e.id ?? `rec-${this.sauvegardes.length}`);
    const avant = this.table(table).get(id);
    const quand = this.maintenant();
    const suite: ValeursChamps = {
      ...avant,
      ...e,
      id,
      op_uuid: `op-${this.sauvegardes.length}`,
      version_enregistrement: Number(avant?.version_enregistrement ?? 0) + 1,
      cree_le: avant?.cree_le ?? quand,
      modifie_le: quand,
      est_formation: formation,
    };
    this.table(table).set(id, suite);
    return suite;
  }

  async supprimerGroupe(table: string, ids: readonly string[], utilisateur: string) {
    this.suppressions.push({ table, ids: [...ids], utilisateur });
    for (const id of ids) this.table(table).delete(id);
    return ids.length;
  }
}

export interface Montage<S extends SourceEnregistrements = SourceMemoire> {
  racine: HTMLElement;
  source: S;
  vues: string[];
  nonEnregistre: boolean[];
  changements: number;
  retour: () => boolean;
  demonter: () => void;
}

export async function monter<S extends SourceEnregistrements = SourceMemoire>(
  module: DefinitionModule,
  options: { role?: string; phone?: boolean; trainingMode?: boolean; source?: S; props?: Partial<PropsEspaceModule> } = {},
): Promise<Montage<S>> {
  const racine = document.createElement('div');
  document.body.appendChild(racine);
  const montage: Montage<S> = {
    racine,
    source: options.source ?? (new SourceMemoire() as unknown as S),
    vues: [],
    nonEnregistre: [],
    changements: 0,
    retour: () => false,
    demonter: () => {
      render(null, racine);
      racine.remove();
    },
  };
  await act(() => {
    render(
      <EspaceModule
        module={module}
        droits={droitsDuRole(options.role ?? 'proprietaire')}
        compte={{ id: 'compte-1', identifiant: 'patron' }}
        modeFormation={options.trainingMode ?? false}
        telephone={options.phone ?? false}
        onChangementVue={(v) => montage.vues.push(v)}
        onChangementNonEnregistre={(u) => montage.nonEnregistre.push(u)}
        onEnregistrementsModifies={() => montage.changements++}
        enregistrerGestionnaireRetour={(h) => {
          montage.retour = h ?? (() => false);
        }}
        source={montage.source}
        {...options.props}
      />,
      racine,
    );
  });
  await attendre();
  return montage;
}

/** Lets pending promises and renders settle. */
export async function attendre() {
  for (let i = 0; i < 3; i++) await act(async () => new Promise((r) => setTimeout(r, 0)));
}

export async function saisir(el: Element | null, valeur: string) {
  if (!el) throw new Error('champ introuvable');
  await act(() => {
    (el as HTMLInputElement).value = valeur;
    el.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

/** Types character by character, as a keyboard would. */
export async function taper(el: Element | null, texte: string, quitter = true) {
  if (!el) throw new Error('champ introuvable');
  const input = el as HTMLInputElement;
  await act(() => input.focus());
  for (const c of texte) {
    await act(() => {
      input.value = input.value + c;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
  }
  if (quitter) await act(() => input.blur());
}

export async function choisir(el: Element | null, valeur: string) {
  if (!el) throw new Error('liste introuvable');
  await act(() => {
    (el as HTMLSelectElement).value = valeur;
    el.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

export async function cliquer(el: Element | null) {
  if (!el) throw new Error('élément introuvable');
  await act(() => {
    (el as HTMLElement).click();
  });
  await attendre();
}

export function bouton(racine: ParentNode, nom: string | RegExp): HTMLButtonElement | null {
  const tous = [...racine.querySelectorAll('button')];
  return (
    tous.find((b) => {
      const n = (b.getAttribute('aria-label') ?? b.textContent ?? '').trim();
      return typeof nom === 'string' ? n === nom : nom.test(n);
    }) ?? null
  );
}

export function parLibelle(racine: ParentNode, debut: string): HTMLInputElement | null {
  const label = [...racine.querySelectorAll('label')].find((l) => (l.textContent ?? '').startsWith(debut));
  const id = label?.getAttribute('for');
  return id ? (racine.querySelector(`[id="${id}"]`) as HTMLInputElement | null) : null;
}

export function premieresCellules(racine: ParentNode): string[] {
  return [...racine.querySelectorAll('tbody tr[data-ligne]')].map((tr) => (tr.children[1]?.textContent ?? '').trim());
}

/** Waits (letting renders and store requests run) until `condition` holds; fails after `delaiMs`. */
export async function jusqua(condition: () => boolean, delaiMs = 5000) {
  const fin = Date.now() + delaiMs;
  while (!condition()) {
    if (Date.now() > fin) throw new Error('condition jamais remplie');
    await act(async () => new Promise((r) => setTimeout(r, 10)));
  }
}
