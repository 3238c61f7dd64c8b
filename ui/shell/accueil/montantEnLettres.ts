// An amount written out in French words, as on a receipt ("quarante-quatre mille cinq cents
// francs CFA"), in the traditional spelling: hyphens below one hundred only, "et un" in 21 to 71,
// "cents" and "quatre-vingts" plural when they end the number or come before "millions" or
// "milliards" (not before "mille", which never varies).

const UNITES = [
  'zéro',
  'un',
  'deux',
  'trois',
  'quatre',
  'cinq',
  'six',
  'sept',
  'huit',
  'neuf',
  'dix',
  'onze',
  'douze',
  'treize',
  'quatorze',
  'quinze',
  'seize',
];
const DIZAINES = ['', '', 'vingt', 'trente', 'quarante', 'cinquante', 'soixante'];

/** 0 to 99; `accord`: "quatre-vingts" takes its s when nothing follows it. */
function moinsDeCent(n: number, accord: boolean): string {
  if (n < 17) return UNITES[n];
  if (n < 20) return 'dix-' + UNITES[n - 10];
  const dizaine = Math.floor(n / 10);
  const unite = n % 10;
  if (dizaine <= 6) {
    if (unite === 0) return DIZAINES[dizaine];
    return DIZAINES[dizaine] + (unite === 1 ? ' et un' : '-' + UNITES[unite]);
  }
  if (dizaine === 7) return n === 71 ? 'soixante et onze' : 'soixante-' + moinsDeCent(n - 60, accord);
  if (n === 80) return accord ? 'quatre-vingts' : 'quatre-vingt';
  return 'quatre-vingt-' + moinsDeCent(n - 80, accord);
}

/** 0 to 999. */
function moinsDeMille(n: number, accord: boolean): string {
  const centaines = Math.floor(n / 100);
  const reste = n % 100;
  if (centaines === 0) return moinsDeCent(reste, accord);
  const tete = centaines === 1 ? 'cent' : UNITES[centaines] + ' cent';
  if (reste === 0) return centaines > 1 && accord ? tete + 's' : tete;
  return tete + ' ' + moinsDeCent(reste, accord);
}

/** A whole number in words; a fraction is rounded as money text rounds it (halves upward). */
export function nombreEnLettres(valeur: number): string {
  const n = Math.round(valeur);
  if (!Number.isFinite(n)) return '';
  if (n < 0) return 'moins ' + nombreEnLettres(-n);
  if (n === 0) return 'zéro';
  const milliards = Math.floor(n / 1e9);
  const millions = Math.floor(n / 1e6) % 1000;
  const milliers = Math.floor(n / 1000) % 1000;
  const reste = n % 1000;
  const mots: string[] = [];
  if (milliards > 0) {
    mots.push(
      (milliards < 1000 ? moinsDeMille(milliards, true) : nombreEnLettres(milliards)) + (milliards > 1 ? ' milliards' : ' milliard'),
    );
  }
  if (millions > 0) mots.push(moinsDeMille(millions, true) + (millions > 1 ? ' millions' : ' million'));
  if (milliers > 0) mots.push(milliers === 1 ? 'mille' : moinsDeMille(milliers, false) + ' mille');
  if (reste > 0) mots.push(moinsDeMille(reste, true));
  return mots.join(' ');
}

/** The currency as words follow it: the CFA and Congolese francs by name, any other label as it is. */
function deviseEnLettres(devise: string, pluriel: boolean): string {
  const d = devise.trim().toUpperCase().replace(/\s+/g, ' ');
  const franc = pluriel ? 'francs' : 'franc';
  if (d === 'FCFA' || d === 'F CFA' || d === 'XAF' || d === 'XOF') return franc + ' CFA';
  if (d === 'CDF' || d === 'FC') return franc + ' congolais';
  return devise.trim();
}

/** "quarante-quatre mille cinq cents francs CFA"; "moins …" for a negative amount. */
export function montantEnLettres(valeur: number, devise: string): string {
  const n = Math.round(valeur);
  const mots = nombreEnLettres(n);
  // "un million de francs": a round million or milliard takes "de" before the currency noun.
  const de = n !== 0 && Math.abs(n) % 1e6 === 0 ? ' de' : '';
  const devisee = deviseEnLettres(devise, Math.abs(n) >= 2);
  return devisee ? `${mots}${devisee.startsWith('franc') ? de : ''} ${devisee}` : mots;
}
