// The door between the collaborator client and the shell's conflict queue: version conflicts met
// on the main device go there as "wifi" items, and the dialog settles them through the resolver
// the client registers. Tests hand the client their own door.

import {
  ajouterConflits,
  definirReporteurWifi,
  definirResolveurWifi,
  lireConflits,
  retirerConflit,
  type ElementConflit,
  type ReporteurWifi,
  type ResolveurWifi,
} from '../../sync/conflits';

export interface FileConflits {
  ajouter(elements: ElementConflit[]): void;
  /** The items waiting in the dialog now. */
  lire(): readonly ElementConflit[];
  /** Takes an item out of the dialog without deciding it (its session ended). */
  retirer(element: ElementConflit): void;
  definirResolveur(resolveur: ResolveurWifi | null): void;
  /** Who takes back the items a person postponed ("Reporter"). */
  definirReporteur(reporteur: ReporteurWifi | null): void;
}

export const FILE_CONFLITS_DU_SHELL: FileConflits = {
  ajouter: ajouterConflits,
  lire: lireConflits,
  retirer: retirerConflit,
  definirResolveur: definirResolveurWifi,
  definirReporteur: definirReporteurWifi,
};
