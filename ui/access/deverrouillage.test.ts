import { describe, expect, it } from 'vitest';
import type { Compte } from './compte';
import {
  MESSAGE_COMPTE_REVOQUE,
  MESSAGE_IDENTIFIANT_INCONNU,
  MESSAGE_IDENTIFIANT_VIDE,
  MESSAGE_PIN_INCOMPLET,
  MESSAGE_PIN_INCORRECT,
  verifierDeverrouillage,
} from './deverrouillage';
import { chiffresPin, statutPin } from './saisiePin';
import { genererSel, hacherSecret } from '../commun/secret';

// A cheap digest keeps the tests fast; the rule (salt, UTF-8, hex) is the application's.
const hacher = (secret: string, sel: string) => hacherSecret(secret, sel, 1_000);

async function compte(identifiant: string, pin: string, actif = true): Promise<Compte> {
  const selHex = genererSel();
  return {
    id: identifiant.toLowerCase(),
    identifiant,
    nom_affiche: identifiant,
    nom_complet: identifiant,
    role: 'proprietaire',
    sel_hex: selHex,
    pin_hash_hex: await hacher(pin, selHex),
    actif,
    cree_le: '2025-01-01T00:00:00.000Z',
  };
}

describe('unlock check', async () => {
  const comptes = [await compte('Atelier', '123456'), await compte('ancien', '654321', false)];
  let appels = 0;
  const hacherCompte = (s: string, sel: string) => {
    appels++;
    return hacher(s, sel);
  };

  it.each([
    ['   ', '123456', MESSAGE_IDENTIFIANT_VIDE, false],
    ['', '12', MESSAGE_IDENTIFIANT_VIDE, false],
    ['atelier', '12345', MESSAGE_PIN_INCOMPLET, false],
    ['atelier', '12345a', MESSAGE_PIN_INCOMPLET, false],
    ['inconnu', '123456', MESSAGE_IDENTIFIANT_INCONNU, false],
    ['ANCIEN', '654321', MESSAGE_COMPTE_REVOQUE, false],
    ['atelier', '123457', MESSAGE_PIN_INCORRECT, true],
  ])('"%s" / "%s" is refused with its message', async (identifiant, pin, message, viderPin) => {
    appels = 0;
    const resultat = await verifierDeverrouillage(comptes, identifiant, pin, hacherCompte);
    expect(resultat).toEqual({ ok: false, message, viderPin });
    // The costly digest runs only once every other check has passed.
    expect(appels).toBe(message === MESSAGE_PIN_INCORRECT ? 1 : 0);
  });

  it.each(['Atelier', 'atelier', '  ATELIER  '])('"%s" unlocks the account stored as Atelier', async (saisie) => {
    const resultat = await verifierDeverrouillage(comptes, saisie, '123456', hacher);
    expect(resultat.ok && resultat.compte.identifiant).toBe('Atelier');
  });

  it('a damaged salt is reported, not taken for a success', async () => {
    const abime = { ...comptes[0], sel_hex: 'zz' };
    const resultat = await verifierDeverrouillage([abime], 'atelier', '123456', hacher);
    expect(resultat.ok).toBe(false);
    expect(resultat.ok || resultat.message).toMatch(/^Sel invalide/);
  });
});

describe('PIN field', () => {
  it.each([
    ['12a3b4', '1234'],
    ['1234567', '123456'],
    ['٣١٢', ''],
    [' 12 34 56 ', '123456'],
  ])('"%s" keeps "%s"', (saisie, garde) => expect(chiffresPin(saisie)).toBe(garde));

  it.each([
    [0, false, 'Saisissez vos 6 chiffres'],
    [1, false, '1 / 6 chiffres saisis'],
    [5, false, '5 / 6 chiffres saisis'],
    [6, false, 'PIN complet — prêt à déverrouiller'],
    [6, true, 'Vérification sécurisée…'],
  ])('%i digits, checking %s: "%s"', (n, verif, texte) => expect(statutPin(n, verif)).toBe(texte));
});
