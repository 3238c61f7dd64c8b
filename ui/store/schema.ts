// The application database: its name, version, stores and indexes, and how it is opened.
import { wrap } from 'idb';
import { observerEcritures } from './avisEcritures';
import { APPLICATION, MODULES, type DefinitionModule } from '../catalogue';
import { ErreurMagasin, STORE_COMPTES, STORE_FORMATION, STORE_JOURNAL, STORE_META, STORE_PARAMETRES, type Base } from './base';

/** Schema version 1, which IndexedDB keeps as 10. */
export const VERSION_BASE = 10;
/** Indexes every module store has before its list columns. */
const INDEX_ENVELOPPE = ['cree_le', 'est_exemple', 'est_formation'] as const;
/** How many list columns of a module are indexed. */
const COLONNES_INDEXEES = 4;

export interface DefinitionStore {
  nom: string;
  cle: string;
  index: readonly string[];
}

/** "velkor_" + the package identifier with every character outside a–z, A–Z, 0–9 replaced by "_". */
export function nomBase(identifiantPaquet: string): string {
  return 'velkor_' + identifiantPaquet.replace(/[^a-zA-Z0-9]/g, '_');
}

export const NOM_BASE = nomBase(APPLICATION.identifiantPaquet);

/** Indexes of a module store: the envelope's, then its first list columns not already listed. */
export function indexModule(module: DefinitionModule): string[] {
  const index: string[] = [...INDEX_ENVELOPPE];
  for (const colonne of module.colonnes.slice(0, COLONNES_INDEXEES)) {
    if (!index.includes(colonne)) index.push(colonne);
  }
  return index;
}

/** Every store of the database, fixed ones first, then one per module in catalogue order. */
export const STORES: readonly DefinitionStore[] = [
  { nom: STORE_COMPTES, cle: 'id', index: ['identifiant', 'role', 'actif'] },
  { nom: STORE_PARAMETRES, cle: 'cle', index: [] },
  { nom: STORE_JOURNAL, cle: 'id', index: ['horodatage', 'action', 'cible'] },
  { nom: STORE_META, cle: 'cle', index: [] },
  { nom: STORE_FORMATION, cle: 'id', index: ['apprenant_id', 'module_id', 'etat'] },
  ...MODULES.map((m) => ({ nom: m.table, cle: 'id', index: indexModule(m) })),
];

/** Creates whatever store or index is missing, so any older database is brought up to date. */
function completerSchema(db: IDBDatabase, tx: IDBTransaction): void {
  for (const def of STORES) {
    const store = db.objectStoreNames.contains(def.nom) ? tx.objectStore(def.nom) : db.createObjectStore(def.nom, { keyPath: def.cle });
    for (const nom of def.index) {
      if (!store.indexNames.contains(nom)) store.createIndex(nom, nom, { unique: false });
    }
  }
}

export interface OptionsOuverture {
  /** The IndexedDB implementation; the page's own by default (tests give another). */
  fabrique?: IDBFactory;
  /** Database name; the application's by default. */
  nom?: string;
}

/** Opens (creating or upgrading it when needed) the application database. */
export async function ouvrirBase(options: OptionsOuverture = {}): Promise<Base> {
  const fabrique = options.fabrique ?? globalThis.indexedDB;
  if (!fabrique) throw new ErreurMagasin('Stockage local indisponible : ce navigateur ne permet pas IndexedDB.');
  try {
    const requete = fabrique.open(options.nom ?? NOM_BASE, VERSION_BASE);
    requete.onupgradeneeded = () => completerSchema(requete.result, requete.transaction!);
    return observerEcritures((await wrap(requete)) as Base);
  } catch (erreur) {
    const detail = erreur instanceof Error ? erreur.message : String(erreur);
    throw new ErreurMagasin(`Ouverture de la base locale impossible : ${detail}`, { cause: erreur });
  }
}
