// CSV import: every data line of a file becomes a new record, saved one at a time through the
// workspace's record save (so the training space and collaborator mode take the same path).
import type { DefinitionModule } from '../../catalogue';
import { RefusSource, type SourceEnregistrements } from '../sourceEnregistrements';
import { champsDesColonnes } from './entetes';
import { enregistrementImporte } from './conversion';
import { lireCsv } from './lecture';

export const MESSAGE_IMPORT_REFUSE = 'Rôle Lecteur : import CSV refusé.';
export const MESSAGE_AUCUNE_DONNEE = 'Le fichier CSV ne contient aucune donnée à importer.';
export const MESSAGE_CSV_ILLISIBLE = "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.";

export const messageImportTermine = (n: number) => `${n} ligne(s) importée(s) depuis le fichier CSV.`;
/** Added to the failure message once lines were being saved: what stays saved. */
export const messageImportInterrompu = (n: number) => `${MESSAGE_CSV_ILLISIBLE} ${n} ligne(s) importée(s) avant l'erreur.`;

export interface DemandeImport {
  module: DefinitionModule;
  source: SourceEnregistrements;
  utilisateur: string;
  formation: boolean;
  peutEcrire: boolean;
  /** The file's text; called only once the account may write. */
  lire(): Promise<string>;
  /** After each data line: lines done, lines in the file. */
  surProgression?(faites: number, total: number): void;
  /** Lets the page draw and answer between two lines. */
  ceder?(): Promise<void>;
  maintenant?(): Date;
}

export interface ResultatImport {
  message: string;
  /** Records saved (refused lines are not counted). */
  importees: number;
}

/** Strict UTF-8: a file in another encoding is refused rather than stored with broken letters. */
export function decoderCsv(octets: ArrayBuffer | Uint8Array): string {
  // The byte order mark is kept here: the reader drops exactly one.
  return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(octets);
}

let canal: MessageChannel | null = null;
const enAttente: (() => void)[] = [];

/** Resolves in a task of its own (not a timer, which browsers slow down when chained). */
export function cederLaMain(): Promise<void> {
  if (typeof MessageChannel === 'undefined') return new Promise((ok) => setTimeout(ok, 0));
  if (!canal) {
    canal = new MessageChannel();
    canal.port1.onmessage = () => enAttente.shift()?.();
    (canal.port1 as unknown as { unref?: () => void }).unref?.();
  }
  const c = canal;
  return new Promise((ok) => {
    enAttente.push(ok);
    c.port2.postMessage(null);
  });
}

export async function importerCsv(d: DemandeImport): Promise<ResultatImport> {
  if (!d.peutEcrire) return { message: MESSAGE_IMPORT_REFUSE, importees: 0 };
  let lignes: string[][];
  try {
    lignes = lireCsv(await d.lire());
  } catch {
    return { message: MESSAGE_CSV_ILLISIBLE, importees: 0 };
  }
  if (lignes.length < 2) return { message: MESSAGE_AUCUNE_DONNEE, importees: 0 };

  const colonnes = champsDesColonnes(d.module, lignes[0]);
  const total = lignes.length - 1;
  const ceder = d.ceder ?? cederLaMain;
  let importees = 0;
  try {
    for (let i = 1; i <= total; i++) {
      const enregistrement = enregistrementImporte(d.module, colonnes, lignes[i], d.maintenant?.() ?? new Date());
      try {
        await d.source.enregistrer(d.module.table, enregistrement, d.utilisateur, d.formation);
        importees++;
      } catch (erreur) {
        // A line refused for itself is only missing from the count; anything else stops the import.
        if (!(erreur instanceof RefusSource)) throw erreur;
      }
      d.surProgression?.(i, total);
      if (i < total) await ceder();
    }
  } catch {
    return { message: messageImportInterrompu(importees), importees };
  }
  return { message: messageImportTermine(importees), importees };
}
