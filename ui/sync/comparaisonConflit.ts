// What the conflict dialog shows of one item: its title, its module and the field-by-field table.
import { champParCle, moduleParTable } from '../catalogue';
import type { Enregistrement } from '../store';
import type { ElementConflit } from './conflits';

/** Envelope fields every write changes or that say nothing to a person: not compared. */
export const CHAMPS_IGNORES: ReadonlySet<string> = new Set([
  'id', 'op_uuid', 'cree_le', 'modifie_le', 'version_enregistrement', 'est_exemple', 'est_formation',
]);

export interface LigneComparaison {
  cle: string;
  libelle: string;
  local: string;
  distant: string;
  differe: boolean;
}

export function titreConflit(restants: number): string {
  return `Conflit de synchronisation (${restants} restant${restants > 1 ? 's' : ''})`;
}

/** The module's name, or the table name when the table is unknown. */
export function nomModuleDe(table: string): string {
  return moduleParTable(table)?.nom ?? table;
}

export function libelleSource(source: ElementConflit['source']): string {
  return source === 'wifi' ? 'Conflit Wi-Fi (HTTP 409)' : 'Conflit paquet local (.json)';
}

/** A side's version as shown in the column heading; 1 when missing. */
export function versionAffichee(e: Enregistrement): string {
  const v = (e as Record<string, unknown>)?.version_enregistrement;
  return v === undefined || v === null ? '1' : String(v);
}

/** A value as plain text: numbers unformatted, booleans true/false, "—" when absent or null. */
export function texteValeur(valeur: unknown): string {
  if (valeur === undefined || valeur === null) return '—';
  if (typeof valeur === 'object') return JSON.stringify(valeur);
  return String(valeur);
}

/** One row per field: the local keys in their order, then the remote ones not listed yet. */
export function lignesComparaison(element: ElementConflit): LigneComparaison[] {
  const local = (element.local ?? {}) as Record<string, unknown>;
  const distant = (element.distant ?? {}) as Record<string, unknown>;
  const module = moduleParTable(element.table);
  const cles = [...new Set([...Object.keys(local), ...Object.keys(distant)])].filter((c) => !CHAMPS_IGNORES.has(c));
  return cles.map((cle) => {
    const l = texteValeur(local[cle]);
    const d = texteValeur(distant[cle]);
    return { cle, libelle: (module && champParCle(module, cle)?.libelle) || cle, local: l, distant: d, differe: l !== d };
  });
}
