// What the settings screen calls for the identity card and the visuals card: each action
// stores the identity (audited) and answers the message to show, or leaves it unchanged.
import type { Base } from '../store';
import type { Structure } from '../commun/identite';
import { enregistrerStructure, MESSAGE_IDENTITE_ENREGISTREE } from './identiteMagasin';
import { raison } from '../commun/environnement';
import {
  avecInterrupteur,
  avecVisuel,
  lireVisuel,
  MESSAGE_RETOUR_MANUSCRIT,
  MESSAGE_VISUEL_IMPORTE,
  retourAuManuscrit,
  type Visuel,
} from './visuels';

export type ResultatParametres = { ok: true; structure: Structure; message: string } | { ok: false; message: string };

async function enregistrer(base: Base, structure: Structure, utilisateur: string, message: string): Promise<ResultatParametres> {
  try {
    const r = await enregistrerStructure(base, structure, utilisateur, message);
    return { ok: true, structure: r.structure, message: r.message };
  } catch (erreur) {
    return { ok: false, message: raison(erreur) };
  }
}

/** "Enregistrer l'identité". */
export function enregistrerIdentite(base: Base, structure: Structure, utilisateur: string): Promise<ResultatParametres> {
  return enregistrer(base, structure, utilisateur, MESSAGE_IDENTITE_ENREGISTREE);
}

/** "Importer mon logo / ma signature / mon cachet": a file that cannot be read changes nothing. */
export async function importerVisuel(
  base: Base,
  structure: Structure,
  visuel: Visuel,
  fichier: Blob | null | undefined,
  utilisateur: string,
): Promise<ResultatParametres> {
  const lecture = await lireVisuel(fichier);
  if (!lecture.ok) return { ok: false, message: lecture.message };
  return enregistrer(base, avecVisuel(structure, visuel, lecture.dataUrl), utilisateur, MESSAGE_VISUEL_IMPORTE);
}

/** One of the three switches, saved at once with the default message. */
export function basculerVisuel(
  base: Base,
  structure: Structure,
  visuel: Visuel,
  actif: boolean,
  utilisateur: string,
): Promise<ResultatParametres> {
  return enregistrer(base, avecInterrupteur(structure, visuel, actif), utilisateur, MESSAGE_IDENTITE_ENREGISTREE);
}

/** "Retour au manuscrit". */
export function activerRetourManuscrit(base: Base, structure: Structure, utilisateur: string): Promise<ResultatParametres> {
  return enregistrer(base, retourAuManuscrit(structure), utilisateur, MESSAGE_RETOUR_MANUSCRIT);
}
