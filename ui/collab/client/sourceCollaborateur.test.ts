import { describe, expect, it } from 'vitest';
import { messageDeSource, RefusSource } from '../../store/sourceEnregistrements';
import type { Changement, ResultatSoumission } from './clientCollaborateur';
import { MESSAGES_SOURCE, sourceCollaborateur } from './sourceCollaborateur';

const T = 'commandes_ferronnerie';

function client(reponses: ResultatSoumission[]) {
  const envois: Changement[] = [];
  return {
    envois,
    etat: {
      tables: {
        [T]: [
          { id: 'a', est_formation: false },
          { id: 'f', est_formation: true },
        ],
      },
    } as never,
    soumettre: async (c: Changement) => (envois.push(c), reponses.shift()!),
  };
}

describe("the workspace's records in collaborator mode", () => {
  it('reads the shared table without training records', async () => {
    expect(await sourceCollaborateur(client([])).lireTout(T)).toEqual([{ id: 'a', est_formation: false }]);
  });

  it('completes a modification: new operation, version after the base, base version sent', async () => {
    const c = client([{ ok: true }]);
    const e = await sourceCollaborateur(c).enregistrer(T, { id: 'a', nom_client: 'X', est_exemple: false }, 'aide1', false, 3);
    expect(c.envois).toEqual([{ type: 'upsert', table: T, base_version: 3, record: e }]);
    expect(e).toMatchObject({ id: 'a', nom_client: 'X', version_enregistrement: 4, est_formation: false });
    expect(e.op_uuid).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(e.cree_le).toBe(e.modifie_le);
  });

  it('keeps the record as the form opened it as the base of a modification, never of a new record', async () => {
    const c = client([{ ok: true }, { ok: true }]);
    const ouvert = { id: 'a', nom_client: 'Avant', version_enregistrement: 3 };
    await sourceCollaborateur(c).enregistrer(T, { id: 'a', nom_client: 'X' }, 'aide1', false, 3, ouvert);
    await sourceCollaborateur(c).enregistrer(T, { nom_client: 'Y' }, 'aide1', false, null, ouvert);
    expect(c.envois[0].base).toEqual(ouvert);
    expect(c.envois[1].base).toBeUndefined();
  });

  it('a new record gets an id, version 1 and no base version', async () => {
    const c = client([{ ok: true }]);
    const e = await sourceCollaborateur(c).enregistrer(T, { nom_client: 'Y' }, 'aide1', false, null);
    expect(e).toMatchObject({ version_enregistrement: 1 });
    expect(typeof e.id).toBe('string');
    expect(c.envois[0].base_version).toBeUndefined();
  });

  it.each<[string, ResultatSoumission, string, boolean]>([
    ['a conflict', { ok: false, conflit: true }, MESSAGES_SOURCE.conflit, true],
    ['a refusal without message', { ok: false }, MESSAGES_SOURCE.refuse, false],
    [
      'a refusal',
      { ok: false, message: 'Rôle Lecteur : accès strictement en lecture seule.' },
      'Rôle Lecteur : accès strictement en lecture seule.',
      false,
    ],
  ])('%s rejects with the message to show', async (_cas, reponse, message, conflit) => {
    const refus = await sourceCollaborateur(client([reponse]))
      .enregistrer(T, { id: 'a' }, 'u', false, 1)
      .catch((e: unknown) => e);
    expect(refus).toBeInstanceOf(RefusSource);
    expect(refus).toMatchObject({ message, conflit });
  });

  it("offline counts as done, with the client's message", async () => {
    const e = await sourceCollaborateur(client([{ ok: true, horsLigne: true, message: 'Hors ligne : X' }])).enregistrer(
      T,
      { id: 'a' },
      'u',
      false,
      1,
    );
    expect(messageDeSource(e)).toBe('Hors ligne : X');
  });

  it('deletes in order, stops at a refusal and counts queued deletions as done', async () => {
    const c = client([{ ok: true }, { ok: true, horsLigne: true }, { ok: false }, { ok: true }]);
    const refus = await sourceCollaborateur(c)
      .supprimerGroupe(T, ['1', '2', '3', '4'], 'u')
      .catch((e: unknown) => e);
    expect(refus).toMatchObject({ message: MESSAGES_SOURCE.suppressionRefusee });
    expect(c.envois.map((e) => e.id)).toEqual(['1', '2', '3']);
    expect(await sourceCollaborateur(client([{ ok: true }, { ok: true, horsLigne: true }])).supprimerGroupe(T, ['1', '2'], 'u')).toBe(2);
  });
});
