// The text naming one record in the phone action sheet, accessible names and deletion confirmation.
import type { ValeursChamps } from '../catalogue';

const CLES_PREFEREES = [
  'numero_evenement',
  'numero_contrat',
  'immatriculation',
  'nom_complet',
  'designation',
  'libelle',
  'numero_dossier',
  'code_client',
  'code_produit',
  'reference_article',
  'numero',
];

function texteEpure(valeur: unknown): string {
  if (valeur === null || valeur === undefined) return '';
  return String(valeur).trim();
}

export function libelleEnregistrement(e: ValeursChamps): string {
  for (const cle of CLES_PREFEREES) {
    const t = texteEpure(e[cle]);
    if (t) return t;
  }
  for (const [cle, valeur] of Object.entries(e)) {
    if (!/^(numero|reference|code)/.test(cle)) continue;
    const t = texteEpure(valeur);
    if (t) return t;
  }
  return String(e.id ?? '');
}
