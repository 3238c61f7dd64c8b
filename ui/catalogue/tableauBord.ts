// The home screen's activity panels, declared as data: which module feeds each panel and through
// which of its fields. The screen reads only this list and the module definitions; changing a
// field key here (or in a module) is a change of data, never of the panels' code.

/** Money in and out per month, read from a date field and two amount fields. */
export interface PanneauFluxMensuel {
  genre: 'flux_mensuel';
  module: string;
  champDate: string;
  champEntree: string;
  champSortie: string;
}

/** Records counted per option of the module's status field, with the total of one amount indicator. */
export interface PanneauStatuts {
  genre: 'statuts';
  module: string;
  /** `libelle` of the module indicator whose value is shown as the panel's total. */
  indicateurTotal: string;
}

/** Records whose quantity is at or below their own alert threshold. */
export interface PanneauAlertesSeuil {
  genre: 'alertes_seuil';
  module: string;
  champQuantite: string;
  champSeuil: string;
}

export type PanneauTableauBord = PanneauFluxMensuel | PanneauStatuts | PanneauAlertesSeuil;

/** The panels in screen order: the cash book, the orders, the stock. */
export const PANNEAUX_TABLEAU_BORD: readonly PanneauTableauBord[] = Object.freeze([
  Object.freeze({
    genre: 'flux_mensuel',
    module: 'module5',
    champDate: 'date_operation',
    champEntree: 'montant_entree',
    champSortie: 'montant_sortie',
  } as const),
  Object.freeze({ genre: 'statuts', module: 'module1', indicateurTotal: 'Solde à percevoir' } as const),
  Object.freeze({ genre: 'alertes_seuil', module: 'module3', champQuantite: 'stock_actuel', champSeuil: 'seuil_alerte' } as const),
]);
