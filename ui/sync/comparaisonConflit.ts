// What the conflict dialog shows of one item: its title, its module and the field-by-field table.
import { champParCle, moduleParTable } from '../catalogue';
import type { Enregistrement } from '../store';
import type { ElementConflit } from './conflits';

/** Envelope fields every write changes or that say nothing to a person: not compared. */
export const CHAMPS_IGNORES: ReadonlySet<string> = new Set([
  'id',
  'op_uuid',
  'cree_le',
  'modifie_le',
  'version_enregistrement',
  'est_exemple',
  'est_formation',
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

/**
 * The record as people name it: the value of its module's identifying field (the first one of the
 * catalogue, e.g. "FER-ZQV-001"), from either side; the id when neither has one.
 */
export function libelleFiche(element: Pick<ElementConflit, 'table' | 'id' | 'local' | 'distant'>): string {
  const cle = moduleParTable(element.table)?.champs[0]?.cle;
  for (const e of [element.local, element.distant] as Record<string, unknown>[]) {
    const v = cle ? e?.[cle] : undefined;
    if (v !== undefined && v !== null && String(v).trim() !== '') return String(v).trim();
  }
  return String(element.id);
}

/** The module's name, or the table name when the table is unknown. */
export function nomModuleDe(table: string): string {
  return moduleParTable(table)?.nom ?? table;
}

export function libelleSource(source: ElementConflit['source']): string {
  if (source === 'wifi') return 'Conflit Wi-Fi (HTTP 409)';
  if (source === 'saisie') return 'Fiche modifiée pendant la saisie';
  if (source === 'collaborateur') return "Modification d'un collaborateur (Wi-Fi)";
  return 'Conflit paquet local (.json)';
}

/** A field's label from the module catalogue, or its key when the module has no such field. */
export function libelleChamp(table: string, cle: string): string {
  const module = moduleParTable(table);
  return (module && champParCle(module, cle)?.libelle) || cle;
}

export interface EnTeteCote {
  /** Who holds this version. */
  nom: string;
  /** Its version as it is: "v3", or "non enregistrée, depuis v2" for a change not stored yet. */
  version: string;
}

export interface EnTetesConflit {
  local: EnTeteCote;
  distant: EnTeteCote;
  /** "v2" when a common base is known. */
  base: string | null;
}

/** The other side by its name: the package's device, the main device for a phone, the stored record for a form. */
function nomAutreCote(element: ElementConflit): string {
  if (element.origine) return element.origine;
  if (element.source === 'wifi') return 'Appareil maître';
  if (element.source === 'saisie') return 'Version enregistrée entre-temps';
  return 'Autre appareil';
}

function versionStockee(e: Enregistrement | null | undefined): number | null {
  const v = Number((e as Record<string, unknown> | undefined)?.version_enregistrement);
  return Number.isFinite(v) && v >= 1 ? v : null;
}

/**
 * The column headings, with versions as they are: a stored record shows its own number; a change
 * not stored anywhere yet (a phone's pending change, an open form) shows the version it started from.
 */
export function enTetesConflit(element: ElementConflit): EnTetesConflit {
  const vBase = versionStockee(element.base);
  const nonStockee = element.source === 'wifi' || element.source === 'saisie';
  const depuis = vBase ?? (element.source === 'saisie' ? versionStockee(element.local) : null);
  const versionLocale = nonStockee && depuis !== null ? `non enregistrée, depuis v${depuis}` : `v${versionAffichee(element.local)}`;
  return {
    local: { nom: element.source === 'saisie' ? 'Mon formulaire' : 'Ma version locale', version: versionLocale },
    distant: { nom: nomAutreCote(element), version: `v${versionAffichee(element.distant)}` },
    base: element.base ? `v${versionAffichee(element.base)}` : null,
  };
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
