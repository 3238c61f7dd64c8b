// Public face of the record store and the audit journal.
export {
  ErreurMagasin,
  STORE_COMPTES,
  STORE_FORMATION,
  STORE_JOURNAL,
  STORE_META,
  STORE_PARAMETRES,
  dans_transaction,
  type Base,
  type TransactionEcriture,
} from './base';
export { NOM_BASE, VERSION_BASE, STORES, nom_base, index_module, ouvrir_base, type OptionsOuverture, type DefinitionStore } from './schema';
export { TABLES_MODULES, est_table_module, exiger_table_module } from './tables';
export {
  lire_enregistrements,
  lire_enregistrement,
  enregistrer,
  supprimer_groupe,
  ecrire_direct,
  est_objet,
  type Enregistrement,
  type Enveloppe,
  type Saisie,
} from './enregistrements';
export {
  CLE_TOMBSTONES,
  MAX_TOMBSTONES,
  cle_tombstone,
  fusionner_liste_tombstones,
  lire_tombstones,
  fusionner_tombstones,
  appliquer_tombstones_distants,
  type Tombstone,
} from './tombstones';
export { compter_hors_formation } from './comptage';
export { id_exemple, generer_exemples, effacer_exemples } from './exemples';
export { CLE_STRUCTURE, restaurer_tables_modules, type ResultatRestauration } from './restauration';
export {
  HASH_ORIGINE,
  ENTREES_RECENTES,
  contenu_chaine,
  journaliser,
  journaliser_dans,
  lire_journal,
  ordre_chaine,
  lire_journal_recent,
  verifier_chaine,
  verifier_journal,
  type EntreeJournal,
  type ResultatVerification,
} from './journal';
export { empreinte_sha256 } from './empreinte';
export { nouvel_uuid, maintenant_iso } from './identifiants';
export { ecouterEcritures, type ChangementTable, type EcouteurEcritures, type OperationEcriture } from './avis_ecritures';
export { CopieEnregistrements, type EcouteurCopie } from './copie_enregistrements';
