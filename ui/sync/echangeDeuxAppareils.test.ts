// Two installations exchanging sync packages over fake-indexeddb: what one import does with a
// record each side changed (or not) since their common base, as a table of cases; then the
// settling of what was asked, the next exchange, and a package written by the previous version.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import {
  enregistrer,
  lireEnregistrement,
  lireJournal,
  lireTombstones,
  ouvrirBase,
  supprimerGroupe,
  type Base,
  type Enregistrement,
} from '../store';
import { viderConflits, type ElementConflit } from './conflits';
import { analyserFusion } from './fusionChamps';
import { construirePaquet, importerPaquet, retenirEchange, serialiserPaquet, type ResultatImport } from './paquetSync';
import { resoudreConflit, type DecisionConflit } from './resolution';

const COMMANDES = MODULES[0].table;
const ID = 'fer-2';
const DEPART = { id: ID, numero_commande: 'FER-ZQV-002', nom_client: 'Départ', montant_verse: 1000, observations: 'départ' };

const nouvelle = () => ouvrirBase({ fabrique: new IDBFactory() });

/** `de` exports (and remembers what it sent), `vers` imports. */
async function envoyer(de: Base, vers: Base, appareil: string): Promise<ResultatImport> {
  const paquet = await construirePaquet(de, appareil);
  await retenirEchange(de, paquet);
  return importerPaquet(vers, serialiserPaquet(paquet), 'patron', 'zqv-recoit');
}

/** Both export before either imports, then each imports the other's package: what each import did. */
async function croiser(a: Base, b: Base): Promise<[ResultatImport, ResultatImport]> {
  const deA = await construirePaquet(a, 'zqv-aaaaaaaa');
  await retenirEchange(a, deA);
  const deB = await construirePaquet(b, 'zqv-bbbbbbbb');
  await retenirEchange(b, deB);
  const surA = await importerPaquet(a, serialiserPaquet(deB), 'patron');
  const surB = await importerPaquet(b, serialiserPaquet(deA), 'patron');
  return [surA, surB];
}

type Geste = (b: Base) => Promise<unknown>;
const modifier =
  (champs: Record<string, unknown>): Geste =>
  (b) =>
    enregistrer(b, COMMANDES, { id: ID, ...champs }, 'patron');
const deuxFois =
  (a: Geste, b: Geste): Geste =>
  async (base) => {
    await a(base);
    await b(base);
  };
const supprimer: Geste = (b) => supprimerGroupe(b, COMMANDES, [ID], 'patron');
const rien: Geste = async () => undefined;

interface Attendu {
  compte: [ajoutes: number, remplaces: number, supprimes: number, fusionnes: number, conflits: number];
  /** The conflict item's deleted side, and the fields it asks. */
  conflit?: { suppression?: 'local' | 'distant'; questions: string[]; base: boolean };
  /** The record on the receiving side afterwards (null: absent). */
  ici: Partial<Enregistrement> | null;
}

describe('one import between two installations that exchanged before', () => {
  beforeEach(() => viderConflits());

  it.each<[string, Geste, Geste, Attendu]>([
    [
      'changed over there only: taken',
      modifier({ nom_client: 'Là-bas' }),
      rien,
      { compte: [0, 1, 0, 0, 0], ici: { nom_client: 'Là-bas', version_enregistrement: 2 } },
    ],
    [
      'changed here only: kept, whatever the numbers',
      rien,
      deuxFois(modifier({ nom_client: 'Ici' }), modifier({ observations: 'ici' })),
      { compte: [0, 0, 0, 0, 0], ici: { nom_client: 'Ici', version_enregistrement: 3 } },
    ],
    [
      'both sides, same value: nothing to ask',
      modifier({ nom_client: 'Même' }),
      modifier({ nom_client: 'Même' }),
      { compte: [0, 0, 0, 0, 0], ici: { nom_client: 'Même' } },
    ],
    [
      'both sides, different fields: merged without a question, new version',
      modifier({ montant_verse: 5000 }),
      modifier({ observations: 'cotes 120 × 200' }),
      { compte: [0, 0, 0, 1, 0], ici: { montant_verse: 5000, observations: 'cotes 120 × 200', version_enregistrement: 3 } },
    ],
    [
      'both sides, same field, different values: asked with the base',
      modifier({ nom_client: 'Là-bas', montant_verse: 7000 }),
      modifier({ nom_client: 'Ici' }),
      {
        compte: [0, 0, 0, 0, 1],
        conflit: { questions: ['nom_client'], base: true },
        ici: { nom_client: 'Ici', version_enregistrement: 2 },
      },
    ],
    [
      'edited once over there (v2), twice here (v3): a conflict, not the higher number',
      modifier({ observations: 'note de A' }),
      deuxFois(modifier({ observations: 'B1' }), modifier({ observations: 'B2' })),
      {
        compte: [0, 0, 0, 0, 1],
        conflit: { questions: ['observations'], base: true },
        ici: { observations: 'B2', version_enregistrement: 3 },
      },
    ],
    [
      'deleted over there, edited here: asked, the record stays meanwhile',
      supprimer,
      modifier({ montant_verse: 2000 }),
      { compte: [0, 0, 0, 0, 1], conflit: { suppression: 'distant', questions: [], base: true }, ici: { montant_verse: 2000 } },
    ],
    [
      'edited over there, deleted here: asked, the deletion stays meanwhile',
      modifier({ montant_verse: 3000 }),
      supprimer,
      { compte: [0, 0, 0, 0, 1], conflit: { suppression: 'local', questions: [], base: true }, ici: null },
    ],
    ['deleted on both sides: nothing to ask', supprimer, supprimer, { compte: [0, 0, 0, 0, 0], ici: null }],
    ['deleted over there, unchanged here: deleted', supprimer, rien, { compte: [0, 0, 1, 0, 0], ici: null }],
  ])('%s', async (_, laBas, ici, attendu) => {
    const a = await nouvelle();
    const b = await nouvelle();
    await enregistrer(a, COMMANDES, DEPART, 'patron');
    await envoyer(a, b, 'zqv-aaaaaaaa');
    await laBas(a);
    await ici(b);
    const r = await envoyer(a, b, 'zqv-aaaaaaaa');
    expect([r.ajoutes, r.remplaces, r.supprimes, r.fusionnes ?? 0, r.conflits.length]).toEqual(attendu.compte);
    if (attendu.conflit) {
      const c = r.conflits[0];
      expect(c).toMatchObject({ table: COMMANDES, id: ID, source: 'paquet', origine: 'Appareil zqv-aaaaaaaa' });
      expect(c.suppression).toBe(attendu.conflit.suppression);
      expect(c.base ? (c.base as Record<string, unknown>).nom_client : null).toBe(attendu.conflit.base ? 'Départ' : null);
      if (!c.suppression)
        expect(analyserFusion(COMMANDES, c.base ?? null, c.local, c.distant).questions.map((q) => q.cle)).toEqual(
          attendu.conflit.questions,
        );
    }
    const stocke = await lireEnregistrement(b, COMMANDES, ID);
    if (attendu.ici === null) expect(stocke).toBeUndefined();
    else expect(stocke).toMatchObject(attendu.ici);
  });

  it('a record new on both sides with the same id is asked, without a base', async () => {
    const a = await nouvelle();
    const b = await nouvelle();
    await enregistrer(a, COMMANDES, { ...DEPART, nom_client: 'Créée là-bas' }, 'patron');
    await enregistrer(b, COMMANDES, { ...DEPART, nom_client: 'Créée ici' }, 'patron');
    const r = await envoyer(a, b, 'zqv-aaaaaaaa');
    expect(r.conflits).toHaveLength(1);
    expect(r.conflits[0].base ?? null).toBeNull();
    expect(analyserFusion(COMMANDES, null, r.conflits[0].local, r.conflits[0].distant).questions.map((q) => q.cle)).toEqual(['nom_client']);
  });
});

describe('settling, then the next exchange', () => {
  beforeEach(() => viderConflits());

  async function deuxAppareils() {
    const a = await nouvelle();
    const b = await nouvelle();
    await enregistrer(a, COMMANDES, DEPART, 'patron');
    await envoyer(a, b, 'zqv-aaaaaaaa');
    return { a, b };
  }

  it.each<[string, DecisionConflit, Partial<Enregistrement>, string]>([
    [
      'an answer per field merges both sides',
      { reponses: { nom_client: 'distant' } },
      { nom_client: 'Là-bas', montant_verse: 4000, observations: 'ici' },
      'CONFLIT_RESOLU_FUSION',
    ],
    [
      '"all mine" still takes what only the other side changed',
      'local',
      { nom_client: 'Ici', montant_verse: 4000, observations: 'ici' },
      'CONFLIT_RESOLU_FUSION',
    ],
  ])('%s; the other installation then takes the result as a plain step forward', async (_, decision, attendu, action) => {
    const { a, b } = await deuxAppareils();
    await enregistrer(a, COMMANDES, { id: ID, nom_client: 'Là-bas', montant_verse: 4000 }, 'patron');
    await enregistrer(b, COMMANDES, { id: ID, nom_client: 'Ici', observations: 'ici' }, 'patron');
    const r = await envoyer(a, b, 'zqv-aaaaaaaa');
    const stocke = await resoudreConflit(b, r.conflits[0], decision, 'patron', 'zqv-bbbbbbbb');
    expect(stocke).toMatchObject({ ...attendu, version_enregistrement: 3 });
    const journal = (await lireJournal(b)).at(-1)!;
    expect([journal.action, journal.cible, journal.details]).toEqual([
      action,
      `${COMMANDES}:${ID}`,
      'version=3;origines=zqv-bbbbbbbb v2 + Appareil zqv-aaaaaaaa v2',
    ]);

    const retour = await envoyer(b, a, 'zqv-bbbbbbbb');
    expect([retour.remplaces, retour.conflits.length]).toEqual([1, 0]);
    expect(await lireEnregistrement(a, COMMANDES, ID)).toEqual(stocke);
  });

  it.each<[string, 'local' | 'distant', boolean]>([
    ['keeping the deletion removes the record on both sides', 'distant', false],
    ['restoring with the edit brings the record back on both sides', 'local', true],
  ])('edit against deletion: %s', async (_, decision, present) => {
    const { a, b } = await deuxAppareils();
    await supprimerGroupe(a, COMMANDES, [ID], 'patron');
    await enregistrer(b, COMMANDES, { id: ID, montant_verse: 2500 }, 'patron');
    const r = await envoyer(a, b, 'zqv-aaaaaaaa');
    const element: ElementConflit = r.conflits[0];
    expect(element.suppression).toBe('distant');
    await resoudreConflit(b, element, decision, 'patron');
    const retour = await envoyer(b, a, 'zqv-bbbbbbbb');
    expect(retour.conflits).toEqual([]);
    for (const appareil of [a, b]) {
      const stocke = await lireEnregistrement(appareil, COMMANDES, ID);
      if (present) expect(stocke).toMatchObject({ montant_verse: 2500 });
      else expect(stocke).toBeUndefined();
      expect((await lireTombstones(appareil)).some((t) => t.id === ID)).toBe(!present);
    }
    // And a further round in the other direction changes nothing.
    const encore = await envoyer(a, b, 'zqv-aaaaaaaa');
    expect([encore.ajoutes, encore.remplaces, encore.supprimes, encore.conflits.length]).toEqual([0, 0, 0, 0]);
  });
});

describe('crossing packages (both export before either imports)', () => {
  beforeEach(() => viderConflits());

  it('different fields merge the same way on both sides, and the next round finds nothing to do', async () => {
    const a = await nouvelle();
    const b = await nouvelle();
    await enregistrer(a, COMMANDES, DEPART, 'patron');
    await envoyer(a, b, 'zqv-aaaaaaaa');
    await enregistrer(a, COMMANDES, { id: ID, montant_verse: 5000 }, 'patron');
    await enregistrer(b, COMMANDES, { id: ID, observations: 'cotes' }, 'patron');
    const [surA, surB] = await croiser(a, b);
    expect([surA.fusionnes, surA.conflits.length, surB.fusionnes, surB.conflits.length]).toEqual([1, 0, 1, 0]);
    const [fa, fb] = [await lireEnregistrement(a, COMMANDES, ID), await lireEnregistrement(b, COMMANDES, ID)];
    expect(fa).toMatchObject({ montant_verse: 5000, observations: 'cotes' });
    expect(fb).toMatchObject({ montant_verse: 5000, observations: 'cotes' });
    const encore = [await envoyer(a, b, 'zqv-aaaaaaaa'), await envoyer(b, a, 'zqv-bbbbbbbb')];
    expect(encore.map((r) => [r.ajoutes, r.remplaces, r.supprimes, r.fusionnes, r.conflits.length])).toEqual([
      [0, 0, 0, 0, 0],
      [0, 0, 0, 0, 0],
    ]);
  });

  it('the same field changed on both sides is asked on both sides, never settled by the numbers', async () => {
    const a = await nouvelle();
    const b = await nouvelle();
    await enregistrer(a, COMMANDES, DEPART, 'patron');
    await envoyer(a, b, 'zqv-aaaaaaaa');
    await enregistrer(a, COMMANDES, { id: ID, nom_client: 'A' }, 'patron');
    await enregistrer(b, COMMANDES, { id: ID, nom_client: 'B1' }, 'patron');
    await enregistrer(b, COMMANDES, { id: ID, nom_client: 'B2' }, 'patron');
    const [surA, surB] = await croiser(a, b);
    expect([surA.remplaces, surA.conflits.length, surB.remplaces, surB.conflits.length]).toEqual([0, 1, 0, 1]);
    expect((await lireEnregistrement(a, COMMANDES, ID))?.nom_client).toBe('A');
  });
});

describe('a package written by the previous version (no bases)', () => {
  beforeEach(() => viderConflits());

  /** The previous version's file: its five keys, nothing about bases. */
  function ancienPaquet(enregistrements: Enregistrement[], tombstones: unknown[] = []): string {
    return JSON.stringify(
      {
        version_format: 1,
        appareil_emetteur: 'zqv-0ld0ld00',
        genere_le: '2026-03-01T00:00:00.000Z',
        tables: { [COMMANDES]: enregistrements },
        tombstones,
      },
      null,
      2,
    );
  }

  it('imports with the version rules where this side did not change since its base, and asks where both changed', async () => {
    const b = await nouvelle();
    const a = await nouvelle();
    await enregistrer(a, COMMANDES, DEPART, 'patron');
    await enregistrer(a, COMMANDES, { ...DEPART, id: 'fer-3', numero_commande: 'FER-ZQV-003' }, 'patron');
    await envoyer(a, b, 'zqv-aaaaaaaa');
    // Over there, with the previous version: both records edited twice.
    const apres = (e: Enregistrement, champs: Record<string, unknown>) =>
      ({ ...e, ...champs, version_enregistrement: 3, op_uuid: `op-${e.id}-3` }) as Enregistrement;
    const [f2, f3] = [(await lireEnregistrement(a, COMMANDES, ID))!, (await lireEnregistrement(a, COMMANDES, 'fer-3'))!];
    // Here: fer-2 edited once (v2); fer-3 untouched.
    await enregistrer(b, COMMANDES, { id: ID, nom_client: 'Ici' }, 'patron');
    const r = await importerPaquet(b, ancienPaquet([apres(f2, { nom_client: 'Là-bas' }), apres(f3, { nom_client: 'Là-bas 3' })]), 'patron');
    expect([r.ajoutes, r.remplaces, r.supprimes, r.conflits.length]).toEqual([0, 1, 0, 1]);
    expect(r.conflits[0]).toMatchObject({ id: ID, origine: 'Appareil zqv-0ld0ld00' });
    expect((r.conflits[0].base as Record<string, unknown>).nom_client).toBe('Départ');
    expect(await lireEnregistrement(b, COMMANDES, 'fer-3')).toMatchObject({ nom_client: 'Là-bas 3', version_enregistrement: 3 });
    expect(await lireEnregistrement(b, COMMANDES, ID)).toMatchObject({ nom_client: 'Ici', version_enregistrement: 2 });
  });

  it('its deletion does not remove a record changed here since the base: asked instead', async () => {
    const b = await nouvelle();
    const a = await nouvelle();
    await enregistrer(a, COMMANDES, DEPART, 'patron');
    await envoyer(a, b, 'zqv-aaaaaaaa');
    await enregistrer(b, COMMANDES, { id: ID, montant_verse: 9000 }, 'patron');
    const r = await importerPaquet(
      b,
      ancienPaquet([], [{ table: COMMANDES, id: ID, deleted_at: '2026-03-01T00:00:00.000Z', deleted_by: 'x' }]),
      'patron',
    );
    expect([r.supprimes, r.conflits.length, r.conflits[0]?.suppression]).toEqual([0, 1, 'distant']);
    expect(await lireEnregistrement(b, COMMANDES, ID)).toMatchObject({ montant_verse: 9000 });
    // The undecided deletion does not join the local list: the next export does not carry it as ours.
    expect((await lireTombstones(b)).some((t) => t.id === ID)).toBe(false);
  });
});
