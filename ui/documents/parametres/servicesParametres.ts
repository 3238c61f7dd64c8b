// What the settings screen asks of the record store: the identity's saves (each audited) and
// the clearing of the examples. Kept narrow so the screen's tests hand in a fake.
// Straight from their files: the start-up script builds these services, and the documents' index
// would bring the PDF and print code with it.
import { activerRetourManuscrit, basculerVisuel, enregistrerIdentite, importerVisuel, type ResultatParametres } from '../actionsParametres';
import type { Structure } from '../../commun/identite';
import type { Visuel } from '../visuels';
import { effacerExemples, type Base } from '../../store';

export interface ServicesParametres {
  enregistrerIdentite(structure: Structure, utilisateur: string): Promise<ResultatParametres>;
  importerVisuel(structure: Structure, visuel: Visuel, fichier: Blob | null | undefined, utilisateur: string): Promise<ResultatParametres>;
  basculerVisuel(structure: Structure, visuel: Visuel, actif: boolean, utilisateur: string): Promise<ResultatParametres>;
  retourManuscrit(structure: Structure, utilisateur: string): Promise<ResultatParametres>;
  /** Deletes the example records; answers how many. */
  effacerExemples(utilisateur: string): Promise<number>;
}

function texteErreur(erreur: unknown): string {
  return erreur instanceof Error ? erreur.message : String(erreur);
}

/** The services on the page's record store; a store that cannot be opened answers its French reason. */
export function servicesParametresMagasin(base: () => Promise<Base>): ServicesParametres {
  const avecBase = async (action: (b: Base) => Promise<ResultatParametres>): Promise<ResultatParametres> => {
    let b: Base;
    try {
      b = await base();
    } catch (erreur) {
      return { ok: false, message: texteErreur(erreur) };
    }
    return action(b);
  };
  return {
    enregistrerIdentite: (s, u) => avecBase((b) => enregistrerIdentite(b, s, u)),
    importerVisuel: (s, v, f, u) => avecBase((b) => importerVisuel(b, s, v, f, u)),
    basculerVisuel: (s, v, actif, u) => avecBase((b) => basculerVisuel(b, s, v, actif, u)),
    retourManuscrit: (s, u) => avecBase((b) => activerRetourManuscrit(b, s, u)),
    effacerExemples: async (u) => effacerExemples(await base(), u),
  };
}
