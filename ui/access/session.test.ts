import { describe, expect, it } from 'vitest';
import type { Compte } from './compte';
import { CLE_SESSION_UID } from './marqueurSession';
import { deciderAuDemarrage, decisionDemarrage, issueDemarrage, ouvrirSession, RAISON_DEMARRAGE } from './session';
import { StockageMemoire, stockageEnPanne } from '../platform/stockageEssai';

function compte(id: string, identifiant: string, actif = true): Compte {
  return {
    id,
    identifiant,
    nom_affiche: identifiant,
    nom_complet: identifiant,
    role: 'operateur',
    sel_hex: '00'.repeat(16),
    pin_hash_hex: '0'.repeat(64),
    actif,
    cree_le: '2025-01-01T00:00:00.000Z',
  };
}

// Stored out of `id` order on purpose: the first account is the one with the smallest id.
const COMPTES = [compte('c-3', 'zoe'), compte('b-2', 'revoque', false), compte('a-1', 'Atelier')];

describe('start-up decision', () => {
  it.each([
    ['no marker', null, 'verrouille', 'a-1'],
    ['marker of an active account', 'c-3', 'deverrouille', 'c-3'],
    ['marker of a revoked account', 'b-2', 'verrouille', 'a-1'],
    ['marker of a deleted account', 'x-9', 'verrouille', 'a-1'],
  ])('%s', (_cas, uid, issue, idCourant) => {
    const etat = decisionDemarrage(COMPTES, uid);
    expect(issueDemarrage(etat)).toBe(issue);
    expect(etat.compte?.id).toBe(idCourant);
    expect(etat.raison).toBe(issue === 'verrouille' ? RAISON_DEMARRAGE : '');
  });

  it('no account: setup', () => {
    expect(issueDemarrage(decisionDemarrage([], 'a-1'))).toBe('installation');
  });

  it('a stale marker is dropped, a valid one kept; unreadable storage means locked', async () => {
    const session = new StockageMemoire();
    session.setItem(CLE_SESSION_UID, 'b-2');
    expect((await deciderAuDemarrage(async () => COMPTES, session)).verrouille).toBe(true);
    expect(session.getItem(CLE_SESSION_UID)).toBeNull();

    session.setItem(CLE_SESSION_UID, 'c-3');
    expect((await deciderAuDemarrage(async () => COMPTES, session)).verrouille).toBe(false);
    expect(session.getItem(CLE_SESSION_UID)).toBe('c-3');

    const etat = await deciderAuDemarrage(async () => COMPTES, stockageEnPanne);
    expect(etat).toMatchObject({ verrouille: true, raison: RAISON_DEMARRAGE });
  });
});

describe('opening a session', () => {
  it('opening remembers the account in the window, even where storage refuses it', () => {
    const session = new StockageMemoire();
    expect(ouvrirSession(COMPTES[0], session)).toEqual({ compte: COMPTES[0], verrouille: false, raison: '' });
    expect(session.getItem(CLE_SESSION_UID)).toBe('c-3');
    expect(ouvrirSession(COMPTES[0], stockageEnPanne).verrouille).toBe(false);
  });
});
