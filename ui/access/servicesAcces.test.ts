import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { ouvrir_base, STORE_COMPTES } from '../store';
import { brouillon_par_defaut } from './brouillon_installation';
import { MESSAGE_COMPTE_REVOQUE } from './deverrouillage';
import { CLE_SESSION_UID } from './marqueur_session';
import { services_acces_magasin } from './services_acces';
import { issue_demarrage, RAISON_DEMARRAGE } from './session';
import { MemoryStorage } from '../platform/test_storage';

describe('access services over the record store', () => {
  it('setup, reload, new window, revocation and manual lock', async () => {
    const base = await ouvrir_base({ fabrique: new IDBFactory() });
    const fenetre = new MemoryStorage();
    const acces = services_acces_magasin(async () => base, fenetre);
    expect(issue_demarrage(await acces.decider())).toBe('installation');

    const installe = await acces.installer({ ...brouillon_par_defaut(), identifiant: 'Atelier' }, '246810');
    if (!installe.ok) throw new Error(installe.message);
    expect(fenetre.getItem(CLE_SESSION_UID)).toBe(installe.compte.id);

    // A reload of the interface in the same window: unlocked without PIN.
    expect(await acces.decider()).toMatchObject({ verrouille: false, compte: { identifiant: 'Atelier' } });

    // Another window: locked on the first account, then the PIN opens it.
    const autreFenetre = new MemoryStorage();
    const autre = services_acces_magasin(async () => base, autreFenetre);
    const etat = await autre.decider();
    expect(etat).toMatchObject({ verrouille: true, raison: RAISON_DEMARRAGE, compte: { identifiant: 'Atelier' } });
    expect((await autre.deverrouiller('  ATELIER ', '246810')).ok).toBe(true);
    expect(autreFenetre.getItem(CLE_SESSION_UID)).toBe(installe.compte.id);

    autre.verrouiller();
    expect(autreFenetre.getItem(CLE_SESSION_UID)).toBeNull();

    // A revocation stored after start-up is seen by the next attempt.
    await base.put(STORE_COMPTES, { ...installe.compte, actif: false });
    expect(await autre.deverrouiller('atelier', '246810')).toEqual({ ok: false, message: MESSAGE_COMPTE_REVOQUE, viderPin: false });
    expect(autreFenetre.getItem(CLE_SESSION_UID)).toBeNull();
  });
});
