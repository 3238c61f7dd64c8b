// CSV import: the file is read and checked whole before anything is written — a header that does
// not fit the module is refused, ignored columns are shown and must be accepted, each line that
// cannot be read is refused with its number and reason — then the readable lines are saved in
// batches through the workspace's record source (so the training space and collaborator mode take
// the same path).
import { DEVISE_PAR_DEFAUT, type DefinitionModule } from '../../catalogue';
import { RefusSource, type SourceEnregistrements } from '../../store/sourceEnregistrements';
import { analyserEntete } from './entetes';
import { enregistrementImporte } from './conversion';
import { lireLignesCsv, type LigneCsv } from './lecture';
import type { ValeursChamps } from '../../catalogue';

export const MESSAGE_IMPORT_REFUSE = 'Rôle Lecteur : import CSV refusé.';
export const MESSAGE_AUCUNE_DONNEE = 'Le fichier CSV ne contient aucune donnée à importer.';
export const MESSAGE_CSV_ILLISIBLE = "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.";
export const MESSAGE_IMPORT_ANNULE = 'Import CSV annulé : aucune ligne importée.';
/** Lines saved per transaction: large enough that a 10 000-line file is a few dozen transactions. */
export const TAILLE_LOT = 500;
/** Refused lines listed one by one under the final message; the rest are only counted. */
export const REFUS_DETAILLES_MAX = 50;

/** "n ligne(s) importée(s) …", with the refused lines counted when there are some. */
export const messageImportTermine = (n: number, refusees = 0) =>
  refusees === 0
    ? `${n} ligne(s) importée(s) depuis le fichier CSV.`
    : `${n} ligne(s) importée(s) depuis le fichier CSV, ${refusees} ligne(s) refusée(s).`;
/** Added to the failure message once lines were being saved: what stays saved. */
export const messageImportInterrompu = (n: number) => `${MESSAGE_CSV_ILLISIBLE} ${n} ligne(s) importée(s) avant l'erreur.`;

/** A line of the file that was not imported, with the number of its line in the file. */
export interface LigneRefusee {
  numero: number;
  raison: string;
}

/** What the user is asked before an import that would leave columns aside. */
export interface QuestionImport {
  /** Column titles as the file writes them. */
  ignorees: string[];
  /** Lines that would be imported, and lines already refused. */
  aImporter: number;
  refusees: number;
}

export interface DemandeImport {
  module: DefinitionModule;
  source: SourceEnregistrements;
  utilisateur: string;
  formation: boolean;
  peutEcrire: boolean;
  /** The file's text; called only once the account may write. */
  lire(): Promise<string>;
  /** Currency label of the organisation, understood after amounts besides "FCFA" and "F CFA". */
  devise?: string;
  /** Asked when some columns match no field; answering false stops before anything is written. */
  confirmerColonnesIgnorees?(question: QuestionImport): Promise<boolean>;
  /** After each batch: lines done, lines to save. */
  surProgression?(faites: number, total: number): void;
  /** Lets the page draw and answer between two batches. */
  ceder?(): Promise<void>;
  maintenant?(): Date;
  tailleLot?: number;
}

export interface ResultatImport {
  message: string;
  /** Records saved (refused lines are not counted). */
  importees: number;
  refusees: LigneRefusee[];
}

/** The refused lines as the lines shown under the final message. */
export function detailsRefus(refusees: readonly LigneRefusee[], max = REFUS_DETAILLES_MAX): string[] {
  const lignes = refusees.slice(0, max).map((r) => `Ligne ${r.numero} : ${r.raison}`);
  if (refusees.length > max) lignes.push(`… et ${refusees.length - max} autre(s) ligne(s) refusée(s).`);
  return lignes;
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

interface LignePrete {
  numero: number;
  enregistrement: ValeursChamps;
}

/** Lines converted between two pauses that let the page draw and answer. */
const LIGNES_PAR_PAUSE = 1000;

/** Every data line converted, or refused with its reason, before anything is written. */
async function convertir(
  d: DemandeImport,
  colonnes: Parameters<typeof enregistrementImporte>[1],
  donnees: readonly LigneCsv[],
  ceder: () => Promise<void>,
) {
  const pretes: LignePrete[] = [];
  const refusees: LigneRefusee[] = [];
  const devise = d.devise || DEVISE_PAR_DEFAUT;
  for (let i = 0; i < donnees.length; i++) {
    if (i > 0 && i % LIGNES_PAR_PAUSE === 0) await ceder();
    const ligne = donnees[i];
    const r = enregistrementImporte(d.module, colonnes, ligne.champs, d.maintenant?.() ?? new Date(), devise);
    if (r.ok) pretes.push({ numero: ligne.numero, enregistrement: r.enregistrement });
    else refusees.push({ numero: ligne.numero, raison: r.raison });
  }
  return { pretes, refusees };
}

const resultat = (message: string, importees = 0, refusees: LigneRefusee[] = []): ResultatImport => ({ message, importees, refusees });

export async function importerCsv(d: DemandeImport): Promise<ResultatImport> {
  if (!d.peutEcrire) return resultat(MESSAGE_IMPORT_REFUSE);
  let lignes: LigneCsv[];
  try {
    lignes = lireLignesCsv(await d.lire());
  } catch {
    return resultat(MESSAGE_CSV_ILLISIBLE);
  }
  if (lignes.length < 2) return resultat(MESSAGE_AUCUNE_DONNEE);

  const donnees = lignes.slice(1);
  const entete = analyserEntete(
    d.module,
    lignes[0].champs,
    donnees.map((l) => l.champs),
  );
  if (!entete.ok) return resultat(entete.message);
  const ceder = d.ceder ?? cederLaMain;
  const { pretes, refusees } = await convertir(d, entete.colonnes, donnees, ceder);
  if (entete.ignorees.length > 0 && d.confirmerColonnesIgnorees) {
    const accord = await d.confirmerColonnesIgnorees({ ignorees: entete.ignorees, aImporter: pretes.length, refusees: refusees.length });
    if (!accord) return resultat(MESSAGE_IMPORT_ANNULE);
  }

  const total = pretes.length;
  const enregistrerLot = d.source.enregistrerLot?.bind(d.source);
  const taille = Math.max(1, d.tailleLot ?? (enregistrerLot ? TAILLE_LOT : 1));
  let importees = 0;
  try {
    for (let debut = 0; debut < total; debut += taille) {
      const lot = pretes.slice(debut, debut + taille);
      if (enregistrerLot) {
        // One transaction for the batch: all of it is saved, or none and the import stops.
        await enregistrerLot(
          d.module.table,
          lot.map((l) => l.enregistrement),
          d.utilisateur,
          d.formation,
        );
        importees += lot.length;
      } else {
        for (const l of lot) {
          try {
            await d.source.enregistrer(d.module.table, l.enregistrement, d.utilisateur, d.formation);
            importees++;
          } catch (erreur) {
            // A line refused for itself is reported; anything else stops the import.
            if (!(erreur instanceof RefusSource)) throw erreur;
            refusees.push({ numero: l.numero, raison: erreur.message || 'enregistrement refusé.' });
          }
        }
      }
      const faites = Math.min(total, debut + taille);
      d.surProgression?.(faites, total);
      if (faites < total) await ceder();
    }
  } catch {
    refusees.sort((a, b) => a.numero - b.numero);
    return resultat(messageImportInterrompu(importees), importees, refusees);
  }
  refusees.sort((a, b) => a.numero - b.numero);
  return resultat(messageImportTermine(importees, refusees.length), importees, refusees);
}
