// Behaviour of the record store, written once and run under Vitest (fake-indexeddb) and in Chromium.
import { MODULES } from '../../catalogue';
import { STORE_COMPTES, type Base } from '../base';
import { ecrireDirect, enregistrer, lireEnregistrement, lireEnregistrements, supprimerGroupe } from '../enregistrements';
import { effacerExemples, genererExemples } from '../exemples';
import { lireJournal, verifierJournal, type EntreeJournal } from '../journal';
import { restaurerTablesModules } from '../restauration';
import { VERSION_BASE } from '../schema';
import {
  CLE_TOMBSTONES,
  MAX_TOMBSTONES,
  appliquerTombstonesDistants,
  fusionnerTombstones,
  lireTombstones,
  type Tombstone,
} from '../tombstones';
import { baseAvecJournalEnPanne, type ModePanne, type Scenario } from './contexte';
import { egal, rejette, vrai } from './verifier';

const T = 'commandes_ferronnerie';
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const ISO = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;

function resume(entrees: EntreeJournal[]): string[] {
  return entrees.map((e) => `${e.utilisateur} ${e.action} ${e.cible} ${e.details}`);
}

async function instantane(base: Base) {
  return {
    commandes: await lireEnregistrements(base, T),
    tombstones: await lireTombstones(base),
    journal: await lireJournal(base),
  };
}

function tombstone(table: string, id: string, deletedAt = '2025-01-01T00:00:00.000Z', deletedBy = 'alice'): Tombstone {
  return { table, id, deleted_at: deletedAt, deleted_by: deletedBy };
}

export const SCENARIOS_MAGASIN: Scenario[] = [
  {
    nom: 'le schéma porte les stores, clés et index attendus',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      egal(base.version, VERSION_BASE, 'version');
      const attendus: Record<string, [string, string[]]> = {
        comptes: ['id', ['actif', 'identifiant', 'role']],
        parametres: ['cle', []],
        journal: ['id', ['action', 'cible', 'horodatage']],
        meta: ['cle', []],
        formation: ['id', ['apprenant_id', 'etat', 'module_id']],
        commandes_ferronnerie: [
          'id',
          ['cree_le', 'date_commande', 'date_livraison', 'est_exemple', 'est_formation', 'nom_client', 'numero_commande'],
        ],
        catalogue_ferronnerie: [
          'id',
          ['categorie', 'code_ouvrage', 'cout_revient', 'cree_le', 'designation', 'est_exemple', 'est_formation'],
        ],
        stocks_acier: ['id', ['categorie', 'code_matiere', 'cree_le', 'designation', 'est_exemple', 'est_formation', 'stock_actuel']],
        clients_apprentis: [
          'id',
          ['categorie_contact', 'code_contact', 'cree_le', 'est_exemple', 'est_formation', 'nom_complet', 'telephone'],
        ],
        caisse_ferronnerie: [
          'id',
          ['cree_le', 'date_operation', 'est_exemple', 'est_formation', 'libelle_operation', 'numero_piece', 'type_operation'],
        ],
      };
      egal([...base.objectStoreNames].sort(), Object.keys(attendus).sort(), 'stores');
      for (const [nom, [cle, index]] of Object.entries(attendus)) {
        const store = base.transaction(nom).store;
        egal([store.keyPath, [...store.indexNames].sort()], [cle, index], `store ${nom}`);
        for (const i of index) {
          const idx = store.index(i);
          egal([idx.keyPath, idx.unique], [i, false], `index ${nom}.${i}`);
        }
      }
    },
  },
  {
    nom: 'une création reçoit son enveloppe et un audit CREATION ; la date de création donnée est ignorée',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const avant = new Date().toISOString();
      const r = await enregistrer(
        base,
        T,
        { nom_client: 'Kibangou', cree_le: '2001-01-01T00:00:00.000Z', modifie_le: 'x', version_enregistrement: 41, est_exemple: false },
        'alice',
      );
      vrai(UUID.test(r.id) && UUID.test(r.op_uuid) && r.id !== r.op_uuid, 'id et op_uuid UUID v4');
      vrai(ISO.test(r.cree_le) && r.cree_le >= avant && r.cree_le === r.modifie_le, `cree_le = maintenant (${r.cree_le})`);
      egal([r.version_enregistrement, r.est_formation, r.nom_client], [1, false, 'Kibangou'], 'enveloppe');
      egal(await lireEnregistrement(base, T, r.id), r, 'fiche stockée');
      egal(resume(await lireJournal(base)), [`alice CREATION ${T}:${r.id} version=1`], 'journal');
    },
  },
  {
    nom: 'une modification garde la première date de création et les valeurs omises',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const r1 = await enregistrer(base, T, { id: 'c-1', nom_client: 'A', quantite: 2 }, 'alice');
      const r2 = await enregistrer(base, T, { id: 'c-1', nom_client: 'B', cree_le: '1999-01-01T00:00:00.000Z' }, 'bob');
      egal([r2.cree_le, r2.version_enregistrement, r2.nom_client, r2.quantite], [r1.cree_le, 2, 'B', 2], 'fiche modifiée');
      vrai(r2.op_uuid !== r1.op_uuid, 'nouvelle opération');
      egal(resume(await lireJournal(base)), [`alice CREATION ${T}:c-1 version=1`, `bob MODIFICATION ${T}:c-1 version=2`], 'journal');
    },
  },
  {
    nom: 'une opération rejouée (même op_uuid) est stockée une fois et rend la fiche stockée',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const une = await enregistrer(base, T, { id: 'c-1', op_uuid: 'op-collab-1', nom_client: 'A' }, 'collab_wifi');
      const deux = await enregistrer(base, T, { id: 'c-1', op_uuid: 'op-collab-1', nom_client: 'changé' }, 'collab_wifi');
      egal(deux, une, 'fiche rendue');
      egal((await lireEnregistrement(base, T, 'c-1'))?.nom_client, 'A', 'rien réécrit');
      egal((await lireJournal(base)).length, 1, 'une seule entrée');
    },
  },
  {
    nom: 'un enregistrement de formation n’écrit ni audit ni tombstone',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      await supprimerGroupe(base, T, ['f-1'], 'alice');
      const r = await enregistrer(base, T, { id: 'f-1', nom_client: 'Apprenti' }, 'alice', true);
      egal([r.est_formation, r.version_enregistrement], [true, 1], 'fiche de formation');
      egal(
        (await lireTombstones(base)).map((t) => t.id),
        ['f-1'],
        'tombstone laissé',
      );
      egal(resume(await lireJournal(base)), [`alice SUPPRESSION_GROUPEE ${T} nb=1`], 'aucun audit de plus');
    },
  },
  {
    nom: 'supprimer puis réenregistrer recrée la fiche en version 1 et retire son seul tombstone',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      await enregistrer(base, T, { id: 'c-1', nom_client: 'A' }, 'alice');
      await enregistrer(base, T, { id: 'c-1', nom_client: 'A2' }, 'alice');
      await supprimerGroupe(base, T, ['c-1', 'c-2'], 'alice');
      await supprimerGroupe(base, 'stocks_acier', ['c-1'], 'alice');
      egal(await lireEnregistrement(base, T, 'c-1'), undefined, 'supprimée');
      const r = await enregistrer(base, T, { id: 'c-1', nom_client: 'A3' }, 'alice');
      egal(r.version_enregistrement, 1, 'version');
      egal(
        (await lireTombstones(base)).map((t) => `${t.table}|${t.id}`),
        [`${T}|c-2`, 'stocks_acier|c-1'],
        'tombstones',
      );
      egal(resume(await lireJournal(base)).at(-1), `alice CREATION ${T}:c-1 version=1`, 'audit');
    },
  },
  {
    nom: 'la suppression groupée compte les ids donnés, trouvés ou non, et laisse un tombstone chacun',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      for (const id of ['a', 'b', 'x']) await enregistrer(base, T, { id }, 'alice');
      egal(await supprimerGroupe(base, T, ['a', 'b', 'inconnu'], 'bob'), 3, 'nombre rendu');
      egal(
        (await lireEnregistrements(base, T)).map((r) => r.id),
        ['x'],
        'restantes',
      );
      const tombstones = await lireTombstones(base);
      egal(
        tombstones.map((t) => [t.table, t.id, t.deleted_by]),
        [
          [T, 'a', 'bob'],
          [T, 'b', 'bob'],
          [T, 'inconnu', 'bob'],
        ],
        'tombstones',
      );
      vrai(
        tombstones.every((t) => ISO.test(t.deleted_at)),
        'deleted_at ISO',
      );
      egal(resume(await lireJournal(base)).at(-1), `bob SUPPRESSION_GROUPEE ${T} nb=3`, 'audit');
      const taille = (await lireJournal(base)).length;
      egal(await supprimerGroupe(base, T, [], 'bob'), 0, 'liste vide');
      egal((await lireJournal(base)).length, taille, 'liste vide : rien écrit');
    },
  },
  {
    nom: 'les tombstones gardent leur place, sont mis à jour et plafonnés aux 2000 derniers',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const ids = Array.from({ length: MAX_TOMBSTONES }, (_, i) => `id-${i}`);
      await supprimerGroupe(base, T, ids, 'alice');
      const avant = (await lireTombstones(base))[5];
      await new Promise((r) => setTimeout(r, 3));
      await supprimerGroupe(base, T, ['id-5'], 'bob');
      const apres = await lireTombstones(base);
      egal(apres.length, MAX_TOMBSTONES, 'taille');
      egal([apres[5].id, apres[5].deleted_by], ['id-5', 'bob'], 'même place, nouvel auteur');
      vrai(apres[5].deleted_at > avant.deleted_at, 'nouvelle date');
      await supprimerGroupe(base, T, ['id-nouveau'], 'bob');
      const plafond = await lireTombstones(base);
      egal(plafond.length, MAX_TOMBSTONES, 'plafond');
      egal(
        [plafond[0].id, plafond[4].id, plafond[5].id, plafond.at(-1)!.id],
        ['id-1', 'id-5', 'id-6', 'id-nouveau'],
        'le plus ancien est retiré, l’ordre gardé',
      );
    },
  },
  ...(['exception', 'requete'] as ModePanne[]).map((mode): Scenario => ({
    nom: `un échec de l'audit (${mode}) annule toute la sauvegarde ou la suppression`,
    async executer({ ouvrir }) {
      const base = await ouvrir();
      await enregistrer(base, T, { id: 'c-1', nom_client: 'A' }, 'alice');
      await supprimerGroupe(base, T, ['c-2'], 'alice');
      const avant = await instantane(base);
      const enPanne = baseAvecJournalEnPanne(base, mode);
      await rejette(enregistrer(enPanne, T, { id: 'c-1', nom_client: 'B' }, 'alice'), /annulée/, 'modification');
      await rejette(enregistrer(enPanne, T, { id: 'c-2', nom_client: 'C' }, 'alice'), /annulée/, 'recréation');
      await rejette(supprimerGroupe(enPanne, T, ['c-1'], 'alice'), /annulée/, 'suppression');
      egal(await instantane(base), avant, 'base inchangée');
      egal(await verifierJournal(base), { intact: true, total: 2 }, 'chaîne intacte');
    },
  })),
  {
    nom: 'seules les tables des modules acceptent sauvegarde, suppression et écriture directe',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const compte = { id: 'u-1', identifiant: 'alice', role: 'proprietaire' };
      for (const table of [STORE_COMPTES, 'parametres', 'meta', 'journal', 'formation', 'inconnue', '']) {
        const motif = /refusée : seules les tables des modules/;
        await rejette(enregistrer(base, table, { ...compte, role: 'lecteur' }, 'x'), motif, `sauvegarde ${table}`);
        await rejette(supprimerGroupe(base, table, ['u-1'], 'x'), motif, `suppression ${table}`);
        await rejette(ecrireDirect(base, table, [compte as never]), motif, `écriture directe ${table}`);
      }
      egal(await base.getAll(STORE_COMPTES), [], 'aucun compte écrit');
      egal(await lireJournal(base), [], 'aucun audit');
      await rejette(enregistrer(base, T, null as never, 'x'), /illisibles/, 'fiche nulle');
    },
  },
  {
    nom: 'l’écriture directe stocke les fiches telles quelles, toutes ou aucune',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const fiche = {
        id: 'd-1',
        op_uuid: 'op',
        version_enregistrement: 7,
        cree_le: 'c',
        modifie_le: 'm',
        est_exemple: false,
        est_formation: false,
        nom_client: 'Z',
      };
      egal(await ecrireDirect(base, T, [fiche]), 1, 'nombre');
      egal(await lireEnregistrement(base, T, 'd-1'), fiche, 'fiche telle quelle');
      await rejette(ecrireDirect(base, T, [{ ...fiche, id: 'd-2' }, { nom_client: 'sans id' } as never]), /fiche n° 2/, 'fiche sans id');
      egal(
        (await lireEnregistrements(base, T)).map((r) => r.id),
        ['d-1'],
        'rien de plus',
      );
      egal(await lireJournal(base), [], 'aucun audit');
    },
  },
  {
    nom: 'générer les exemples deux fois crée 15 puis 0 fiches et audite les deux fois',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      egal(await genererExemples(base, 'alice'), 15, 'première fois');
      egal(await genererExemples(base, 'alice'), 0, 'deuxième fois');
      egal(
        resume(await lireJournal(base)),
        ['alice GENERATION_EXEMPLES tous_modules nb=15', 'alice GENERATION_EXEMPLES tous_modules nb=0'],
        'journal',
      );
      for (const m of MODULES) {
        egal(
          (await lireEnregistrements(base, m.table)).map((r) => r.id),
          [1, 2, 3].map((n) => `ex-${m.id}-${n}`),
          `ids ${m.table}`,
        );
      }
      const ex = (await lireEnregistrement(base, T, 'ex-module1-1'))!;
      egal(
        [
          ex.op_uuid,
          ex.version_enregistrement,
          ex.est_exemple,
          ex.est_formation,
          ex.montant_total,
          ex.reste_a_payer,
          ex.cree_le === ex.modifie_le,
        ],
        ['op-ex-module1-1', 1, true, false, 380000, 160000, true],
        'exemple',
      );
      egal(await lireTombstones(base), [], 'aucun tombstone');
    },
  },
  {
    nom: 'un exemple modifié n’est plus un exemple : l’effacement le garde',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      await genererExemples(base, 'alice');
      const ex = (await lireEnregistrement(base, T, 'ex-module1-2'))!;
      const { op_uuid: _op, ...sansOp } = ex;
      await enregistrer(base, T, { ...sansOp, nom_client: 'Mme Prisca Mabiala', est_exemple: false }, 'alice');
      await enregistrer(base, T, { id: 'vraie', nom_client: 'Client réel' }, 'alice');
      egal(await effacerExemples(base, 'bob'), 14, 'effacées');
      egal((await lireEnregistrements(base, T)).map((r) => r.id).sort(), ['ex-module1-2', 'vraie'], 'gardées');
      egal(resume(await lireJournal(base)).at(-1), 'bob EFFACEMENT_EXEMPLES tous_modules nb=14', 'audit');
      egal(await lireTombstones(base), [], 'aucun tombstone');
    },
  },
  {
    nom: 'fusionner des tombstones remplace en place, ajoute à la fin et garde les entrées telles quelles',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      await base.put('meta', { cle: CLE_TOMBSTONES, valeur: 'abîmé' });
      egal(await lireTombstones(base), [], 'valeur qui n’est pas une liste');
      await fusionnerTombstones(base, [tombstone(T, 'a'), tombstone(T, 'b')]);
      const etrange = { ...tombstone(T, 'a', '2026-02-02T00:00:00.000Z', 'bob'), origine: 'paquet' };
      const liste = await fusionnerTombstones(base, [tombstone('stocks_acier', 'a'), etrange]);
      egal(liste, [etrange, tombstone(T, 'b'), tombstone('stocks_acier', 'a')], 'liste fusionnée');
      egal(await lireTombstones(base), liste, 'liste stockée');
      await rejette(fusionnerTombstones(base, 'x' as never), /une liste est attendue/, 'pas une liste');
    },
  },
  {
    nom: 'les tombstones distants suppriment les fiches connues et entrent tous dans la liste',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      await enregistrer(base, T, { id: 'c-1' }, 'alice');
      await enregistrer(base, 'stocks_acier', { id: 's-1' }, 'alice');
      await enregistrer(base, T, { id: 'c-garde' }, 'alice');
      const distants = [
        tombstone(T, 'c-1', '2000-01-01T00:00:00.000Z'),
        tombstone('stocks_acier', 's-1'),
        tombstone(T, 'absente'),
        tombstone('comptes', 'u-1'),
        tombstone('table_inconnue', 'z'),
        tombstone(T, ''),
      ];
      await base.put(STORE_COMPTES, { id: 'u-1', identifiant: 'alice' });
      egal(await appliquerTombstonesDistants(base, distants, 'alice'), 2, 'supprimées');
      egal(
        (await lireEnregistrements(base, T)).map((r) => r.id),
        ['c-garde'],
        'restantes',
      );
      egal(await base.get(STORE_COMPTES, 'u-1'), { id: 'u-1', identifiant: 'alice' }, 'compte intact');
      egal(await lireTombstones(base), distants, 'toutes dans la liste');
      egal(resume(await lireJournal(base)).at(-1), 'alice SYNC_TOMBSTONES sync_locale nb=2', 'audit');
      const taille = (await lireJournal(base)).length;
      egal(await appliquerTombstonesDistants(base, [tombstone('table_inconnue', 'y')], 'alice'), 0, 'rien supprimé');
      egal((await lireJournal(base)).length, taille, 'sans audit quand rien n’est supprimé');
      egal((await lireTombstones(base)).at(-1), tombstone('table_inconnue', 'y'), 'entre quand même');
      egal(await appliquerTombstonesDistants(base, [], 'alice'), 0, 'liste vide');
    },
  },
  {
    nom: 'la restauration remplace les tables présentes, garde le reste et audite',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      await enregistrer(base, T, { id: 'locale' }, 'alice');
      await enregistrer(base, 'stocks_acier', { id: 'stock-local' }, 'alice');
      await supprimerGroupe(base, T, ['ancienne'], 'alice');
      await base.put(STORE_COMPTES, { id: 'u-1', identifiant: 'alice' });
      const fiche = { id: 'sauvee', op_uuid: 'op-s', version_enregistrement: 4, nom_client: 'S' };
      const structure = { nomOrganisme: 'Atelier Mabiala' };
      const resultat = await restaurerTablesModules(
        base,
        { [T]: [fiche, { id: 'sauvee-2' }], caisse_ferronnerie: [], structure, comptes: [{ id: 'pirate' }] },
        'alice',
      );
      egal(resultat, { tables: 2, lignes: 2, structure }, 'résultat');
      egal(await lireEnregistrements(base, T), [fiche, { id: 'sauvee-2' }], 'table remplacée');
      egal(
        (await lireEnregistrements(base, 'stocks_acier')).map((r) => r.id),
        ['stock-local'],
        'table absente intacte',
      );
      egal(await base.getAll(STORE_COMPTES), [{ id: 'u-1', identifiant: 'alice' }], 'comptes intacts');
      egal(await base.get('parametres', 'structure'), { cle: 'structure', valeur: structure }, 'identité');
      egal(
        (await lireTombstones(base)).map((t) => t.id),
        ['ancienne'],
        'tombstones intacts',
      );
      egal(resume(await lireJournal(base)).at(-1), 'alice RESTAURATION_SAUVEGARDE base_locale tables=2;lignes=2', 'audit');

      const avant = await instantane(base);
      await rejette(
        restaurerTablesModules(base, { [T]: [{ id: 'ok' }, 'abîmée'], structure: { nomOrganisme: 'X' } }, 'alice'),
        /fiche n° 2/,
        'sauvegarde abîmée',
      );
      egal(await instantane(base), avant, 'rien perdu');
      egal(await base.get('parametres', 'structure'), { cle: 'structure', valeur: structure }, 'identité inchangée');
    },
  },
  {
    nom: 'une restauration que la base refuse en cours d’écriture ne laisse rien et rend l’erreur',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      await enregistrer(base, T, { id: 'locale', nom_client: 'L' }, 'alice');
      await enregistrer(base, 'stocks_acier', { id: 'stock-local' }, 'alice');
      const avant = await instantane(base);
      const journal = (await lireJournal(base)).length;
      // checked fine (ids present), but the third table holds a value IndexedDB cannot store:
      // the first two tables were already emptied and refilled when it is met
      const nombreuses = Array.from({ length: 500 }, (_, i) => ({ id: `n${String(i).padStart(3, '0')}` }));
      const contenu = {
        [T]: nombreuses,
        catalogue_ferronnerie: [{ id: 'k1' }],
        stocks_acier: [{ id: 's1' }, { id: 's2', photo: Symbol('pas une donnée') }],
        structure: { nomOrganisme: 'Autre' },
      };
      await rejette(restaurerTablesModules(base, contenu, 'alice'), /annulée/, 'écriture refusée');
      egal(await instantane(base), avant, 'commandes, tombstones et journal inchangés');
      egal((await lireEnregistrements(base, 'catalogue_ferronnerie')).length, 0, 'catalogue resté vide');
      egal(
        (await lireEnregistrements(base, 'stocks_acier')).map((r) => r.id),
        ['stock-local'],
        'stocks inchangés',
      );
      egal(await base.get('parametres', 'structure'), undefined, 'identité inchangée');
      egal((await lireJournal(base)).length, journal, 'aucun audit');
    },
  },
];
