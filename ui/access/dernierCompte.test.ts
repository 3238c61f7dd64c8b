import { describe, expect, it } from 'vitest';
import { StockageMemoire } from '../platform/stockageEssai';
import type { Compte } from './compte';
import { CLE_DERNIER_COMPTE, comptePreselectionne, lireDernierCompte, memoriserDernierCompte } from './dernierCompte';

function compte(id: string, role: string, actif = true): Compte {
  return { id, identifiant: id, nom_affiche: id, nom_complet: id, role, sel_hex: '', pin_hash_hex: '', actif, cree_le: '' };
}

// Store order puts the collaborator "aide" before the owner "patron".
const AIDE = compte('a-aide', 'operateur');
const PATRON = compte('p-patron', 'proprietaire');
const CHEF = compte('c-chef', 'gestionnaire');
const REVOQUE = compte('b-revoque', 'lecteur', false);

describe('account preselected on the unlock screen', () => {
  it.each([
    ['no account used yet: the owner, not the collaborator first in store order', [AIDE, PATRON, CHEF], null, PATRON],
    ['the last account used on this device', [AIDE, PATRON, CHEF], CHEF.id, CHEF],
    ['the last account used was revoked since: the owner', [AIDE, REVOQUE, PATRON], REVOQUE.id, PATRON],
    ['the last account used no longer exists: the owner', [AIDE, PATRON], 'disparu', PATRON],
    ['no active owner: the first active account', [REVOQUE, AIDE, CHEF], null, AIDE],
    ['nothing active: the first account', [REVOQUE], null, REVOQUE],
    ['no account at all', [], null, undefined],
  ])('%s', (_cas, comptes, dernier, attendu) => {
    expect(comptePreselectionne(comptes, dernier)).toBe(attendu);
  });

  it('is remembered in the device storage, and unreadable storage remembers nothing', () => {
    const stockage = new StockageMemoire();
    expect(lireDernierCompte(stockage)).toBeNull();
    memoriserDernierCompte(stockage, CHEF.id);
    expect(stockage.getItem(CLE_DERNIER_COMPTE)).toBe(CHEF.id);
    expect(lireDernierCompte(stockage)).toBe(CHEF.id);
    expect(lireDernierCompte(null)).toBeNull();
  });
});
