// The record store as the workspace's source of records, read through its in-memory copy; a save
// that meets a newer version waits for the conflict dialog.

import {
  CopieEnregistrements,
  ErreurConflitEnregistrement,
  enregistrer,
  enregistrerLot,
  lireEnregistrement,
  ouvrirBase,
  supprimerGroupe,
  type Base,
  type Enregistrement,
} from '../store';
import { avecMessage, RefusSource, type SourceEnregistrements } from '../store/sourceEnregistrements';
import { attendreConflit, type ElementConflit } from '../sync/conflits';
import type { ValeursChamps } from '../catalogue';

export const MESSAGES_CONFLIT_SAISIE = {
  reporte:
    'Conflit reporté : cette fiche a été modifiée depuis l’ouverture du formulaire. Vos valeurs sont toujours là ; « Mettre à jour » rouvre le choix.',
  suppressionGardee: 'La fiche avait été supprimée entre-temps : la suppression est conservée.',
} as const;

/**
 * The record changed since the form opened it: both versions (and the opened one as their base)
 * go to the conflict dialog, and the save waits for the person's decision. Settled: the stored
 * record comes back (or, the deletion kept, a conflict refusal that closes the form). Postponed: a
 * plain refusal, so the form stays open with its values.
 */
async function arbitrerSaisie(
  base: Base,
  conflit: ErreurConflitEnregistrement,
  saisie: ValeursChamps,
  ouvert: ValeursChamps | null | undefined,
  versionBase: number,
): Promise<ValeursChamps> {
  const depart = (ouvert ?? conflit.actuel ?? { id: conflit.id }) as Enregistrement;
  const local = { ...depart, ...saisie, id: conflit.id, version_enregistrement: versionBase } as Enregistrement;
  const element: ElementConflit = {
    table: conflit.table,
    id: conflit.id,
    local,
    distant: conflit.actuel ?? depart,
    source: 'saisie',
    base: ouvert ? (ouvert as Enregistrement) : null,
    ...(conflit.actuel ? {} : { suppression: 'distant' as const }),
  };
  const issue = await attendreConflit(element);
  if (!issue.resolu) throw new RefusSource(MESSAGES_CONFLIT_SAISIE.reporte);
  const stocke = await lireEnregistrement(base, conflit.table, conflit.id);
  if (!stocke) throw new RefusSource(issue.message ?? MESSAGES_CONFLIT_SAISIE.suppressionGardee, true);
  return issue.message ? avecMessage({ ...stocke }, issue.message) : stocke;
}

/**
 * The record store behind a database connection. Lists come from `copie` (one per connection),
 * which every write to the store keeps current, whoever makes it; the list answered is shared and
 * must not be changed.
 */
export function sourceMagasin(base: () => Promise<Base>, copie = new CopieEnregistrements(base)): SourceEnregistrements {
  return {
    lireTout: async (table) => copie.lire(table),
    async enregistrer(table, e, utilisateur, formation, versionBase, ouvert) {
      const b = await base();
      const attendue = typeof versionBase === 'number' ? versionBase : null;
      try {
        return await enregistrer(b, table, e, utilisateur, formation, attendue);
      } catch (erreur) {
        if (!(erreur instanceof ErreurConflitEnregistrement) || attendue === null) throw erreur;
        return arbitrerSaisie(b, erreur, e, ouvert, attendue);
      }
    },
    enregistrerLot: async (table, liste, utilisateur, formation) => enregistrerLot(await base(), table, liste, utilisateur, formation),
    supprimerGroupe: async (table, ids, utilisateur) => supprimerGroupe(await base(), table, ids, utilisateur),
    suivre: (ecouteur) => copie.suivre(() => ecouteur()),
  };
}

let connexion: Promise<Base> | null = null;
let parDefaut: SourceEnregistrements | null = null;

/** The page's record store, opened on first use (a failed opening is tried again next time). */
export function sourceParDefaut(): SourceEnregistrements {
  parDefaut ??= sourceMagasin(() => {
    const ouverte =
      connexion ??
      ouvrirBase().catch((erreur: unknown) => {
        connexion = null;
        throw erreur;
      });
    connexion = ouverte;
    return ouverte;
  });
  return parDefaut;
}
