// Pieces the full table and the phone table share: the selection check boxes, the sort state of a
// heading, the spacer rows around the drawn window of rows and the example mark of a first cell.

import type { DefinitionModule } from '../catalogue';
import type { SensTri } from './triListe';
import { toutEstSelectionne, type Selection } from './selection';
import { BadgeExemple } from './BadgeStatut';
import type { ValeursChamps } from '../catalogue';

/** What both tables are given. */
export interface PropsTableCommune {
  module: DefinitionModule;
  enregistrements: readonly ValeursChamps[];
  devise: string;
  tri: { colonne: string; sens: SensTri };
  selection: Selection;
  onTrier: (colonne: string) => void;
  onBasculer: (id: string) => void;
  onBasculerTout: () => void;
  onOuvrir: (e: ValeursChamps) => void;
}

/** The heading cell "Tout sélectionner". */
export function CaseToutSelectionner(p: { selection: Selection; enregistrements: readonly ValeursChamps[]; onBasculerTout: () => void }) {
  return (
    <th class="velkor-col-choix">
      <input
        type="checkbox"
        aria-label="Tout sélectionner"
        checked={toutEstSelectionne(p.selection, p.enregistrements)}
        onChange={p.onBasculerTout}
      />
    </th>
  );
}

/** A row's check box, named by the row's first cell (or its `id`). */
export function CaseSelection(p: { id: string; premiere: string; selection: Selection; onBasculer: (id: string) => void }) {
  return (
    <td class="velkor-col-choix">
      <input
        type="checkbox"
        aria-label={'Sélectionner ' + (p.premiere || p.id)}
        checked={p.selection.has(p.id)}
        onChange={() => p.onBasculer(p.id)}
      />
    </td>
  );
}

/** `aria-sort` of a column heading. */
export function triAria(tri: { colonne: string; sens: SensTri }, cle: string): 'ascending' | 'descending' | undefined {
  if (tri.colonne !== cle) return undefined;
  return tri.sens === 'asc' ? 'ascending' : 'descending';
}

/** The space taken by rows that are not drawn (none when `hauteur` is 0). */
export function LigneEspace(p: { hauteur: number; colonnes: number }) {
  if (p.hauteur <= 0) return null;
  return (
    <tr aria-hidden="true" style={{ height: `${p.hauteur}px` }}>
      <td colSpan={p.colonnes} />
    </tr>
  );
}

/** The example mark in front of a record's first cell. */
export function MarqueExemple(p: { enregistrement: ValeursChamps; court: boolean }) {
  if (p.enregistrement.est_exemple !== true) return null;
  return (
    <>
      <BadgeExemple court={p.court} />{' '}
    </>
  );
}
