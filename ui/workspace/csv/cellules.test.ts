// Readings of one cell for its field: amounts and numbers as people and spreadsheets write them,
// dates in the French and ISO forms, options of a list; and the reasons a cell is refused.
import { describe, expect, it } from 'vitest';
import type { DefinitionChamp } from '../../catalogue';
import { dateFrancaiseDe, lireCellule, nombreDeCellule } from './cellules';

const montant: DefinitionChamp = { cle: 'prix_unitaire', libelle: 'Prix unitaire ouvrage', type: 'montant' };
const entier: DefinitionChamp = { cle: 'quantite', libelle: 'Nb ouvrages', type: 'entier' };
const date: DefinitionChamp = { cle: 'date_commande', libelle: 'Date commande', type: 'date' };
const choix: DefinitionChamp = {
  cle: 'mode_paiement',
  libelle: 'Paiement',
  type: 'select',
  options: ['Espèces', 'MTN Mobile Money', 'Wave'],
};
const texte: DefinitionChamp = { cle: 'observations', libelle: 'Notes', type: 'textarea' };

describe('amounts and numbers', () => {
  it.each<[string, string, number]>([
    ['plain digits', '115000', 115000],
    ['grouped with spaces', '1 250 000', 1250000],
    ['grouped with no-break spaces (the product’s money text)', '1\u00a0250\u00a0000', 1250000],
    ['grouped with narrow no-break spaces (LibreOffice fr-FR)', '115\u202f000', 115000],
    ['the product’s money text itself', '380\u00a0000 FCFA', 380000],
    ['"F CFA" in any case, with or without a space', '45 000 f cfa', 45000],
    ['a currency glued to the digits', '45000FCFA', 45000],
    ['a narrow no-break space before the currency', '115\u202f000\u202fFCFA', 115000],
    ['"XAF"', '12 500 XAF', 12500],
    ['the organisation’s own currency', '7 000 CDF', 7000],
    ['a comma before decimals', '12,5', 12.5],
    ['a dot before decimals', '12.5', 12.5],
    ['grouped digits with decimals', '1 250,50 FCFA', 1250.5],
  ])('%s: "%s" reads %d', (_, cellule, attendu) => {
    expect(nombreDeCellule(cellule, 'CDF')).toBe(attendu);
    expect(lireCellule(montant, cellule, 'CDF')).toEqual({ ok: true, valeur: attendu });
  });

  it.each<[string, string]>([
    ['letters', 'cent mille'],
    ['another currency', '12 500 USD'],
    ['digits not grouped by three', '1 25 000'],
    ['dots as thousand separators', '1.250.000'],
    ['two decimal commas', '1,5,3'],
    ['a currency alone', 'FCFA'],
    ['a currency before the digits', 'FCFA 12 500'],
  ])('%s: "%s" is not read', (_, cellule) => {
    expect(nombreDeCellule(cellule)).toBeNull();
    expect(lireCellule(montant, cellule)).toEqual({
      ok: false,
      raison: `« ${cellule} » n'est pas un montant lisible (ex. 115 000 ou 115 000 FCFA).`,
    });
  });

  it.each<[DefinitionChamp, string, { ok: boolean; valeur?: unknown; raison?: string }]>([
    [entier, '2', { ok: true, valeur: 2 }],
    [entier, '1 000', { ok: true, valeur: 1000 }],
    [entier, '2,0', { ok: true, valeur: 2 }],
    [entier, '', { ok: true, valeur: 0 }],
    [montant, '', { ok: true, valeur: 0 }],
    [entier, '1,5', { ok: false, raison: "« 1,5 » n'est pas un nombre entier." }],
    [entier, 'deux', { ok: false, raison: "« deux » n'est pas un nombre lisible." }],
    [entier, '12 FCFA', { ok: false, raison: "« 12 FCFA » n'est pas un nombre lisible." }],
    [montant, '-45000', { ok: false, raison: "« -45000 » : un nombre négatif n'est pas admis." }],
  ])('%o reads "%s" as %o', (champ, cellule, attendu) => {
    expect(lireCellule(champ, cellule)).toEqual(attendu);
  });
});

describe('dates', () => {
  it.each<[string, string]>([
    ['24/11/2026', '24/11/2026'],
    ['24/11/26', '24/11/2026'],
    ['05/01/99', '05/01/2099'],
    ['5/1/26', '05/01/2026'],
    ['24.11.2026', '24/11/2026'],
    ['24-11-26', '24/11/2026'],
    ['2026-11-24', '24/11/2026'],
    ['2026-11-24 00:00:00', '24/11/2026'],
    ['2026-11-24T08:30:00.000Z', '24/11/2026'],
    [' 29/02/28 ', '29/02/2028'],
  ])('"%s" is stored as %s', (cellule, attendu) => {
    expect(lireCellule(date, cellule)).toEqual({ ok: true, valeur: attendu });
  });

  it.each<[string, string]>([
    ['31/02/26', "« 31/02/26 » — La date 31/02/2026 n'existe pas dans le calendrier."],
    ['29/02/2027', "« 29/02/2027 » — La date 29/02/2027 n'existe pas dans le calendrier."],
    ['12/13/2026', '« 12/13/2026 » — Le mois doit être compris entre 01 et 12.'],
    ['2026-13-01', '« 2026-13-01 » — Le mois doit être compris entre 01 et 12.'],
    ['01/01/1850', "« 01/01/1850 » — L'année doit être comprise entre 1900 et 2100."],
    ['24 novembre 2026', "« 24 novembre 2026 » n'est pas une date lisible (JJ/MM/AAAA, JJ/MM/AA ou AAAA-MM-JJ)."],
    ['2026/11/24', "« 2026/11/24 » n'est pas une date lisible (JJ/MM/AAAA, JJ/MM/AA ou AAAA-MM-JJ)."],
    ['24/11/026', "« 24/11/026 » n'est pas une date lisible (JJ/MM/AAAA, JJ/MM/AA ou AAAA-MM-JJ)."],
    ['46350', "« 46350 » n'est pas une date lisible (JJ/MM/AAAA, JJ/MM/AA ou AAAA-MM-JJ)."],
  ])('"%s" is refused: %s', (cellule, raison) => {
    expect(lireCellule(date, cellule)).toEqual({ ok: false, raison });
  });

  it('an empty date cell is left to the default rule', () => {
    expect(lireCellule(date, '')).toEqual({ ok: true, valeur: '' });
    expect(dateFrancaiseDe('')).toBeNull();
  });
});

describe('options and texts', () => {
  it.each<[string, { ok: boolean; valeur?: unknown; raison?: string }]>([
    ['Espèces', { ok: true, valeur: 'Espèces' }],
    ['especes', { ok: true, valeur: 'Espèces' }],
    ['  MTN   mobile money ', { ok: true, valeur: 'MTN Mobile Money' }],
    ['', { ok: true, valeur: '' }],
    ['Chèque', { ok: false, raison: "« Chèque » n'est pas un choix de la liste (Espèces ; MTN Mobile Money ; Wave)." }],
  ])('option "%s"', (cellule, attendu) => {
    expect(lireCellule(choix, cellule)).toEqual(attendu);
  });

  it('a text is stored as written, numbers and dates included', () => {
    expect(lireCellule(texte, '115 000 FCFA le 24/11/26')).toEqual({ ok: true, valeur: '115 000 FCFA le 24/11/26' });
  });
});
