// @vitest-environment happy-dom
// The workspace over the real record store (fake-indexeddb): versions, audit entries and tombstones.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { moduleParId, type DefinitionModule } from '../catalogue';
import {
  enregistrer,
  genererExemples,
  supprimerGroupe,
  lireEnregistrements,
  lireJournal,
  lireTombstones,
  ouvrirBase,
  type Base,
} from '../store';
import { oublierEtatsListe } from './memoireEtatListe';
import { oublierListes } from './memoireListes';
import type { SourceEnregistrements } from '../store/sourceEnregistrements';
import { sourceMagasin } from './sourceMagasin';
import { bouton, cliquer, jusqua, monter, parLibelle, premieresCellules, saisir, type Montage } from './outilsEssai';

const m1 = moduleParId('module1') as DefinitionModule;
let base: Base;
let montage: Montage<SourceEnregistrements> | null = null;

beforeEach(async () => {
  oublierEtatsListe();
  oublierListes();
  localStorage.clear();
  base = await ouvrirBase({ fabrique: new IDBFactory(), nom: 'essai-espace' });
  await genererExemples(base, 'patron');
});
afterEach(() => {
  montage?.demonter();
  montage = null;
  base.close();
});

describe('workspace over the record store', () => {
  it('modifying an example makes it a real record at version 2 with a MODIFICATION entry', async () => {
    montage = await monter(m1, { source: sourceMagasin(async () => base) });
    await jusqua(() => premieresCellules(montage!.racine).length === 3);
    expect(premieresCellules(montage.racine)[0]).toBe('EXEMPLE FER-ZQV-003');
    await cliquer(bouton(montage.racine, 'Modifier'));
    await saisir(parLibelle(montage.racine, 'Client'), 'M. Fulbert (client fidèle)');
    await cliquer(bouton(montage.racine, 'Mettre à jour'));
    await jusqua(() => montage!.racine.querySelector('.velkor-espace-entete p')?.textContent === '3 éléments');
    const stocke = (await lireEnregistrements(base, m1.table)).find((e) => e.id === 'ex-module1-3')!;
    expect(stocke).toMatchObject({ version_enregistrement: 2, est_exemple: false, nom_client: 'M. Fulbert (client fidèle)' });
    expect(stocke.op_uuid).not.toBe('op-ex-module1-3');
    const derniere = (await lireJournal(base)).at(-1)!;
    expect([derniere.action, derniere.cible, derniere.utilisateur]).toEqual([
      'MODIFICATION',
      'commandes_ferronnerie:ex-module1-3',
      'patron',
    ]);
    // The edited record lost its example mark, so the header no longer says "(exemples)".
    expect(montage.racine.querySelector('.velkor-espace-entete p')?.textContent).toBe('3 éléments');
    expect(premieresCellules(montage.racine)).toContain('FER-ZQV-003');
  });

  it('deleting from the list leaves tombstones and a bulk-deletion entry', async () => {
    montage = await monter(m1, { source: sourceMagasin(async () => base) });
    await jusqua(() => premieresCellules(montage!.racine).length === 3);
    await cliquer(montage.racine.querySelector('input[aria-label="Sélectionner FER-ZQV-001"]'));
    await cliquer(montage.racine.querySelector('input[aria-label="Sélectionner FER-ZQV-002"]'));
    await cliquer(bouton(montage.racine, 'Supprimer (2)'));
    await cliquer(bouton(montage.racine, 'Confirmer la suppression'));
    await jusqua(() => premieresCellules(montage!.racine).length === 1);
    expect((await lireEnregistrements(base, m1.table)).map((e) => e.id)).toEqual(['ex-module1-3']);
    const tombes = await lireTombstones(base);
    expect(tombes.map((t) => [t.table, t.id, t.deleted_by]).sort()).toEqual([
      ['commandes_ferronnerie', 'ex-module1-1', 'patron'],
      ['commandes_ferronnerie', 'ex-module1-2', 'patron'],
    ]);
    const derniere = (await lireJournal(base)).at(-1)!;
    expect([derniere.action, derniere.details]).toEqual(['SUPPRESSION_GROUPEE', 'nb=2']);
    expect(premieresCellules(montage.racine)).toEqual(['EXEMPLE FER-ZQV-003']);
  });

  it('a training save stays out of the operational list', async () => {
    montage = await monter(m1, { trainingMode: true, source: sourceMagasin(async () => base) });
    await jusqua(() => bouton(montage!.racine, 'Créer le premier élément') !== null);
    await cliquer(bouton(montage.racine, 'Créer le premier élément'));
    await saisir(parLibelle(montage.racine, 'Client'), 'Apprenti');
    for (const [libelle, valeur] of [
      ['Nb ouvrages', '1'],
      ['Prix unitaire', '10'],
      ['Avance reçue', '0'],
    ]) {
      await saisir(parLibelle(montage.racine, libelle), valeur);
    }
    await cliquer(bouton(montage.racine, 'Enregistrer'));
    await jusqua(() => premieresCellules(montage!.racine).length === 1);
    montage.demonter();
    montage = await monter(m1, { source: sourceMagasin(async () => base) });
    await jusqua(() => premieresCellules(montage!.racine).length === 3);
    expect(premieresCellules(montage.racine).every((c) => c.startsWith('EXEMPLE'))).toBe(true);
  });

  it('the open list follows writes made elsewhere through the store, without being asked to reload', async () => {
    montage = await monter(m1, { source: sourceMagasin(async () => base) });
    await jusqua(() => premieresCellules(montage!.racine).length === 3);
    // what a collaborator's change or a sync-package import does: the store written directly
    await enregistrer(base, m1.table, { id: 'ex-module1-2', numero_commande: 'FER-ZQV-002-BIS' }, 'collab_wifi');
    await supprimerGroupe(base, m1.table, ['ex-module1-1'], 'collab_wifi');
    await jusqua(() => premieresCellules(montage!.racine).length === 2);
    expect(premieresCellules(montage.racine).sort()).toEqual(['EXEMPLE FER-ZQV-002-BIS', 'EXEMPLE FER-ZQV-003']);
  });
});
