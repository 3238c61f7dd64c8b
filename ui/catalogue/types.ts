// Shapes of the declarative catalogue. Everything here is plain data: formulas and
// indicators are expression trees read by generic code, so a module never has code of its own.

export type TypeChamp = 'texte' | 'date' | 'select' | 'statut' | 'entier' | 'montant' | 'calcule' | 'textarea';

/**
 * A record's values, keyed by `cle`: what a form holds, a list shows, a document prints and the
 * LAN carries (the store's envelope fields included when the record has been saved).
 */
export type ValeursChamps = { [cle: string]: unknown };

/** Arithmetic over the numeric values of a record's fields. */
export type Formule =
  | { champ: string }
  | { nombre: number }
  | { produit: Formule[] }
  | { difference: [Formule, Formule] }
  | { somme: Formule[] }
  | { auMoinsZero: Formule };

/** A test on one record, used to select the records an indicator counts or adds up. */
export type Condition =
  { champ: string; egal: string } | { champ: string; different: string } | { auPlus: [Formule, Formule] } | { ou: Condition[] };

/** How an indicator turns a list of records into one number. */
export type FormuleIndicateur =
  | { nombre: 'enregistrements'; filtre?: Condition }
  | { somme: Formule; filtre?: Condition }
  | { moyenneArrondie: Formule; filtre?: Condition };

/** Default-value rules evaluated on the device's local clock. */
export type RegleAuto = { numerotation: string } | { aujourdhui: true };

export interface DefinitionChamp {
  cle: string;
  libelle: string;
  type: TypeChamp;
  obligatoire?: boolean;
  court?: boolean;
  options?: readonly string[];
  auto?: RegleAuto;
  calcule?: Formule;
}

export interface DefinitionIndicateur {
  libelle: string;
  estMontant: boolean;
  formule: FormuleIndicateur;
}

export interface DefinitionDocument {
  id: string;
  nom: string;
  format: 'A4';
  signable: boolean;
}

export interface TriParDefaut {
  colonne: string;
  sens: 'asc' | 'desc';
}

export interface DefinitionModule {
  id: string;
  nom: string;
  nomCourt: string;
  icone: string;
  table: string;
  objetCentral: string;
  champs: readonly DefinitionChamp[];
  colonnes: readonly string[];
  triDefaut: TriParDefaut;
  indicateurs: readonly DefinitionIndicateur[];
  documents: readonly DefinitionDocument[];
  exemples: readonly ValeursChamps[];
}

export interface IdentiteApplication {
  nom: string;
  finalite: string;
  identifiantPaquet: string;
  version: string;
}
