// Public face of the CSV exchange: plain functions, no Preact, so they run in Node as in the page.
export { BOM, SEPARATEUR, TYPE_MEDIA_CSV, FICHIERS_ACCEPTES, neutraliserFormule, retirerMarqueTexte } from './dialecte';
export { ecrireCsv, champCsv, texteValeur, nomFichierCsv } from './ecriture';
export { lireCsv, separateurDe } from './lecture';
export { champsDesColonnes } from './entetes';
export { nombreCsv, enregistrementImporte } from './conversion';
export {
  importerCsv,
  decoderCsv,
  cederLaMain,
  messageImportTermine,
  messageImportInterrompu,
  MESSAGE_IMPORT_REFUSE,
  MESSAGE_AUCUNE_DONNEE,
  MESSAGE_CSV_ILLISIBLE,
  type DemandeImport,
  type ResultatImport,
} from './importation';
export { exporterCsv, type ResultatExport } from './exportation';
export { SuiviImport, type Progression } from './suiviImport';
