// The CSV reader: the text of a file as its lines of trimmed fields.
import { BOM, GUILLEMET, SEPARATEUR, SEPARATEUR_SECOURS, retirerMarqueTexte } from './dialecte';

interface LigneLue {
  champs: string[];
  /** Position just after the line's end (its line break included). */
  fin: number;
  /** The file ended inside a quoted stretch that had already crossed a line break. */
  ouverteAuBout: boolean;
}

/** End of the physical line starting at `debut`: the position of its LF, or the end of the text. */
function finLigne(texte: string, debut: number): number {
  const n = texte.indexOf('\n', debut);
  return n < 0 ? texte.length : n;
}

function estBlanche(texte: string, debut: number, fin: number): boolean {
  return texte.slice(debut, fin).trim() === '';
}

/** ";" when the first line that is not blank holds a semicolon, otherwise ",". */
export function separateurDe(texte: string): string {
  for (let debut = 0; debut < texte.length;) {
    const fin = finLigne(texte, debut);
    if (!estBlanche(texte, debut, fin)) return texte.slice(debut, fin).includes(SEPARATEUR) ? SEPARATEUR : SEPARATEUR_SECOURS;
    debut = fin + 1;
  }
  return SEPARATEUR_SECOURS;
}

/**
 * Reads one line of fields from `debut`. Outside quotes, a double quote opens a quoted stretch
 * wherever it stands and the separator ends the field; inside, two double quotes stand for one, a
 * single one closes the stretch and separators are ordinary characters. A stretch opened at the start
 * of its field keeps the line breaks it holds (the writer quotes values holding line breaks, and cutting
 * them would split one record into two broken ones) unless `multiligne` is off.
 */
function lireLigne(texte: string, debut: number, separateur: string, multiligne: boolean): LigneLue {
  const champs: string[] = [];
  let champ = '';
  let entreGuillemets = false;
  let ouvertEnDebutDeChamp = false;
  let aTraverseUneLigne = false;
  let i = debut;
  while (i < texte.length) {
    const c = texte[i];
    const finDeLigne = c === '\n' ? 1 : c === '\r' && texte[i + 1] === '\n' ? 2 : 0;
    if (entreGuillemets) {
      if (c === GUILLEMET) {
        if (texte[i + 1] === GUILLEMET) {
          champ += GUILLEMET;
          i += 2;
          continue;
        }
        entreGuillemets = false;
        i++;
        continue;
      }
      if (finDeLigne > 0 && multiligne && ouvertEnDebutDeChamp) {
        aTraverseUneLigne = true;
        champ += texte.slice(i, i + finDeLigne);
        i += finDeLigne;
        continue;
      }
    } else if (c === GUILLEMET) {
      entreGuillemets = true;
      ouvertEnDebutDeChamp = champ.trim() === '';
      i++;
      continue;
    } else if (c === separateur) {
      champs.push(champ);
      champ = '';
      i++;
      continue;
    }
    if (finDeLigne > 0) {
      champs.push(champ);
      return { champs, fin: i + finDeLigne, ouverteAuBout: false };
    }
    champ += c;
    i++;
  }
  champs.push(champ);
  return { champs, fin: texte.length, ouverteAuBout: entreGuillemets && aTraverseUneLigne };
}

/** One line of fields and the number of the file's line where it starts (1 for the first). */
export interface LigneCsv {
  numero: number;
  champs: string[];
}

/**
 * The lines of a CSV text, each a list of fields trimmed of surrounding white space: one leading byte
 * order mark dropped, lines split at CR LF or LF (outside quoted values), blank lines dropped, the
 * separator guessed from the first line, the writer's formula-guarding apostrophe removed. Each line
 * carries the number a text editor or a spreadsheet shows for it.
 */
export function lireLignesCsv(texte: string): LigneCsv[] {
  const corps = texte.startsWith(BOM) ? texte.slice(BOM.length) : texte;
  const separateur = separateurDe(corps);
  const lignes: LigneCsv[] = [];
  let numero = 1;
  let compteJusqua = 0;
  const avancerA = (position: number) => {
    for (let i = compteJusqua; i < position; i++) if (corps.charCodeAt(i) === 10) numero++;
    compteJusqua = position;
  };
  for (let debut = 0; debut < corps.length;) {
    const fin = finLigne(corps, debut);
    if (estBlanche(corps, debut, fin)) {
      debut = fin + 1;
      continue;
    }
    let ligne = lireLigne(corps, debut, separateur, true);
    // A quote left open to the end of the file is a stray one: its line stands alone, as written.
    if (ligne.ouverteAuBout) ligne = lireLigne(corps, debut, separateur, false);
    avancerA(debut);
    lignes.push({ numero, champs: ligne.champs.map((c) => retirerMarqueTexte(c.trim())) });
    debut = ligne.fin;
  }
  return lignes;
}

/** The lines of a CSV text as lists of fields (see `lireLignesCsv`). */
export function lireCsv(texte: string): string[][] {
  return lireLignesCsv(texte).map((l) => l.champs);
}
