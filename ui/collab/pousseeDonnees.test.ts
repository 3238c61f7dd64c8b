// What each cycle pushes to the sharing server, against a stand-in host that keeps its copy of the
// data and a real record store (fake-indexeddb): the full snapshot at start and whenever the
// server asks for it, otherwise only what changed, and nothing when nothing did.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import {
  ecrireDirect,
  enregistrer,
  fusionnerTombstones,
  lireEnregistrements,
  ouvrirBase,
  STORE_COMPTES,
  STORE_META,
  STORE_PARAMETRES,
  supprimerGroupe,
  TABLES_MODULES,
  type Base,
  type Enregistrement,
} from '../store';
import { ControleurPartage } from './controleurPartage';
import { HoteWifi } from './hoteWifi';
import { MESSAGE_CHANGEMENTS_REFUSES } from './pousseeDonnees';
import { construireSnapshot, type SnapshotWifi } from './snapshot';
import { HoteFactice } from './test-support/hoteFactice';

const [COMMANDES, CATALOGUE] = MODULES.map((m) => m.table);

function fiche(id: string, nom = id): Enregistrement {
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: '2026-05-12T09:00:00.000Z',
    modifie_le: '2026-05-12T09:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    nom_client: nom,
  } as Enregistrement;
}

/** Every store the page opened a transaction on or read through a shortcut, in order. */
function baseEspionnee(base: Base, lus: string[]): Base {
  return new Proxy(base, {
    get(cible, nom) {
      const valeur = Reflect.get(cible, nom, cible);
      if (typeof valeur !== 'function') return valeur;
      if (nom === 'transaction') {
        return (stores: string | string[], ...reste: unknown[]) => {
          lus.push(...(Array.isArray(stores) ? stores : [stores]));
          return (valeur as (...a: unknown[]) => unknown).call(cible, stores, ...reste);
        };
      }
      if (typeof nom === 'string' && /^(get|getAll|getKey|getAllKeys|count|put|add|delete|clear)/.test(nom)) {
        return (store: string, ...reste: unknown[]) => {
          lus.push(store);
          return (valeur as (...a: unknown[]) => unknown).call(cible, store, ...reste);
        };
      }
      return valeur.bind(cible);
    },
  });
}

let base: Base;
let hote: HoteFactice;
let lus: string[];

function controleur() {
  const espionnee = baseEspionnee(base, lus);
  const c = new ControleurPartage({ base: async () => espionnee, hote: new HoteWifi(hote), planificateur: () => () => undefined });
  c.definirUtilisateur('Atelier');
  return c;
}

const parId = (liste: readonly { id: string }[]) => [...liste].sort((a, b) => (a.id < b.id ? -1 : 1));

/** The server's copy equals what the store holds now (the full snapshot it would be sent). */
async function copieConforme(): Promise<void> {
  const attendu = await construireSnapshot(base);
  const copie = hote.copie!;
  for (const table of TABLES_MODULES) expect(parId(copie.tables[table])).toEqual(parId(attendu.tables[table]));
  expect({ ...copie, tables: null }).toEqual({ ...attendu, tables: null });
}

/** The commands a cycle sent to the host. */
async function cycle(c: ControleurPartage): Promise<string[]> {
  const avant = hote.appels.length;
  await c.cycle();
  return hote.appels.slice(avant);
}

const dernierChangement = () => hote.changements.at(-1)!;

beforeEach(async () => {
  base = await ouvrirBase({ fabrique: new IDBFactory() });
  hote = new HoteFactice('ecarts');
  lus = [];
  await ecrireDirect(base, COMMANDES, [fiche('a'), fiche('b'), fiche('c')]);
  await ecrireDirect(base, CATALOGUE, [fiche('m1')]);
});

describe('the full snapshot, then only what changed', () => {
  it('starts with everything, then pushes the records written and removed, with the tombstones that changed', async () => {
    const c = controleur();
    await c.basculer();
    expect(hote.pousses).toHaveLength(1);
    await copieConforme();

    await enregistrer(base, COMMANDES, { ...fiche('a'), op_uuid: undefined, nom_client: 'Modifié' }, 'Atelier');
    await enregistrer(base, CATALOGUE, { nom_client: 'Nouveau modèle', id: 'm2' }, 'Atelier');
    await supprimerGroupe(base, COMMANDES, ['b'], 'Atelier');
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'pousser_changements_wifi']);

    const envoye = dernierChangement();
    expect(envoye.instance).toBe(hote.instance);
    expect(Object.fromEntries(Object.entries(envoye.tables).map(([t, l]) => [t, l.map((e) => `${e.id}:${e.nom_client}`)]))).toEqual({
      [COMMANDES]: ['a:Modifié'],
      [CATALOGUE]: ['m2:Nouveau modèle'],
    });
    expect(envoye.suppressions).toEqual([{ table: COMMANDES, id: 'b' }]);
    expect(Object.keys(envoye).filter((k) => !['instance', 'tables', 'suppressions'].includes(k))).toEqual(['tombstones']);
    expect(hote.pousses).toHaveLength(1);
    await copieConforme();
  });

  it('pulled changes are stored, then travel back as changes; the full snapshot is never sent again', async () => {
    const c = controleur();
    await c.basculer();
    hote.mutations = [
      { op_uuid: 'p1', type: 'upsert', table: COMMANDES, record: { ...fiche('n'), op_uuid: 'p1' }, utilisateur: 'aide1' },
      { op_uuid: 'p2', type: 'delete', table: COMMANDES, id: 'c', utilisateur: 'aide1' },
    ];
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'accuser_mutations_wifi', 'pousser_changements_wifi']);
    expect((await lireEnregistrements(base, COMMANDES)).map((e) => e.id)).toEqual(['a', 'b', 'n']);
    expect(dernierChangement().suppressions).toEqual([{ table: COMMANDES, id: 'c' }]);
    expect(hote.pousses).toHaveLength(1);
    await copieConforme();
  });

  it('a cycle with nothing pulled and nothing changed reads no module table and pushes nothing', async () => {
    const c = controleur();
    await c.basculer();
    await enregistrer(base, COMMANDES, fiche('x'), 'Atelier');
    await cycle(c);
    const revision = hote.revision;
    lus.length = 0;

    for (let k = 0; k < 3; k++) expect(await cycle(c)).toEqual(['tirer_mutations_wifi']);
    expect(lus.filter((store) => TABLES_MODULES.includes(store))).toEqual([]);
    expect(lus.length).toBeGreaterThan(0);
    expect(hote.revision).toBe(revision);
    expect(c.erreurPartage).toBeNull();
  });

  it('a training record never travels: one that became training is removed from the server', async () => {
    const c = controleur();
    await c.basculer();
    await enregistrer(base, COMMANDES, { ...fiche('a'), op_uuid: undefined }, 'Atelier', true);
    await enregistrer(base, COMMANDES, fiche('f1'), 'Atelier', true);
    await cycle(c);
    expect(dernierChangement().tables).toEqual({});
    expect(dernierChangement().suppressions).toEqual([
      { table: COMMANDES, id: 'a' },
      { table: COMMANDES, id: 'f1' },
    ]);
    expect(hote.copie!.tables[COMMANDES].map((e) => e.id)).toEqual(['b', 'c']);
    await copieConforme();
  });
});

describe('accounts, invitations, identity and tombstones', () => {
  const cas: { partie: keyof SnapshotWifi; ecrire(b: Base): Promise<unknown> }[] = [
    { partie: 'comptes', ecrire: (b) => b.put(STORE_COMPTES, { id: 'c2', identifiant: 'aide1', role: 'operateur', actif: true }) },
    {
      partie: 'invitations',
      ecrire: (b) => b.put(STORE_META, { cle: 'invitations_equipe', valeur: [{ code: '004217', expire_le_ms: 42 }] }),
    },
    { partie: 'structure', ecrire: (b) => b.put(STORE_PARAMETRES, { cle: 'structure', valeur: { nomOrganisme: 'Ferronnerie Mfilou' } }) },
    {
      partie: 'tombstones',
      ecrire: (b) =>
        fusionnerTombstones(b, [{ table: COMMANDES, id: 'ailleurs', deleted_at: '2026-05-12T09:00:00.000Z', deleted_by: 'x' }]),
    },
  ];

  it.each(cas)('$partie: travels whole when it changed, alone, then no more', async ({ partie, ecrire }) => {
    const c = controleur();
    await c.basculer();
    await ecrire(base);
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'pousser_changements_wifi']);
    const envoye = dernierChangement();
    expect(Object.keys(envoye).sort()).toEqual(['instance', partie, 'suppressions', 'tables'].sort());
    expect(envoye.tables).toEqual({});
    expect(envoye.suppressions).toEqual([]);
    await copieConforme();
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi']);
  });

  it('accounts updated by the server (a first access) come back to it as they are stored', async () => {
    const compte = { id: 'c2', identifiant: 'aide1', role: 'operateur', actif: true, premier_acces: true, sel_hex: 'a' };
    await base.put(STORE_COMPTES, compte);
    const c = controleur();
    await c.basculer();
    hote.comptes_maj = [{ ...compte, premier_acces: false, sel_hex: 'b' }];
    await cycle(c);
    expect(dernierChangement().comptes).toEqual([{ ...compte, premier_acces: false, sel_hex: 'b' }]);
    await copieConforme();
  });
});

describe('when the full snapshot is sent again', () => {
  it('the server restarted (complet_requis): the same cycle sends everything, and changes follow again', async () => {
    const c = controleur();
    await c.basculer();
    hote.redemarrer();
    await enregistrer(base, COMMANDES, fiche('apres'), 'Atelier');
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'pousser_changements_wifi', 'maj_snapshot_wifi']);
    await copieConforme();
    await enregistrer(base, COMMANDES, fiche('ensuite'), 'Atelier');
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'pousser_changements_wifi']);
    expect(dernierChangement().instance).toBe(hote.instance);
    await copieConforme();
  });

  it('an answer naming another server state: the next push is the full snapshot', async () => {
    const c = controleur();
    await c.basculer();
    const invoquer = hote.invoquer.bind(hote);
    hote.invoquer = async <T>(commande: string, args?: Record<string, unknown>): Promise<T> => {
      const reponse = await invoquer<T>(commande, args);
      return (
        commande === 'pousser_changements_wifi'
          ? JSON.stringify({ ...JSON.parse(reponse as string), instance: 'autre0000000000000' })
          : reponse
      ) as T;
    };
    await enregistrer(base, COMMANDES, fiche('x'), 'Atelier');
    await cycle(c);
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'maj_snapshot_wifi']);
  });

  const relectures: { nom: string; ecrire(): Promise<void> }[] = [
    {
      nom: 'a table emptied',
      async ecrire() {
        const tx = base.transaction([COMMANDES], 'readwrite');
        await tx.objectStore(COMMANDES).clear();
        await tx.objectStore(COMMANDES).put(fiche('seul'));
        await tx.done;
      },
    },
    {
      nom: 'a range of records removed (no notice per record)',
      async ecrire() {
        const tx = base.transaction([COMMANDES], 'readwrite');
        await tx.objectStore(COMMANDES).delete(IDBKeyRange.bound('a', 'b'));
        await tx.done;
      },
    },
  ];

  it.each(relectures)('$nom: read again whole and sent as the full snapshot', async ({ ecrire }) => {
    const c = controleur();
    await c.basculer();
    await ecrire();
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'maj_snapshot_wifi']);
    await copieConforme();
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi']);
  });

  it('an older host: every cycle sends the full snapshot, as that host expects', async () => {
    hote = new HoteFactice('ancienne');
    const c = controleur();
    await c.basculer();
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'maj_snapshot_wifi']);
    await enregistrer(base, COMMANDES, fiche('x'), 'Atelier');
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'maj_snapshot_wifi']);
    await copieConforme();
  });

  it('a host that names its state but does not know the push of changes: full snapshots from then on', async () => {
    const c = controleur();
    await c.basculer();
    const invoquer = hote.invoquer.bind(hote);
    hote.invoquer = async <T>(commande: string, args?: Record<string, unknown>): Promise<T> => {
      if (commande === 'pousser_changements_wifi') {
        hote.appels.push(commande);
        throw new Error('Commande hôte inconnue : pousser_changements_wifi');
      }
      return invoquer<T>(commande, args);
    };
    await enregistrer(base, COMMANDES, fiche('x'), 'Atelier');
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'pousser_changements_wifi', 'maj_snapshot_wifi']);
    expect(c.erreurPartage).toBeNull();
    await copieConforme();
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'maj_snapshot_wifi']);
  });
});

describe('changes are forgotten only once the server took them', () => {
  it('a failed push keeps them (and shows why); the next cycle sends them with what came since', async () => {
    const c = controleur();
    await c.basculer();
    await enregistrer(base, COMMANDES, fiche('x'), 'Atelier');
    await supprimerGroupe(base, COMMANDES, ['a'], 'Atelier');
    hote.echecChangements = 'Hôte occupé';
    await cycle(c);
    expect(c.erreurPartage).toBe('Partage en erreur : Hôte occupé');
    expect(hote.copie!.tables[COMMANDES].map((e) => e.id)).toEqual(['a', 'b', 'c']);

    hote.echecChangements = null;
    await base.put(STORE_COMPTES, { id: 'c9', identifiant: 'aide9', role: 'lecteur', actif: true });
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'pousser_changements_wifi']);
    expect(c.erreurPartage).toBeNull();
    await copieConforme();
  });

  it('a refusal without reason is an error, not a success, and keeps them too', async () => {
    const c = controleur();
    await c.basculer();
    const invoquer = hote.invoquer.bind(hote);
    let refuser = true;
    hote.invoquer = async <T>(commande: string, args?: Record<string, unknown>): Promise<T> =>
      (commande === 'pousser_changements_wifi' && refuser ? JSON.stringify({ ok: false }) : await invoquer<T>(commande, args)) as T;
    await enregistrer(base, COMMANDES, fiche('x'), 'Atelier');
    await cycle(c);
    expect(c.erreurPartage).toBe('Partage en erreur : ' + MESSAGE_CHANGEMENTS_REFUSES);
    refuser = false;
    await cycle(c);
    expect(c.erreurPartage).toBeNull();
    await copieConforme();
  });

  it('a write heard while a push is in flight travels with the next one', async () => {
    const c = controleur();
    await c.basculer();
    await enregistrer(base, COMMANDES, fiche('x', 'premier'), 'Atelier');
    hote.pendantChangements = async () => {
      hote.pendantChangements = null;
      await enregistrer(base, COMMANDES, fiche('y', 'pendant'), 'Atelier');
      await enregistrer(base, COMMANDES, { ...fiche('x'), op_uuid: undefined, nom_client: 'repris pendant' }, 'Atelier');
    };
    await cycle(c);
    expect(dernierChangement().tables[COMMANDES].map((e) => e.nom_client)).toEqual(['premier']);
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi', 'pousser_changements_wifi']);
    expect(
      dernierChangement()
        .tables[COMMANDES].map((e) => `${e.id}:${e.nom_client}`)
        .sort(),
    ).toEqual(['x:repris pendant', 'y:pendant']);
    await copieConforme();
  });

  it('stopping forgets what was gathered; starting again sends everything', async () => {
    const c = controleur();
    await c.basculer();
    await c.basculer();
    await enregistrer(base, COMMANDES, fiche('hors-partage'), 'Atelier');
    await c.basculer();
    expect(hote.pousses).toHaveLength(2);
    expect(hote.pousses[1].tables[COMMANDES].map((e) => e.id)).toContain('hors-partage');
    expect(await cycle(c)).toEqual(['tirer_mutations_wifi']);
  });
});
