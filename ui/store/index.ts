// Public face of the record store and the audit journal.
export {
  ErreurMagasin,
  STORE_COMPTES,
  STORE_FORMATION,
  STORE_JOURNAL,
  STORE_META,
  STORE_PARAMETRES,
  dansTransaction,
  type Base,
  type TransactionEcriture,
} from './base';
export { NOM_BASE, VERSION_BASE, STORES, nomBase, indexModule, ouvrirBase, type OptionsOuverture, type DefinitionStore } from './schema';
export { TABLES_MODULES, estTableModule, exigerTableModule } from './tables';
export {
  lireEnregistrements,
  lireEnregistrement,
  lireTables,
  enregistrer,
  supprimerGroupe,
  ecrireDirect,
  estObjet,
  ErreurConflitEnregistrement,
  type Enregistrement,
  type Enveloppe,
} from './enregistrements';
export { enregistrerLot } from './enregistrementsLot';
export {
  CLE_TOMBSTONES,
  MAX_TOMBSTONES,
  cleTombstone,
  fusionnerListeTombstones,
  lireTombstones,
  fusionnerTombstones,
  appliquerTombstonesDistants,
  type Tombstone,
} from './tombstones';
export { compterHorsFormation, compterFichesFormation } from './comptage';
export { lireProgressions, ecrireProgression } from './formation';
export { idExemple, genererExemples, effacerExemples } from './exemples';
export { CLE_STRUCTURE, restaurerTablesModules, type ResultatRestauration } from './restauration';
export {
  HASH_ORIGINE,
  ENTREES_RECENTES,
  contenuChaine,
  journaliser,
  journaliserDans,
  journaliserSuiteDans,
  lireJournal,
  ordreChaine,
  lireJournalRecent,
  verifierChaine,
  verifierJournal,
  type EntreeJournal,
  type EntreeAJournaliser,
  type ResultatVerification,
} from './journal';
export { empreinteSha256 } from './empreinte';
export {
  EMPREINTE_SUPPRIMEE,
  baseDe,
  cleBaseCommune,
  contenuCanonique,
  ecrireBaseDans,
  empreinteContenu,
  lireBaseDans,
  lireBasesDans,
  versionNumerique,
  type BaseCommune,
} from './basesCommunes';
export { nouvelUuid, maintenantIso } from './identifiants';
export { ecouterEcritures, type ChangementTable, type EcouteurEcritures, type OperationEcriture } from './avisEcritures';
export { CopieEnregistrements, type EcouteurCopie } from './copieEnregistrements';
