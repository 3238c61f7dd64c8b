// Selection of records for bulk actions. It holds ids, so it survives changes of the search text and
import type { ValeursChamps } from '../catalogue';
// of the filter: hidden records stay selected.

export type Selection = ReadonlySet<string>;

function idDe(e: ValeursChamps): string {
  return String(e.id ?? '');
}

export function basculerSelection(selection: Selection, id: string): Set<string> {
  const suite = new Set(selection);
  if (suite.has(id)) suite.delete(id);
  else suite.add(id);
  return suite;
}

/** "Tout sélectionner" is checked when every shown record is selected and at least one is shown. */
export function toutEstSelectionne(selection: Selection, affiches: readonly ValeursChamps[]): boolean {
  return affiches.length > 0 && affiches.every((e) => selection.has(idDe(e)));
}

/** Toggling "Tout sélectionner": selects every shown record, or clears the whole selection. */
export function basculerToutSelectionner(selection: Selection, affiches: readonly ValeursChamps[]): Set<string> {
  if (toutEstSelectionne(selection, affiches)) return new Set();
  return new Set(affiches.map(idDe));
}

/** The selected records that the list shows, in the list's order (for the selection's PDF). */
export function selectionAffichee<T extends ValeursChamps>(selection: Selection, affiches: readonly T[]): T[] {
  return affiches.filter((e) => selection.has(idDe(e)));
}

export function retirerDeSelection(selection: Selection, ids: readonly string[]): Set<string> {
  const suite = new Set(selection);
  for (const id of ids) suite.delete(id);
  return suite;
}
