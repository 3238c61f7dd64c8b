// Shapes of the declarative catalogue. Everything here is plain data: formulas and
// indicators are expression trees read by generic code, so a module never has code of its own.

export type FieldType = 'texte' | 'date' | 'select' | 'statut' | 'entier' | 'montant' | 'calcule' | 'textarea';

/** A stored business record: field values keyed by `cle` (plus the store's envelope). */
export type FieldValues = { [cle: string]: unknown };

/** Arithmetic over the numeric values of a record's fields. */
export type Formula =
  | { champ: string }
  | { nombre: number }
  | { produit: Formula[] }
  | { difference: [Formula, Formula] }
  | { somme: Formula[] }
  | { auMoinsZero: Formula };

/** A test on one record, used to select the records an indicator counts or adds up. */
export type Condition =
  | { champ: string; egal: string }
  | { champ: string; different: string }
  | { auPlus: [Formula, Formula] }
  | { ou: Condition[] };

/** How an indicator turns a list of records into one number. */
export type IndicatorFormula =
  | { nombre: 'enregistrements'; filtre?: Condition }
  | { somme: Formula; filtre?: Condition }
  | { moyenneArrondie: Formula; filtre?: Condition };

/** Default-value rules evaluated on the device's local clock. */
export type AutoRule = { numerotation: string } | { aujourdhui: true };

export interface FieldDefinition {
  cle: string;
  libelle: string;
  type: FieldType;
  obligatoire?: boolean;
  court?: boolean;
  options?: readonly string[];
  auto?: AutoRule;
  calcule?: Formula;
}

export interface IndicatorDefinition {
  libelle: string;
  estMontant: boolean;
  formule: IndicatorFormula;
}

export interface DocumentDefinition {
  id: string;
  nom: string;
  format: 'A4';
  signable: boolean;
}

export interface DefaultSort {
  colonne: string;
  sens: 'asc' | 'desc';
}

export interface ModuleDefinition {
  id: string;
  nom: string;
  nomCourt: string;
  icone: string;
  table: string;
  objetCentral: string;
  champs: readonly FieldDefinition[];
  colonnes: readonly string[];
  triDefaut: DefaultSort;
  indicateurs: readonly IndicatorDefinition[];
  documents: readonly DocumentDefinition[];
  exemples: readonly FieldValues[];
}

export interface ApplicationIdentity {
  nom: string;
  finalite: string;
  identifiantPaquet: string;
  version: string;
}
