// Dates typed by users are "JJ/MM/AAAA" texts; these rules check, mask and convert them.

export type ControleDate = { ok: true; iso: string } | { ok: false; message: string };
export type ControleDateEnCours = { ok: true } | { ok: false; message: string };

export const MESSAGE_FORMAT_DATE = 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).';
export const MESSAGE_MOIS = 'Le mois doit être compris entre 01 et 12.';
export const MESSAGE_ANNEE = "L'année doit être comprise entre 1900 et 2100.";
export const MESSAGE_JOUR = 'Le jour doit être compris entre 01 et 31.';
export const MESSAGE_DATE_OBLIGATOIRE = 'La date est obligatoire (format JJ/MM/AAAA).';
export const MODELE_DATE = 'JJ/MM/AAAA';

const FRENCH_DATE = /^(\d{2})\/(\d{2})\/(\d{4})$/;
const ISO_DATE_START = /^(\d{4})-(\d{2})-(\d{2})/;

const pad2 = (n: number): string => String(n).padStart(2, '0');

function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

/** Number of days of a month (1–12) by the Gregorian rule. */
export function joursDuMois(month: number, year: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

/** Full check of a complete "JJ/MM/AAAA" value, giving its ISO form "AAAA-MM-JJ". */
export function controleDate(text: string): ControleDate {
  const trimmed = String(text ?? '').trim();
  const m = FRENCH_DATE.exec(trimmed);
  if (!m) return { ok: false, message: MESSAGE_FORMAT_DATE };
  const [, dd, mm, yyyy] = m;
  const day = Number(dd);
  const month = Number(mm);
  const year = Number(yyyy);
  if (month < 1 || month > 12) return { ok: false, message: MESSAGE_MOIS };
  if (year < 1900 || year > 2100) return { ok: false, message: MESSAGE_ANNEE };
  if (day < 1 || day > joursDuMois(month, year)) {
    return { ok: false, message: 'La date ' + trimmed + " n'existe pas dans le calendrier." };
  }
  return { ok: true, iso: `${yyyy}-${mm}-${dd}` };
}

/** Check while typing: partial values pass as long as the day and month typed so far are plausible. */
export function controleDateEnCours(text: string, required: boolean): ControleDateEnCours {
  const trimmed = String(text ?? '').trim();
  if (trimmed === '') return required ? { ok: false, message: MESSAGE_DATE_OBLIGATOIRE } : { ok: true };
  const digits = trimmed.replace(/\D/g, '');
  if (digits.length >= 2) {
    const day = Number(digits.slice(0, 2));
    if (day < 1 || day > 31) return { ok: false, message: MESSAGE_JOUR };
  }
  if (digits.length >= 4) {
    const month = Number(digits.slice(2, 4));
    if (month < 1 || month > 12) return { ok: false, message: MESSAGE_MOIS };
  }
  if (trimmed.length === 10) {
    const full = controleDate(trimmed);
    return full.ok ? { ok: true } : full;
  }
  return { ok: true };
}

/** Shapes typed or pasted text into "JJ/MM/AAAA"; a pasted ISO date is converted. */
export function masqueDate(typed: string): string {
  const text = String(typed ?? '');
  const iso = ISO_DATE_START.exec(text.trim());
  if (iso) return `${iso[3]}/${iso[2]}/${iso[1]}`;
  const digits = text.replace(/\D/g, '').slice(0, 8);
  if (digits.length <= 2) return digits;
  if (digits.length <= 4) return digits.slice(0, 2) + '/' + digits.slice(2);
  return digits.slice(0, 2) + '/' + digits.slice(2, 4) + '/' + digits.slice(4);
}

/** "AAAA-MM-JJ…" to "JJ/MM/AAAA"; any other text comes back unchanged. */
export function dateIsoEnFrancais(text: string): string {
  const iso = ISO_DATE_START.exec(String(text ?? '').trim());
  return iso ? `${iso[3]}/${iso[2]}/${iso[1]}` : text;
}

/** A local calendar date as "JJ/MM/AAAA". */
export function dateEnFrancais(date: Date): string {
  return `${pad2(date.getDate())}/${pad2(date.getMonth() + 1)}/${String(date.getFullYear()).padStart(4, '0')}`;
}

/** Today on the device's local clock, as "JJ/MM/AAAA". */
export function aujourdhui(now: Date = new Date()): string {
  return dateEnFrancais(now);
}
