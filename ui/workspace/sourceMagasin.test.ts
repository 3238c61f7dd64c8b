// The workspace's save on the record store when the record changed since the form opened it
// (another window, a collaborator's change pulled meanwhile): nothing is overwritten; the conflict
// dialog's queue gets both versions with the opened one as their base, and the save waits for it.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import {
  enregistrer,
  ErreurConflitEnregistrement,
  lireEnregistrement,
  lireJournal,
  ouvrirBase,
  supprimerGroupe,
  type Base,
} from '../store';
import { lireConflits, retirerConflit, viderConflits } from '../sync/conflits';
import { analyserFusion } from '../sync/fusionChamps';
import { resoudreConflitAvecMessage } from '../sync/resolution';
import { messageDeSource, RefusSource } from '../store/sourceEnregistrements';
import { MESSAGES_CONFLIT_SAISIE, sourceMagasin } from './sourceMagasin';

const COMMANDES = MODULES[0].table;

let base: Base;
beforeEach(async () => {
  viderConflits();
  base = await ouvrirBase({ fabrique: new IDBFactory() });
});

/** The record as a form opens it, then a collaborator's change stored meanwhile. */
async function ouvertPuisChange(changement: (b: Base) => Promise<unknown>) {
  const ouvert = await enregistrer(
    base,
    COMMANDES,
    { id: 'c1', numero_commande: 'FER-ZQV-001', nom_client: 'Départ', montant_verse: 1000, observations: '' },
    'patron',
  );
  await changement(base);
  return ouvert;
}

const attendreFile = async () => {
  for (let i = 0; i < 50 && lireConflits().length === 0; i++) await new Promise((ok) => setTimeout(ok, 5));
  return lireConflits()[0];
};

describe('saving with the version the form opened', () => {
  it('the store refuses a stale version and writes nothing; the current one saves', async () => {
    await ouvertPuisChange((b) => enregistrer(b, COMMANDES, { id: 'c1', observations: 'pris par téléphone' }, 'collab'));
    const journal = (await lireJournal(base)).length;
    const refus = await enregistrer(base, COMMANDES, { id: 'c1', nom_client: 'Formulaire' }, 'patron', false, 1).catch((e: unknown) => e);
    expect(refus).toBeInstanceOf(ErreurConflitEnregistrement);
    expect((refus as ErreurConflitEnregistrement).actuel).toMatchObject({ version_enregistrement: 2, observations: 'pris par téléphone' });
    expect(await lireEnregistrement(base, COMMANDES, 'c1')).toMatchObject({ nom_client: 'Départ', version_enregistrement: 2 });
    expect((await lireJournal(base)).length).toBe(journal);
    await expect(enregistrer(base, COMMANDES, { id: 'c1', nom_client: 'Formulaire' }, 'patron', false, 2)).resolves.toMatchObject({
      version_enregistrement: 3,
    });
  });

  it('meets the dialog with both versions and the opened base; the merge keeps both changes', async () => {
    const ouvert = await ouvertPuisChange((b) => enregistrer(b, COMMANDES, { id: 'c1', observations: 'pris par téléphone' }, 'collab'));
    const source = sourceMagasin(async () => base);
    const sauvegarde = source.enregistrer(
      COMMANDES,
      { id: 'c1', numero_commande: 'FER-ZQV-001', nom_client: 'Formulaire', montant_verse: 5000, observations: '' },
      'patron',
      false,
      1,
      ouvert,
    );
    const element = await attendreFile();
    expect(element).toMatchObject({ source: 'saisie', table: COMMANDES, id: 'c1', base: ouvert });
    expect(element.distant).toMatchObject({ version_enregistrement: 2, observations: 'pris par téléphone' });
    expect(element.local).toMatchObject({ nom_client: 'Formulaire', montant_verse: 5000 });
    const analyse = analyserFusion(COMMANDES, element.base ?? null, element.local, element.distant);
    expect([analyse.questions, analyse.repris.map((r) => [r.cle, r.cote])]).toEqual([
      [],
      [
        ['nom_client', 'local'],
        ['montant_verse', 'local'],
        ['observations', 'distant'],
      ],
    ]);

    const { message } = await resoudreConflitAvecMessage(base, element, { reponses: {} }, 'patron', 'zqv-aaaaaaaa');
    expect(message).toBe('Conflit résolu sur FER-ZQV-001 (fusion champ par champ).');
    retirerConflit(element, message);
    const stocke = await sauvegarde;
    expect(stocke).toMatchObject({
      nom_client: 'Formulaire',
      montant_verse: 5000,
      observations: 'pris par téléphone',
      version_enregistrement: 3,
    });
    expect(messageDeSource(stocke)).toBe(message);
  });

  it('postponed: a plain refusal, so the form stays open with its values; deleted meanwhile: asked as a deletion', async () => {
    const ouvert = await ouvertPuisChange((b) => enregistrer(b, COMMANDES, { id: 'c1', nom_client: 'Autre fenêtre' }, 'patron'));
    const source = sourceMagasin(async () => base);
    const reportee = source
      .enregistrer(COMMANDES, { id: 'c1', nom_client: 'Formulaire' }, 'patron', false, 1, ouvert)
      .catch((e: unknown) => e);
    await attendreFile();
    viderConflits();
    const refus = await reportee;
    expect(refus).toBeInstanceOf(RefusSource);
    expect([(refus as RefusSource).message, (refus as RefusSource).conflit]).toEqual([MESSAGES_CONFLIT_SAISIE.reporte, false]);
    expect(await lireEnregistrement(base, COMMANDES, 'c1')).toMatchObject({ nom_client: 'Autre fenêtre', version_enregistrement: 2 });

    await supprimerGroupe(base, COMMANDES, ['c1'], 'collab');
    const apresSuppression = source
      .enregistrer(COMMANDES, { id: 'c1', nom_client: 'Formulaire' }, 'patron', false, 2, ouvert)
      .catch((e: unknown) => e);
    const element = await attendreFile();
    expect(element).toMatchObject({ source: 'saisie', suppression: 'distant' });
    viderConflits();
    await apresSuppression;
    expect(await lireEnregistrement(base, COMMANDES, 'c1')).toBeUndefined();
  });
});
