// Public face of the CSV exchange: plain functions, no Preact, so they run in Node as in the page.
export { BOM, SEPARATEUR, TYPE_MEDIA_CSV, FICHIERS_ACCEPTES, neutraliserFormule, retirerMarqueTexte } from './dialecte';
export { ecrireCsv, champCsv, texteValeur, nomFichierCsv } from './ecriture';
export { lireCsv, lireLignesCsv, separateurDe, type LigneCsv } from './lecture';
export { champsDesColonnes, champIdentifiant, colonnesAttendues, analyserEntete, type AnalyseEntete } from './entetes';
export { enregistrementImporte, type LigneConvertie } from './conversion';
export { lireCellule, nombreDeCellule, dateFrancaiseDe, type LectureCellule } from './cellules';
export {
  importerCsv,
  decoderCsv,
  cederLaMain,
  messageImportTermine,
  messageImportInterrompu,
  MESSAGE_IMPORT_REFUSE,
  MESSAGE_AUCUNE_DONNEE,
  MESSAGE_CSV_ILLISIBLE,
  MESSAGE_IMPORT_ANNULE,
  TAILLE_LOT,
  detailsRefus,
  type LigneRefusee,
  type QuestionImport,
  type DemandeImport,
  type ResultatImport,
} from './importation';
export { exporterCsv, type ResultatExport } from './exportation';
export { SuiviImport, SUIVI_IMPORT_CSV, type Progression, type ImportEnCours, type AvisImport } from './suiviImport';
