import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { lire_journal, ouvrir_base, STORE_PARAMETRES, verifier_journal } from '../store';
import { structureParDefaut } from './identite';
import { enregistrerStructure, lireStructure, MESSAGE_IDENTITE_ENREGISTREE } from './identite_magasin';
import { choisirPays } from './pays';
import { avecVisuel, MESSAGE_VISUEL_IMPORTE } from './visuels';

const ouvrir = () => ouvrir_base({ fabrique: new IDBFactory() });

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
    const journal = await lire_journal(base);
    expect(journal.map((e) => [e.action, e.cible, e.details, e.utilisateur])).toEqual([
      ['MAJ_PARAMETRES', 'structure', 'Atelier Kibangou', 'proprio-1'],
      ['MAJ_PARAMETRES', 'structure', '', 'proprio-1'],
    ]);
    expect(await verifier_journal(base)).toEqual({ intact: true, total: 2 });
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
    const base = await ouvrir_base({ fabrique });
    await enregistrerStructure(base, { ...structureParDefaut(), nomOrganisme: 'Avant' }, 'u');
    const illisible = { ...structureParDefaut(), nomOrganisme: 'Après', taille: 10n };
    await expect(enregistrerStructure(base, illisible, 'u')).rejects.toThrow(/^Enregistrement de l'identité impossible : /);
    base.close();
    await expect(enregistrerStructure(base, { ...structureParDefaut(), nomOrganisme: 'Après' }, 'u')).rejects.toThrow(
      /^(Enregistrement de l'identité impossible|Écriture annulée, rien n'a été modifié) : /,
    );
    const rouverte = await ouvrir_base({ fabrique });
    expect((await lireStructure(rouverte)).nomOrganisme).toBe('Avant');
    expect(await lire_journal(rouverte)).toHaveLength(1);
  });
});
