import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { ouvrirBase, STORE_COMPTES } from '../store';
import { brouillonParDefaut } from './brouillonInstallation';
import { MESSAGE_COMPTE_REVOQUE } from './deverrouillage';
import { CLE_SESSION_UID } from './marqueurSession';
import { servicesAccesMagasin } from './servicesAcces';
import { issueDemarrage, RAISON_DEMARRAGE } from './session';
import { StockageMemoire } from '../platform/stockageEssai';

describe('access services over the record store', () => {
  it('setup, reload, new window, revocation and manual lock', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    const fenetre = new StockageMemoire();
    const appareil = new StockageMemoire();
    const acces = servicesAccesMagasin(async () => base, fenetre, appareil);
    expect(issueDemarrage(await acces.decider())).toBe('installation');

    const installe = await acces.installer({ ...brouillonParDefaut(), identifiant: 'Atelier' }, '246810');
    if (!installe.ok) throw new Error(installe.message);
    expect(fenetre.getItem(CLE_SESSION_UID)).toBe(installe.compte.id);
    expect(acces.dernierCompte?.()).toBe(installe.compte.id);

    // A reload of the interface in the same window: unlocked without PIN.
    expect(await acces.decider()).toMatchObject({ verrouille: false, compte: { identifiant: 'Atelier' } });

    // Another window: locked on the first account, then the PIN opens it.
    const autreFenetre = new StockageMemoire();
    const autre = servicesAccesMagasin(async () => base, autreFenetre, appareil);
    const etat = await autre.decider();
    expect(etat).toMatchObject({ verrouille: true, raison: RAISON_DEMARRAGE, compte: { identifiant: 'Atelier' } });
    expect((await autre.deverrouiller('  ATELIER ', '246810')).ok).toBe(true);
    expect(autreFenetre.getItem(CLE_SESSION_UID)).toBe(installe.compte.id);

    autre.verrouiller();
    expect(autreFenetre.getItem(CLE_SESSION_UID)).toBeNull();
    // Locking forgets the window's account, not the device's last one.
    expect(autre.dernierCompte?.()).toBe(installe.compte.id);

    // A revocation stored after start-up is seen by the next attempt.
    await base.put(STORE_COMPTES, { ...installe.compte, actif: false });
    expect(await autre.deverrouiller('atelier', '246810')).toEqual({ ok: false, message: MESSAGE_COMPTE_REVOQUE, viderPin: false });
    expect(autreFenetre.getItem(CLE_SESSION_UID)).toBeNull();
  });
});
