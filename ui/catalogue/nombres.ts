// Numeric values of stored fields and the integer / amount entry rules.
import type { TypeChamp } from './types';

const NARROW_NBSP = '\u202F';
const BLANKS = /[\s\u00A0\u202F]/g;

/** The number a stored value stands for; empty, absent or unconvertible values count as 0. */
export function valeurNumerique(value: unknown): number {
  if (value === null || value === undefined) return 0;
  const n = typeof value === 'number' ? value : Number(typeof value === 'string' ? value.trim() : value);
  return Number.isFinite(n) ? n : 0;
}

/**
 * Parses what the user typed in an integer or amount input. Decimal separators are dropped
 * (so "12,5" gives 125): amounts are whole FCFA. Returns the empty text when nothing usable remains.
 */
export function lireSaisieNumerique(typed: string): number | '' {
  const kept = String(typed ?? '')
    .replace(BLANKS, '')
    .replace(',', '.')
    .replace(/[^0-9-]/g, '');
  if (kept === '' || kept === '-' || kept === '.' || kept === '-.') return '';
  const n = Number(kept);
  return Number.isFinite(n) ? n : '';
}

/** Digits of a non-negative integer grouped by three from the right with `separator`. */
export function grouperChiffres(digits: string, separator: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, separator);
}

/** Decimal digits of the integer part of a finite non-negative number, without exponent notation. */
export function chiffresEntier(n: number): string {
  return BigInt(Math.trunc(n)).toString();
}

/**
 * What an integer or amount input shows: the stored value as is while focused, otherwise
 * the truncated integer grouped by three with narrow no-break spaces.
 */
export function texteSaisieGroupee(value: unknown, type: TypeChamp, hasFocus: boolean): string {
  if (value === null || value === undefined || value === '') return '';
  const stored = String(value);
  if (hasFocus || (type !== 'entier' && type !== 'montant')) return stored;
  const cleaned = stored.replace(BLANKS, '').replace(',', '.');
  if (cleaned === '') return '';
  const n = Number(cleaned);
  if (!Number.isFinite(n)) return stored;
  return (n < 0 ? '-' : '') + grouperChiffres(chiffresEntier(Math.abs(n)), NARROW_NBSP);
}
