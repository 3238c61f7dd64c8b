import { describe, expect, it } from 'vitest';
import { CODES_ROLES, droits_courants, droits_du_role, libelle_du_role } from './roles';

// The table of roles, written out column by column: code, label, write, delete, team, settings, journal.
const TABLE: [string, string, boolean, boolean, boolean, boolean, boolean][] = [
  ['proprietaire', 'Propriétaire', true, true, true, true, true],
  ['gestionnaire', 'Gestionnaire', true, true, false, false, true],
  ['operateur', 'Opérateur', true, false, false, false, false],
  ['lecteur', 'Lecteur', false, false, false, false, false],
];

const LECTEUR = {
  peutEcrire: false, peutSupprimer: false, peutGererEquipe: false, peutGererParametres: false, peutVoirAudit: false,
};

describe('rôles et droits', () => {
  it.each(TABLE)('%s : libellé %s et droits de la table', (code, libelle, ecrire, supprimer, equipe, parametres, audit) => {
    expect(libelle_du_role(code)).toBe(libelle);
    expect(droits_du_role(code)).toEqual({
      peutEcrire: ecrire, peutSupprimer: supprimer, peutGererEquipe: equipe,
      peutGererParametres: parametres, peutVoirAudit: audit,
    });
  });

  it('lists the four codes in table order', () => {
    expect(CODES_ROLES).toEqual(TABLE.map((ligne) => ligne[0]));
  });

  // Near misses of real codes, inherited object keys and non-text values all fall back to the reader role.
  it.each([
    'Proprietaire', 'PROPRIETAIRE', ' proprietaire', 'propriétaire', 'admin', '', 'constructor', '__proto__',
    'toString', 'hasOwnProperty', undefined, null, 1, true, {}, ['proprietaire'],
  ])('unknown role %j behaves and reads as "lecteur"', (role) => {
    expect(droits_du_role(role)).toEqual(LECTEUR);
    expect(libelle_du_role(role)).toBe('Lecteur');
  });

  it('hands out rights that callers cannot alter for everyone else', () => {
    const droits = droits_du_role('lecteur') as { peutEcrire: boolean };
    expect(() => { droits.peutEcrire = true; }).toThrow();
    expect(droits_du_role('lecteur').peutEcrire).toBe(false);
  });

  it('runs with the owner rights while no account is given, then with the account role', () => {
    expect(droits_courants()).toEqual(droits_du_role('proprietaire'));
    expect(droits_courants(null)).toEqual(droits_du_role('proprietaire'));
    expect(droits_courants({ role: 'gestionnaire' })).toEqual(droits_du_role('gestionnaire'));
    expect(droits_courants({ role: 'inconnu' })).toEqual(LECTEUR);
    expect(droits_courants({})).toEqual(LECTEUR);
  });
});
