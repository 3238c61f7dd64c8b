// The host's command names, each written once: every call through the bridge names its command
// from this table, so a renamed or new command is one line here and in the host's dispatcher.

export const COMMANDES_HOTE = {
  enregistrerFichierLocal: 'enregistrer_fichier_local',
  ouvrirUrlExterne: 'ouvrir_url_externe',
  /** What became of the window's print requests since it opened. */
  etatImpression: 'etat_impression',
  /**
   * The paper orientation of the next prints. The desktop window's print lays the page on the
   * system's page setup, which the page's own `@page` size does not change.
   */
  preparerImpression: 'preparer_impression',
  signalerPremierAffichage: 'signaler_premier_affichage',
  rapportAutoVerification: 'rapport_auto_verification',
  demarrerServeurWifi: 'demarrer_serveur_wifi',
  arreterServeurWifi: 'arreter_serveur_wifi',
  etatServeurWifi: 'etat_serveur_wifi',
  majSnapshotWifi: 'maj_snapshot_wifi',
  pousserChangementsWifi: 'pousser_changements_wifi',
  tirerMutationsWifi: 'tirer_mutations_wifi',
  accuserMutationsWifi: 'accuser_mutations_wifi',
  revoquerSessionWifi: 'revoquer_session_wifi',
  desactiverCompteWifi: 'desactiver_compte_wifi',
} as const;

export type CommandeHote = (typeof COMMANDES_HOTE)[keyof typeof COMMANDES_HOTE];
