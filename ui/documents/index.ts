// Public face of the documents room: settings, builders, renderings and output.
export {
  lireStructure,
  enregistrerStructure,
  MESSAGE_IDENTITE_ENREGISTREE,
  ACTION_MAJ_PARAMETRES,
  type ResultatIdentite,
} from './identiteMagasin';
export * from './visuels';
export * from './orientation';
export * from './formatTableau';
export * from './description';
export { construireFiche, construireListe, construireVierge, colonnesListe, type OptionsListe } from './construire';
export { estChampMontant, texteCellule, referenceEnregistrement } from './valeurs';
export { rendrePdfBase64 } from './pdf';
export { chargerEcrivainPdf } from './ecrivainPdf';
export { pageImpression, echapperHtml } from './renduImpression';
export * from './apercu';
export * from './nomsFichiers';
export { enregistrerFichier, encoderBase64, type ResultatEnregistrement } from './enregistrer';
export { imprimerDescription, imprimerPage, MESSAGE_IMPRESSION_ENVOYEE, MESSAGE_FENETRE_IMPRESSION } from './imprimer';
export * from './whatsapp';
export * from './actions';
export * from './zoomVisualiseur';
export * from './actionsParametres';
