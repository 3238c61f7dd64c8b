import { describe, expect, it } from 'vitest';
import { controleDate, masqueDate, dateIsoEnFrancais, controleDateEnCours, aujourdhui } from './index';

const FORMAT = 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).';
const MONTH = 'Le mois doit être compris entre 01 et 12.';
const YEAR = "L'année doit être comprise entre 1900 et 2100.";
const DAY = 'Le jour doit être compris entre 01 et 31.';
const REQUIRED = 'La date est obligatoire (format JJ/MM/AAAA).';
const missing = (d: string) => `La date ${d} n'existe pas dans le calendrier.`;

describe('date check', () => {
  it.each([
    ['20/11/2026', { ok: true, iso: '2026-11-20' }],
    ['  29/02/2024 ', { ok: true, iso: '2024-02-29' }],
    ['29/02/2000', { ok: true, iso: '2000-02-29' }],
    ['01/01/1900', { ok: true, iso: '1900-01-01' }],
    ['31/12/2100', { ok: true, iso: '2100-12-31' }],
    ['29/02/2026', { ok: false, message: missing('29/02/2026') }],
    ['29/02/1900', { ok: false, message: missing('29/02/1900') }],
    ['31/02/2026', { ok: false, message: missing('31/02/2026') }],
    ['31/04/2026', { ok: false, message: missing('31/04/2026') }],
    ['00/01/2026', { ok: false, message: missing('00/01/2026') }],
    [' 32/01/2026', { ok: false, message: missing('32/01/2026') }],
    ['12/13/2026', { ok: false, message: MONTH }],
    ['12/00/2026', { ok: false, message: MONTH }],
    ['01/01/1899', { ok: false, message: YEAR }],
    ['01/01/2101', { ok: false, message: YEAR }],
    ['1/1/2026', { ok: false, message: FORMAT }],
    ['2026-11-20', { ok: false, message: FORMAT }],
    ['20/11/26', { ok: false, message: FORMAT }],
    ['', { ok: false, message: FORMAT }],
    ['20/11/2026x', { ok: false, message: FORMAT }],
  ])('%j', (text, expected) => {
    expect(controleDate(text)).toEqual(expected);
  });
});

describe('live date check', () => {
  it.each([
    ['', true, { ok: false, message: REQUIRED }],
    ['  ', false, { ok: true }],
    ['3', true, { ok: true }],
    ['32', true, { ok: false, message: DAY }],
    ['00', true, { ok: false, message: DAY }],
    ['12/1', true, { ok: true }],
    ['12/13', true, { ok: false, message: MONTH }],
    ['12/00/20', true, { ok: false, message: MONTH }],
    ['31/02/202', true, { ok: true }],
    ['31/02/2026', true, { ok: false, message: missing('31/02/2026') }],
    ['29/02/2024', false, { ok: true }],
    ['01/01/2101', true, { ok: false, message: YEAR }],
  ])('%j (required %s)', (text, required, expected) => {
    expect(controleDateEnCours(text, required)).toEqual(expected);
  });
});

describe('date mask', () => {
  it('shapes digits as they are typed', () => {
    const shown: string[] = [];
    let value = '';
    for (const key of '20112026') {
      value = masqueDate(value + key);
      shown.push(value);
    }
    expect(shown).toEqual(['2', '20', '20/1', '20/11', '20/11/2', '20/11/20', '20/11/202', '20/11/2026']);
  });

  it.each([
    ['2026-11-20', '20/11/2026'],
    [' 2026-11-20T10:00:00Z', '20/11/2026'],
    ['20.11.2026', '20/11/2026'],
    ['2011202699', '20/11/2026'],
    ['ab', ''],
    ['20/11/2026', '20/11/2026'],
  ])('%j becomes %j', (typed, expected) => {
    expect(masqueDate(typed)).toBe(expected);
  });
});

describe('ISO and local dates', () => {
  it.each([
    ['2026-11-20', '20/11/2026'],
    ['2026-11-20T23:59:59.000Z', '20/11/2026'],
    ['20/11/2026', '20/11/2026'],
    ['', ''],
    ['bientôt', 'bientôt'],
  ])('%j gives %j', (text, expected) => {
    expect(dateIsoEnFrancais(text)).toBe(expected);
  });

  it('writes today with two-digit day and month on the local clock', () => {
    expect(aujourdhui(new Date(2026, 0, 5, 23, 59))).toBe('05/01/2026');
    expect(aujourdhui()).toMatch(/^\d{2}\/\d{2}\/\d{4}$/);
  });
});
