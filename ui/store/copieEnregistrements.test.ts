// The in-memory copy stays equal to the store after every kind of write, made through the store's
// functions, through a raw transaction of the connection, or from another window of the profile.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import { dansTransaction, STORE_JOURNAL, type Base } from './base';
import { compterHorsFormation } from './comptage';
import { CopieEnregistrements, LOT_CHARGEMENT } from './copieEnregistrements';
import { ecrireDirect, enregistrer, lireEnregistrements, supprimerGroupe, type Enregistrement } from './enregistrements';
import { effacerExemples, genererExemples } from './exemples';
import { restaurerTablesModules } from './restauration';
import { ouvrirBase } from './schema';
import { appliquerTombstonesDistants } from './tombstones';

const [COMMANDES, CATALOGUE] = MODULES.map((m) => m.table);

function fiche(id: string, champs: Record<string, unknown> = {}): Enregistrement {
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: '2026-01-01T00:00:00.000Z',
    modifie_le: '2026-01-01T00:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    ...champs,
  };
}

let ouvertes: Base[] = [];
let numero = 0;

async function preparer() {
  const fabrique = new IDBFactory();
  // a name of its own: windows of one profile talk on a channel named after the database
  const nom = `copie-${process.pid}-${++numero}`;
  const base = await ouvrirBase({ fabrique, nom });
  ouvertes.push(base);
  await ecrireDirect(base, COMMANDES, [fiche('c1', { nom_client: 'Mabiala' }), fiche('c2'), fiche('f1', { est_formation: true })]);
  await ecrireDirect(base, CATALOGUE, [fiche('k1')]);
  const copie = new CopieEnregistrements(async () => base);
  await copie.precharger();
  const changees: string[] = [];
  copie.suivre((tables) => changees.push(...tables));
  return { base, copie, changees, fabrique, nom };
}

afterEach(() => {
  for (const b of ouvertes) b.close();
  ouvertes = [];
});

async function egaleAuMagasin(copie: CopieEnregistrements, base: Base): Promise<void> {
  for (const table of MODULES.map((m) => m.table)) {
    expect(await copie.lire(table), table).toEqual(await lireEnregistrements(base, table));
  }
  expect(await copie.nombresHorsFormation()).toEqual(await compterHorsFormation(base));
}

async function jusqua(condition: () => boolean): Promise<void> {
  for (let i = 0; i < 400 && !condition(); i++) await new Promise((r) => setTimeout(r, 5));
  expect(condition()).toBe(true);
}

const ECRITURES: { nom: string; tables: string[]; ecrire(base: Base): Promise<unknown> }[] = [
  { nom: 'création', tables: [COMMANDES], ecrire: (b) => enregistrer(b, COMMANDES, { nom_client: 'Nouveau' }, 'patron') },
  { nom: 'modification', tables: [COMMANDES], ecrire: (b) => enregistrer(b, COMMANDES, { id: 'c1', nom_client: 'Autre' }, 'patron') },
  { nom: 'enregistrement de formation', tables: [COMMANDES], ecrire: (b) => enregistrer(b, COMMANDES, { id: 'c2' }, 'patron', true) },
  { nom: 'suppression groupée', tables: [COMMANDES], ecrire: (b) => supprimerGroupe(b, COMMANDES, ['c1', 'f1', 'absent'], 'patron') },
  {
    nom: 'écriture directe',
    tables: [CATALOGUE],
    ecrire: (b) => ecrireDirect(b, CATALOGUE, [fiche('k1', { designation: 'x' }), fiche('k2')]),
  },
  {
    nom: 'transaction brute (import de paquet)',
    tables: [COMMANDES, CATALOGUE],
    ecrire: (b) =>
      dansTransaction(b, [COMMANDES, CATALOGUE, STORE_JOURNAL], async (tx) => {
        await tx.objectStore(COMMANDES).delete('c2');
        await tx.objectStore(CATALOGUE).put(fiche('k9', { est_formation: true }));
        await tx.objectStore(COMMANDES).put(fiche('c2', { nom_client: 'revenu' }));
      }),
  },
  {
    nom: 'restauration',
    tables: [COMMANDES],
    ecrire: (b) => restaurerTablesModules(b, { [COMMANDES]: [fiche('r1'), fiche('r2', { est_formation: true })] }, 'patron'),
  },
  {
    nom: 'suppressions distantes',
    tables: [COMMANDES],
    ecrire: (b) => appliquerTombstonesDistants(b, [{ table: COMMANDES, id: 'c2', deleted_at: '', deleted_by: 'x' }], 'patron'),
  },
  { nom: 'génération des exemples', tables: MODULES.map((m) => m.table), ecrire: (b) => genererExemples(b, 'patron') },
  {
    nom: 'effacement des exemples (curseur)',
    tables: [COMMANDES],
    ecrire: async (b) => {
      await ecrireDirect(b, COMMANDES, [fiche('e1', { est_exemple: true })]);
      await effacerExemples(b, 'patron');
    },
  },
  { nom: 'raccourci de la connexion', tables: [CATALOGUE], ecrire: (b) => b.put(CATALOGUE, fiche('k3')) },
  { nom: 'suppression d’un intervalle de clés', tables: [COMMANDES], ecrire: (b) => b.delete(COMMANDES, IDBKeyRange.bound('c1', 'c9')) },
];

describe('copie en mémoire des tables', () => {
  it.each(ECRITURES)('reste égale au magasin après : $nom', async ({ tables, ecrire }) => {
    const { base, copie, changees } = await preparer();
    await ecrire(base);
    await jusqua(() => tables.every((t) => changees.includes(t)));
    await egaleAuMagasin(copie, base);
  });

  it('sous test, une liste partagée est figée : un lecteur qui la modifierait échoue', async () => {
    const { copie } = await preparer();
    const liste = (await copie.lire(COMMANDES)) as Enregistrement[];
    expect(() => liste.push(fiche('intrus'))).toThrow(TypeError);
    expect(await copie.lire(COMMANDES)).not.toContainEqual(fiche('intrus'));
  });

  it('une écriture annulée ne change rien', async () => {
    const { base, copie, changees } = await preparer();
    const avant = await copie.lire(COMMANDES);
    await expect(
      dansTransaction(base, [COMMANDES], async (tx) => {
        await tx.objectStore(COMMANDES).put(fiche('x1'));
        throw new Error('panne');
      }),
    ).rejects.toThrow(/panne/);
    expect(changees).toEqual([]);
    expect(await copie.lire(COMMANDES)).toBe(avant);
    await egaleAuMagasin(copie, base);
  });

  it('une écriture d’une autre fenêtre du même profil est remarquée et la table relue', async () => {
    const { base, copie, changees, fabrique, nom } = await preparer();
    const autreFenetre = await ouvrirBase({ fabrique, nom });
    ouvertes.push(autreFenetre);
    await enregistrer(autreFenetre, COMMANDES, { id: 'c1', nom_client: 'vu ailleurs' }, 'patron');
    await supprimerGroupe(autreFenetre, CATALOGUE, ['k1'], 'patron');
    await jusqua(() => changees.includes(COMMANDES) && changees.includes(CATALOGUE));
    expect((await copie.lire(COMMANDES)).find((e) => e.id === 'c1')?.nom_client).toBe('vu ailleurs');
    await egaleAuMagasin(copie, base);
  });

  it('les écritures faites pendant la lecture d’une table ne sont pas perdues ; les lots se suivent', async () => {
    const { base } = await preparer();
    const nombreux = Array.from({ length: LOT_CHARGEMENT * 2 + 5 }, (_, i) => fiche(`n${String(i).padStart(5, '0')}`));
    await ecrireDirect(base, CATALOGUE, nombreux);
    const copie = new CopieEnregistrements(async () => base);
    const lecture = copie.lire(CATALOGUE);
    await Promise.all([
      enregistrer(base, CATALOGUE, { id: 'n00003', designation: 'pendant' }, 'patron'),
      supprimerGroupe(base, CATALOGUE, ['n01500'], 'patron'),
    ]);
    await lecture;
    await egaleAuMagasin(copie, base);
  }, 60_000);
});
