// The conflict queue: records changed on both sides, waiting for a person to choose which
// version to keep. In memory only, in arrival order; the conflict dialog always shows the first.
import type { Enregistrement, TransactionEcriture } from '../store';

export interface ElementConflit {
  table: string;
  id: string;
  /** The record as this device has it. */
  local: Enregistrement;
  /** The record as the other side has it. */
  distant: Enregistrement;
  /**
   * "paquet": a sync package import; "wifi": a local-network conflict (HTTP 409); "saisie": an edit
   * form saved after its record changed on this device (another window, a collaborator's change);
   * "collaborateur": on the main device, a collaborator's change accepted by the sharing server that
   * crossed an edit made here since the last push (it waits in the main device's inbox).
   */
  source: 'paquet' | 'wifi' | 'saisie' | 'collaborateur';
  /**
   * The common base both sides changed from: the version last exchanged in a package, the version a
   * phone's change was made on (a "wifi" item: the phone keeps it), or the version an edit form
   * opened with. With it, fields changed on one side only merge without a question; null or absent:
   * no base known, every differing field is asked.
   */
  base?: Enregistrement | null;
  /** Which side deleted the record (the other one edited it); `local` or `distant` then holds the last known record of that side. */
  suppression?: ChoixConflit;
  /** Name of the other side as shown to the person (another device's label, the main device, …). */
  origine?: string;
  /**
   * What else settling this item writes on this device, in the same transaction as the decision
   * (which holds the record's table, the journal and the meta store): a collaborator's change
   * leaving the main device's inbox, whichever side was kept.
   */
  ecrireAvecResolution?: (tx: TransactionEcriture) => Promise<void>;
}

export type ChoixConflit = 'local' | 'distant';

/** Settles a "wifi" item in collaborator mode (the collaborator client plugs it in). */
export type ResolveurWifi = (element: ElementConflit, choix: ChoixConflit) => Promise<void>;

/**
 * Takes back the "wifi" items left undecided: their local version exists nowhere else than in the
 * item (the collaborator's pending change), so the client keeps it pending.
 */
export type ReporteurWifi = (elements: readonly ElementConflit[]) => void;

type Abonne = (file: readonly ElementConflit[]) => void;

/** How an item left the queue: settled, or postponed ("Reporter", the back action). */
export interface IssueConflit {
  resolu: boolean;
  /** The resolution's message ("Conflit résolu sur …"), when it was settled on this device. */
  message?: string;
}
type Attente = (issue: IssueConflit) => void;

let file: readonly ElementConflit[] = [];
const attentes = new Map<ElementConflit, Attente>();
let resolveurWifi: ResolveurWifi | null = null;
let reporteurWifi: ReporteurWifi | null = null;
const abonnes = new Set<Abonne>();

function publier(suivante: readonly ElementConflit[]): void {
  file = Object.freeze(suivante);
  for (const abonne of [...abonnes]) abonne(file);
}

/** The queue as it is now (a frozen list, replaced at every change). */
export function lireConflits(): readonly ElementConflit[] {
  return file;
}

/** Appends items at the end; the same record queued twice stays twice. */
export function ajouterConflits(elements: readonly ElementConflit[]): void {
  if (elements.length > 0) publier([...file, ...elements]);
}

/**
 * Empties the whole queue ("Reporter", the back action); no record is written. The "wifi" items'
 * local versions go back to the collaborator's pending changes rather than being lost.
 */
export function viderConflits(): void {
  if (file.length === 0) return;
  const wifi = file.filter((e) => e.source === 'wifi');
  const reportes = file;
  publier([]);
  for (const e of reportes) terminerAttente(e, { resolu: false });
  if (wifi.length > 0) reporteurWifi?.(wifi);
}

/** Removes `element` once it is settled (the first item, unless the queue changed meanwhile). */
export function retirerConflit(element: ElementConflit, message?: string): void {
  const position = file.indexOf(element);
  if (position >= 0) publier([...file.slice(0, position), ...file.slice(position + 1)]);
  terminerAttente(element, { resolu: true, message });
}

function terminerAttente(element: ElementConflit, issue: IssueConflit): void {
  const attente = attentes.get(element);
  attentes.delete(element);
  attente?.(issue);
}

/** Queues `element` and answers once a person settled or postponed it (a save waiting for its decision). */
export function attendreConflit(element: ElementConflit): Promise<IssueConflit> {
  const issue = new Promise<IssueConflit>((ok) => attentes.set(element, ok));
  ajouterConflits([element]);
  return issue;
}

/** Calls `rappel` with the queue after every change; answers the function that stops it. */
export function abonnerConflits(rappel: Abonne): () => void {
  abonnes.add(rappel);
  return () => abonnes.delete(rappel);
}

/** Registers (or removes, with null) the collaborator client's resolver of "wifi" items. */
export function definirResolveurWifi(resolveur: ResolveurWifi | null): void {
  resolveurWifi = resolveur;
}

/** Registers (or removes, with null) the collaborator client's keeper of postponed "wifi" items. */
export function definirReporteurWifi(reporteur: ReporteurWifi | null): void {
  reporteurWifi = reporteur;
}

export function lireResolveurWifi(): ResolveurWifi | null {
  return resolveurWifi;
}
