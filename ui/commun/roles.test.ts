import { describe, expect, it } from 'vitest';
import { CODES_ROLES, droitsCourants, droitsDuRole, libelleDuRole } from './roles';

// The table of roles, written out column by column: code, label, write, delete, team, settings, journal.
const TABLE: [string, string, boolean, boolean, boolean, boolean, boolean][] = [
  ['proprietaire', 'Propriétaire', true, true, true, true, true],
  ['gestionnaire', 'Gestionnaire', true, true, false, false, true],
  ['operateur', 'Opérateur', true, false, false, false, false],
  ['lecteur', 'Lecteur', false, false, false, false, false],
];

const LECTEUR = {
  peutEcrire: false,
  peutSupprimer: false,
  peutGererEquipe: false,
  peutGererParametres: false,
  peutVoirAudit: false,
};

describe('rôles et droits', () => {
  it.each(TABLE)('%s : libellé %s et droits de la table', (code, libelle, ecrire, supprimer, equipe, parametres, audit) => {
    expect(libelleDuRole(code)).toBe(libelle);
    expect(droitsDuRole(code)).toEqual({
      peutEcrire: ecrire,
      peutSupprimer: supprimer,
      peutGererEquipe: equipe,
      peutGererParametres: parametres,
      peutVoirAudit: audit,
    });
  });

  it('lists the four codes in table order', () => {
    expect(CODES_ROLES).toEqual(TABLE.map((ligne) => ligne[0]));
  });

  // Near misses of real codes, inherited object keys and non-text values all fall back to the reader role.
  it.each([
    'Proprietaire',
    'PROPRIETAIRE',
    ' proprietaire',
    'propriétaire',
    'admin',
    '',
    'constructor',
    '__proto__',
    'toString',
    'hasOwnProperty',
    undefined,
    null,
    1,
    true,
    {},
    ['proprietaire'],
  ])('unknown role %j behaves and reads as "lecteur"', (role) => {
    expect(droitsDuRole(role)).toEqual(LECTEUR);
    expect(libelleDuRole(role)).toBe('Lecteur');
  });

  it('hands out rights that callers cannot alter for everyone else', () => {
    const droits = droitsDuRole('lecteur') as { peutEcrire: boolean };
    expect(() => {
      droits.peutEcrire = true;
    }).toThrow();
    expect(droitsDuRole('lecteur').peutEcrire).toBe(false);
  });

  it('runs with the owner rights while no account is given, then with the account role', () => {
    expect(droitsCourants()).toEqual(droitsDuRole('proprietaire'));
    expect(droitsCourants(null)).toEqual(droitsDuRole('proprietaire'));
    expect(droitsCourants({ role: 'gestionnaire' })).toEqual(droitsDuRole('gestionnaire'));
    expect(droitsCourants({ role: 'inconnu' })).toEqual(LECTEUR);
    expect(droitsCourants({})).toEqual(LECTEUR);
  });
});
