import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { lireJournal, ouvrirBase, STORE_PARAMETRES, verifierJournal } from '../store';
import { structureParDefaut } from '../commun/identite';
import { enregistrerStructure, lireStructure, MESSAGE_IDENTITE_ENREGISTREE } from './identiteMagasin';
import { choisirPays } from '../commun/pays';
import { avecVisuel, MESSAGE_VISUEL_IMPORTE } from './visuels';
import { activerRetourManuscrit, basculerVisuel, enregistrerIdentite, importerVisuel } from './actionsParametres';

const ouvrir = () => ouvrirBase({ fabrique: new IDBFactory() });

describe('identity in the record store', () => {
  it('a device with no identity reads the defaults', async () => {
    const base = await ouvrir();
    expect(await lireStructure(base)).toEqual(structureParDefaut());
  });

  it('saving writes the entry and journals MAJ_PARAMETRES with the name, in a sound chain', async () => {
    const base = await ouvrir();
    const s = choisirPays({ ...structureParDefaut(), nomOrganisme: 'Atelier Kibangou' }, 'CD');
    const r = await enregistrerStructure(base, s, 'proprio-1');
    expect(r.message).toBe(MESSAGE_IDENTITE_ENREGISTREE);
    expect(await lireStructure(base)).toEqual(s);
    const brut = await base.get(STORE_PARAMETRES, 'structure');
    expect(brut).toEqual({ cle: 'structure', valeur: s });
    const avecImage = avecVisuel(s, 'logo', 'data:image/png;base64,AA==');
    expect((await enregistrerStructure(base, { ...avecImage, nomOrganisme: '' }, 'proprio-1', MESSAGE_VISUEL_IMPORTE)).message).toBe(
      MESSAGE_VISUEL_IMPORTE,
    );
    const journal = await lireJournal(base);
    expect(journal.map((e) => [e.action, e.cible, e.details, e.utilisateur])).toEqual([
      ['MAJ_PARAMETRES', 'structure', 'Atelier Kibangou', 'proprio-1'],
      ['MAJ_PARAMETRES', 'structure', '', 'proprio-1'],
    ]);
    expect(await verifierJournal(base)).toEqual({ intact: true, total: 2 });
    // An empty name is stored as typed, the image and its switch with it.
    expect(await lireStructure(base)).toMatchObject({ nomOrganisme: '', afficherLogo: true, logoDataUrl: 'data:image/png;base64,AA==' });
  });

  it('a stored identity missing keys reads with their defaults', async () => {
    const base = await ouvrir();
    await base.put(STORE_PARAMETRES, { cle: 'structure', valeur: { nomOrganisme: 'Ancien', inconnu: 7 } });
    expect(await lireStructure(base)).toEqual({ ...structureParDefaut(), nomOrganisme: 'Ancien', inconnu: 7 });
  });

  it('a failed save rejects in French and changes neither the identity nor the journal', async () => {
    const fabrique = new IDBFactory();
    const base = await ouvrirBase({ fabrique });
    await enregistrerStructure(base, { ...structureParDefaut(), nomOrganisme: 'Avant' }, 'u');
    const illisible = { ...structureParDefaut(), nomOrganisme: 'Après', taille: 10n };
    await expect(enregistrerStructure(base, illisible, 'u')).rejects.toThrow(/^Enregistrement de l'identité impossible : /);
    base.close();
    await expect(enregistrerStructure(base, { ...structureParDefaut(), nomOrganisme: 'Après' }, 'u')).rejects.toThrow(
      /^(Enregistrement de l'identité impossible|Écriture annulée, rien n'a été modifié) : /,
    );
    const rouverte = await ouvrirBase({ fabrique });
    expect((await lireStructure(rouverte)).nomOrganisme).toBe('Avant');
    expect(await lireJournal(rouverte)).toHaveLength(1);
  });
});

describe('settings actions', () => {
  const PNG = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]);

  it('importing a visual stores it switched on; an unreadable file changes nothing', async () => {
    const base = await ouvrir();
    const depart = await lireStructure(base);
    const refus = await importerVisuel(base, depart, 'logo', new Blob(['GIF89a']), 'u');
    expect(refus).toEqual({ ok: false, message: 'Impossible de charger ce fichier image.' });
    expect(await lireJournal(base)).toHaveLength(0);
    const r = await importerVisuel(base, depart, 'signature', new Blob([PNG]), 'u');
    expect(r.ok && r.message).toBe('Visuel importé et activé pour vos documents A4.');
    expect(await lireStructure(base)).toMatchObject({
      apposerSignature: true,
      signatureDataUrl: expect.stringMatching(/^data:image\/png;base64,/),
    });
    const manuscrit = await activerRetourManuscrit(base, await lireStructure(base), 'u');
    expect(manuscrit.ok && manuscrit.message).toBe(
      'Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.',
    );
    expect(await lireStructure(base)).toMatchObject({ apposerSignature: false, signatureDataUrl: expect.any(String) });
    const bascule = await basculerVisuel(base, await lireStructure(base), 'cachet', true, 'u');
    expect(bascule.ok && bascule.message).toBe('Identité et préférences documentaires enregistrées.');
    expect(await lireJournal(base)).toHaveLength(3);
  });

  it('a store failure is reported as the message, not as a success', async () => {
    const base = await ouvrir();
    base.close();
    const r = await enregistrerIdentite(base, structureParDefaut(), 'u');
    expect(r.ok).toBe(false);
    expect(r.message).not.toBe('Identité et préférences documentaires enregistrées.');
    expect(r.message).toMatch(/ : /);
  });
});
