// What the backup dialog, the sync package buttons and the conflict dialog ask of the record store
// and the save routine, on the page's one connection. Kept narrow so screens' tests hand in fakes.
import { enregistrerFichier } from '../documents/enregistrer';
import { stockageAppareil } from '../platform/stockageLocal';
import type { Base } from '../store';
import { appareilEmetteur } from './appareil';
import type { ElementConflit } from './conflits';
import { encoderBase64 } from '../documents/enregistrer';
import { octetsUtf8 } from './octetsJson';
import { exporterSauvegarde, restaurerDepuisFichier } from './operationsSauvegarde';
import {
  construirePaquet,
  importerPaquet,
  messageExport,
  nomFichierPaquet,
  retenirEchange,
  serialiserPaquet,
  type ResultatImport,
} from './paquetSync';
import { resoudreConflitAvecMessage, type DecisionConflit } from './resolution';
import { TYPE_JSON, type ResultatRestaurationSauvegarde } from './sauvegarde';

export interface ResultatAction {
  succes: boolean;
  message: string;
}

export interface ServicesSauvegarde {
  /** Rejects when the backup cannot be built or encrypted; a failed save resolves with `succes` false. */
  exporterSauvegarde(structure: Record<string, unknown>, phrase: string): Promise<ResultatAction>;
  /** Restores a backup file's bytes; rejects on any failure, having written nothing. */
  restaurerSauvegarde(fichier: Uint8Array, phrase: string, utilisateur: string): Promise<ResultatRestaurationSauvegarde>;
}

export interface ServicesPaquets {
  exporterPaquet(): Promise<ResultatAction>;
  /** Rejects on any failure, having written nothing. */
  importerPaquet(texte: string, utilisateur: string): Promise<ResultatImport>;
}

export interface ServicesConflits {
  /** Settles one item on this device; answers the message to show. */
  resoudreConflit(element: ElementConflit, decision: DecisionConflit, utilisateur: string): Promise<string>;
}

export type ServicesSync = ServicesSauvegarde & ServicesPaquets & ServicesConflits;

export function servicesSyncMagasin(base: () => Promise<Base>): ServicesSync {
  return {
    async exporterSauvegarde(structure, phrase) {
      return exporterSauvegarde(await base(), structure, phrase);
    },
    async restaurerSauvegarde(fichier, phrase, utilisateur) {
      return restaurerDepuisFichier(await base(), fichier, phrase, utilisateur);
    },
    async exporterPaquet() {
      const maintenant = new Date();
      const paquet = await construirePaquet(await base(), appareilEmetteur(stockageAppareil()), maintenant);
      const contenu = encoderBase64(octetsUtf8(serialiserPaquet(paquet)));
      const r = await enregistrerFichier(nomFichierPaquet(maintenant.getTime()), TYPE_JSON, contenu);
      // What left this device is the new common base of its records; a file not saved left nothing.
      if (r.succes) await retenirEchange(await base(), paquet);
      return { succes: r.succes, message: r.succes ? messageExport(paquet.tombstones.length, r.message) : r.message };
    },
    async importerPaquet(texte, utilisateur) {
      return importerPaquet(await base(), texte, utilisateur, appareilEmetteur(stockageAppareil()));
    },
    async resoudreConflit(element, decision, utilisateur) {
      const issue = await resoudreConflitAvecMessage(await base(), element, decision, utilisateur, appareilEmetteur(stockageAppareil()));
      return issue.message;
    },
  };
}
