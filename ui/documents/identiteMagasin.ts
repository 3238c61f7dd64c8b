// Reading and saving the organisation identity in the record store's `parametres`, each
// save audited ("MAJ_PARAMETRES") in the same transaction as the write.
import { CLE_STRUCTURE, dansTransaction, ErreurMagasin, journaliserDans, STORE_JOURNAL, STORE_PARAMETRES, type Base } from '../store';
import { raison } from '../commun/environnement';
import { appliquerStructure, type Structure } from '../commun/identite';

export const MESSAGE_IDENTITE_ENREGISTREE = 'Identité et préférences documentaires enregistrées.';
export const ACTION_MAJ_PARAMETRES = 'MAJ_PARAMETRES';

/** The stored identity laid over the defaults (the defaults alone when none is stored). */
export async function lireStructure(base: Base): Promise<Structure> {
  const entree = (await base.get(STORE_PARAMETRES, CLE_STRUCTURE)) as { valeur?: unknown } | undefined;
  return appliquerStructure(entree?.valeur);
}

export interface ResultatIdentite {
  structure: Structure;
  message: string;
}

/**
 * Stores the identity as given (the form checks nothing, an empty name included) and
 * journals it; answers the confirmation to show. A failure rejects with the store's French
 * message and leaves both the identity and the journal as they were.
 */
export async function enregistrerStructure(
  base: Base,
  structure: Structure,
  utilisateur: string,
  message: string = MESSAGE_IDENTITE_ENREGISTREE,
): Promise<ResultatIdentite> {
  try {
    const valeur = JSON.parse(JSON.stringify(structure)) as Structure;
    await dansTransaction(base, [STORE_PARAMETRES, STORE_JOURNAL], async (tx) => {
      await tx.objectStore(STORE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur });
      await journaliserDans(tx, utilisateur, ACTION_MAJ_PARAMETRES, CLE_STRUCTURE, String(valeur.nomOrganisme ?? ''));
    });
    return { structure: appliquerStructure(valeur), message };
  } catch (erreur) {
    if (erreur instanceof ErreurMagasin) throw erreur;
    throw new ErreurMagasin(`Enregistrement de l'identité impossible : ${raison(erreur)}`, { cause: erreur });
  }
}
