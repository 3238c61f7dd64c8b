// The three columns of the phone list, derived from the module's list columns.
import type { ValeursChamps } from '../catalogue';

export interface ChampColonne {
  cle: string;
  libelle: string;
  type: string;
}

export type Alignement = 'gauche' | 'centre' | 'droite';

export interface ColonneTelephone {
  cle: string;
  titre: string;
  alignement: Alignement;
  estMontant: boolean;
}

function sansAccents(texte: string): string {
  return texte
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase();
}

/** Short heading of a phone column, from the field's full label. */
export function titreCourtTelephone(libelle: string): string {
  const titre = libelle.replace(/\([^)]*\)/g, '').trim();
  const t = sansAccents(titre);
  const commencePar = (mot: string) => t.startsWith(mot);
  if (commencePar('immatriculation')) return 'Véhicule';
  if (commencePar('numero') || t.includes('n°')) return 'Réf.';
  if (commencePar('categorie')) return 'Cat.';
  if (commencePar('conducteur')) return 'Conducteur';
  if (commencePar('statut')) return 'Statut';
  if (commencePar('date')) return 'Date';
  if (commencePar('montant reellement verse')) return 'Versé';
  if (commencePar('montant attendu')) return 'Attendu';
  if (commencePar('reste a verser') || t.includes('arrier')) return 'Arriéré';
  if (commencePar('solde')) return 'Solde';
  if (commencePar('cout total')) return 'Coût';
  if (commencePar('montant')) return 'Montant';
  if (commencePar('prix')) return 'Prix';
  const caracteres = Array.from(titre);
  if (caracteres.length <= 13) return titre;
  const premierMot = Array.from(titre.split(/\s+/)[0] ?? '');
  if (premierMot.length >= 4 && premierMot.length <= 13) return premierMot.join('');
  return caracteres.slice(0, 12).join('');
}

/**
 * Picks the three phone columns: the first list column, the others in order, the first money
 * column (other than the first) kept, and the status column last.
 * `estMontantTelephone` is the phone list's own rule for money fields.
 */
export function colonnesTelephone<C extends ChampColonne>(
  champs: readonly C[],
  colonnes: readonly string[],
  estMontantTelephone: (champ: C) => boolean,
): ColonneTelephone[] {
  const champDe = (cle: string) => champs.find((c) => c.cle === cle);
  const liste = colonnes.filter((cle) => champDe(cle) !== undefined);
  if (liste.length === 0) return [];
  const s = liste.find((cle) => champDe(cle)!.type === 'statut');
  const a = liste.slice(1).find((cle) => estMontantTelephone(champDe(cle)!));
  const plein = s !== undefined ? 2 : 3;
  const choix = [liste[0]];
  for (const cle of liste) {
    if (choix.length >= plein) break;
    if (cle === s || cle === a || choix.includes(cle)) continue;
    choix.push(cle);
  }
  if (a !== undefined && !choix.includes(a)) {
    if (choix.length < plein) choix.push(a);
    else choix[choix.length - 1] = a;
  }
  if (s !== undefined && !choix.includes(s)) choix.push(s);
  return choix.map((cle) => {
    const champ = champDe(cle)!;
    const estMontant = estMontantTelephone(champ);
    const alignement: Alignement =
      estMontant || champ.type === 'entier' ? 'droite' : champ.type === 'statut' || champ.type === 'date' ? 'centre' : 'gauche';
    return { cle, titre: titreCourtTelephone(champ.libelle), alignement, estMontant };
  });
}

/** Sum of a money column for the totals row: non-numeric values skipped, rounded to cents. */
export function totalColonne(enregistrements: readonly ValeursChamps[], cle: string): number {
  let somme = 0;
  for (const e of enregistrements) {
    const v = e[cle];
    if (v === null || v === undefined || v === '') continue;
    const n = typeof v === 'number' ? v : Number(v);
    if (Number.isFinite(n)) somme += n;
  }
  return Math.round(somme * 100) / 100;
}
