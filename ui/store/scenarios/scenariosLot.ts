// The batch save against the single save: the same records, tombstones and chained journal, one
// transaction for the whole batch. Run under Vitest (fake-indexeddb) and in Chromium.
import { enregistrer, lireEnregistrements, supprimerGroupe } from '../enregistrements';
import { enregistrerLot } from '../enregistrementsLot';
import { lireJournal, verifierJournal, type EntreeJournal } from '../journal';
import { lireTombstones } from '../tombstones';
import type { Base } from '../base';
import { baseAvecJournalEnPanne, type ModePanne, type Scenario } from './contexte';
import { egal, rejette, vrai } from './verifier';
import type { ValeursChamps } from '../../catalogue';

const T = 'commandes_ferronnerie';

function resume(entrees: EntreeJournal[]): string[] {
  return entrees.map((e) => `${e.utilisateur} ${e.action} ${e.cible} ${e.details}`);
}

/** What a save leaves behind, without the times and fresh identifiers that differ between runs. */
async function etat(base: Base) {
  const fiches = (await lireEnregistrements(base, T)).map(({ op_uuid, cree_le, modifie_le, ...reste }) => {
    vrai(typeof op_uuid === 'string' && op_uuid !== '' && cree_le <= modifie_le, `enveloppe de ${reste.id}`);
    return reste;
  });
  return { fiches, tombstones: (await lireTombstones(base)).map((t) => `${t.table}|${t.id}`), journal: resume(await lireJournal(base)) };
}

/** A history that touches every rule: a record to modify, one deleted (tombstone), one replayed. */
async function preparer(base: Base) {
  await enregistrer(base, T, { id: 'c-1', nom_client: 'A', quantite: 2 }, 'alice');
  await enregistrer(base, T, { id: 'c-3', op_uuid: 'op-deja', nom_client: 'Rejouée' }, 'alice');
  await enregistrer(base, T, { id: 'c-2', nom_client: 'Supprimée' }, 'alice');
  await supprimerGroupe(base, T, ['c-2', 'c-9'], 'alice');
}

const LOT: ValeursChamps[] = [
  { id: 'c-1', nom_client: 'A modifiée', cree_le: '1999-01-01T00:00:00.000Z', version_enregistrement: 40 },
  { id: 'c-2', nom_client: 'Recréée' },
  { id: 'c-3', op_uuid: 'op-deja', nom_client: 'ne doit pas être écrite' },
  { id: 'c-4', nom_client: 'Nouvelle' },
  { id: 'c-4', nom_client: 'Nouvelle, deuxième fois' },
];

export const SCENARIOS_LOT: Scenario[] = [
  {
    nom: 'la sauvegarde par lot laisse exactement ce que laissent les sauvegardes une à une',
    async executer({ ouvrir }) {
      const uneAUne = await ouvrir();
      await preparer(uneAUne);
      const rendusUnAUn = [];
      for (const e of LOT) rendusUnAUn.push(await enregistrer(uneAUne, T, e, 'bob'));

      const parLot = await ouvrir();
      await preparer(parLot);
      const rendus = await enregistrerLot(parLot, T, LOT, 'bob');

      egal(await etat(parLot), await etat(uneAUne), 'fiches, tombstones et journal');
      egal(
        rendus.map((r) => [r.id, r.version_enregistrement, r.nom_client]),
        rendusUnAUn.map((r) => [r.id, r.version_enregistrement, r.nom_client]),
        'fiches rendues, dans l’ordre donné',
      );
      egal(rendus[2].nom_client, 'Rejouée', 'opération rejouée rendue telle que stockée');
      const c1 = (await lireEnregistrements(parLot, T)).find((r) => r.id === 'c-1')!;
      const avant = (await lireEnregistrements(uneAUne, T)).find((r) => r.id === 'c-1')!;
      vrai(
        c1.cree_le !== '1999-01-01T00:00:00.000Z' && c1.version_enregistrement === avant.version_enregistrement,
        'cree_le et version du magasin',
      );
      egal(await verifierJournal(parLot), { intact: true, total: 8 }, 'chaîne intacte');
      vrai(new Set(rendus.map((r) => r.op_uuid)).size === rendus.length, 'une opération par sauvegarde');
    },
  },
  {
    nom: 'un lot de formation n’écrit ni audit ni changement de tombstone ; un lot vide n’écrit rien',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      await supprimerGroupe(base, T, ['f-1'], 'alice');
      const rendus = await enregistrerLot(base, T, [{ id: 'f-1', nom_client: 'Apprenti' }, { nom_client: 'Apprenti 2' }], 'alice', true);
      egal(
        rendus.map((r) => [r.est_formation, r.version_enregistrement]),
        [
          [true, 1],
          [true, 1],
        ],
        'fiches de formation',
      );
      egal(await enregistrerLot(base, T, [], 'alice'), [], 'lot vide');
      egal(
        (await lireTombstones(base)).map((t) => t.id),
        ['f-1'],
        'tombstone laissé',
      );
      egal(resume(await lireJournal(base)), [`alice SUPPRESSION_GROUPEE ${T} nb=1`], 'aucun audit de plus');
    },
  },
  ...(['exception', 'requete'] as ModePanne[]).map((mode): Scenario => ({
    nom: `un échec de l'audit (${mode}) annule tout le lot`,
    async executer({ ouvrir }) {
      const base = await ouvrir();
      await preparer(base);
      const avant = await etat(base);
      await rejette(enregistrerLot(baseAvecJournalEnPanne(base, mode), T, LOT, 'bob'), /annulée/, 'lot');
      egal(await etat(base), avant, 'base inchangée');
      egal(await verifierJournal(base), { intact: true, total: 4 }, 'chaîne intacte');
    },
  })),
  {
    nom: 'le lot refuse une table hors modules et des valeurs illisibles avant toute écriture',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      await rejette(enregistrerLot(base, 'comptes', [{ id: 'x' }], 'bob'), /./, 'table');
      await rejette(enregistrerLot(base, T, [{ id: 'a' }, 'texte' as unknown as ValeursChamps], 'bob'), /illisibles/, 'valeurs');
      egal((await lireEnregistrements(base, T)).length, 0, 'rien écrit');
    },
  },
];
