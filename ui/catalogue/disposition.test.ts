import { describe, expect, it } from 'vitest';
import { dispositionFormulaire, appariementTelephone, pourcentagesLigne, profilLargeur, type DefinitionChamp } from './index';

const f = (cle: string, type: DefinitionChamp['type'] = 'texte', extra: Partial<DefinitionChamp> = {}): DefinitionChamp => ({
  cle,
  libelle: extra.libelle ?? cle,
  type,
  ...extra,
});

describe('width profiles', () => {
  it.each([
    [f('notes', 'textarea'), 'pleine_largeur'],
    [f('commentaire_client'), 'pleine_largeur'],
    [f('credits_ects'), 'compact'],
    [f('nb_portes'), 'compact'],
    [f('nb_'), 'genereux'],
    [f('x', 'texte', { libelle: 'Âge du client' }), 'compact'],
    [f('x', 'texte', { libelle: 'Garage' }), 'genereux'],
    [f('portes', 'entier'), 'compact'],
    [f('kilometrage', 'entier'), 'modere'],
    [f('budget_total', 'entier'), 'genereux'],
    [f('echeance', 'date'), 'modere'],
    [f('reference_lot'), 'modere'],
    [f('codex_nom_client'), 'etendu'],
    [f('choix', 'select', { options: ['Une option vraiment beaucoup trop longue'] }), 'genereux'],
    [f('service_x', 'select', { options: ['A'] }), 'genereux'],
    [f('choix', 'select', { options: ['A', 'B'] }), 'modere'],
    [f('email'), 'etendu'],
    [f('temoin', 'texte', { libelle: 'Nom complet du témoin' }), 'etendu'],
    [f('adresse_livraison'), 'genereux'],
    [f('x', 'texte', { libelle: 'Adresse exacte' }), 'genereux'],
    [f('ville_depart'), 'modere'],
    [f('x', 'texte', { libelle: 'Téléphone fixe' }), 'modere'],
    [f('x', 'texte', { court: true }), 'modere'],
    [f('x'), 'genereux'],
  ])('%o is %s', (field, profile) => {
    expect(profilLargeur(field)).toBe(profile);
  });
});

describe('row packing', () => {
  const rows = (fields: DefinitionChamp[]) => dispositionFormulaire(fields).map((p) => [p.ligne, p.largeur]);
  const genereux = (n: number) => f(`libre_${n}`);
  const modere = (n: number) => f(`d${n}`, 'date');

  it('moves a lone small field up into a previous row that has room', () => {
    expect(rows([genereux(1), genereux(2), genereux(3), modere(4), f('obs', 'textarea')])).toEqual([
      [1, 28],
      [1, 27],
      [1, 27],
      [1, 18],
      [2, 100],
    ]);
  });

  it('otherwise pulls the previous row’s last field down beside it', () => {
    expect(rows([modere(1), modere(2), modere(3), modere(4), modere(5)])).toEqual([
      [1, 34],
      [1, 33],
      [1, 33],
      [2, 50],
      [2, 50],
    ]);
  });

  it('leaves a lone field alone after a full-width row and keeps full-width fields on their own', () => {
    expect(rows([f('obs', 'textarea'), modere(1), f('obs2', 'textarea')])).toEqual([
      [1, 100],
      [2, 100],
      [3, 100],
    ]);
  });

  it('merges only up to a weight of 115, else pulls a field down', () => {
    const etendu = (n: number) => f(`designation_${n}`);
    expect(rows([etendu(1), etendu(2), genereux(3)])).toEqual([
      [1, 37],
      [1, 36],
      [1, 27],
    ]);
    expect(rows([etendu(1), genereux(2), genereux(3), modere(4)])).toEqual([
      [1, 57],
      [1, 43],
      [2, 60],
      [2, 40],
    ]);
  });

  it.each([
    [[40], [100]],
    [
      [20, 20, 20, 40],
      [20, 20, 20, 40],
    ],
    [
      [30, 30, 10, 20],
      [34, 33, 11, 22],
    ],
    [
      [10, 20, 20, 20],
      [14, 29, 29, 28],
    ],
    [
      [10, 20],
      [33, 67],
    ],
    [
      [10, 10, 40, 50],
      [10, 10, 36, 44],
    ],
    [
      [10, 40, 40, 40],
      [10, 30, 30, 30],
    ],
  ])('weights %j give widths %j', (weights, widths) => {
    expect(pourcentagesLigne(weights)).toEqual(widths);
  });
});

describe('phone pairing', () => {
  it.each([
    [
      [true, true, true, false, true, false, true],
      ['half', 'half', 'full', 'full', 'full', 'full', 'full'],
    ],
    [
      [true, true, true, true],
      ['half', 'half', 'half', 'half'],
    ],
    [
      [false, true, true],
      ['full', 'half', 'half'],
    ],
    [[], []],
  ])('%j pairs as %j', (half, expected) => {
    expect(appariementTelephone(half)).toEqual(expected);
  });
});
