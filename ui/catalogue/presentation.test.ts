import { describe, expect, it } from 'vitest';
import { MODULES, presentationChamp, dispositionFormulaire, largeurLibelleEm, libelleCourt } from './index';

// Expected presentation of every catalogue field (currency "FCFA"): label, placeholder shown by the
// control, inline hint line, desktop row / profile / width in percent, phone pairing.
type Row = [number, string, string, string | null, string | null, number, string, number, 'half' | 'full'];
const EXPECTED: Row[] = [
  [1, 'numero_commande', 'N° devis / commande', 'Saisir n° devis / commande', 'Renseigner : n° devis / commande', 1, 'modere', 20, 'full'],
  [1, 'date_commande', 'Date commande', 'JJ/MM/AAAA', null, 1, 'modere', 20, 'full'],
  [1, 'date_livraison', 'Date pose / livraison', 'JJ/MM/AAAA', null, 1, 'modere', 20, 'full'],
  [1, 'nom_client', 'Client / Propriétaire', 'Saisir client / propriétaire', 'Renseigner : client / propriétaire', 1, 'etendu', 40, 'full'],
  [1, 'ouvrage_fer', 'Ouvrage métallique', null, 'Choisir une option', 2, 'genereux', 34, 'full'],
  [1, 'profil_acier', 'Profilés & Tôle', null, 'Choisir une option', 2, 'genereux', 33, 'full'],
  [1, 'quantite', 'Nb ouvrages', 'Ex. 1', 'Renseigner : nb ouvrages', 2, 'compact', 11, 'full'],
  [1, 'prix_unitaire', 'Prix unitaire ouvrage (FCFA)', 'Ex. 25 000', 'Chiffres uniquement (espaces auto)', 2, 'modere', 22, 'full'],
  [1, 'montant_total', 'Total commande (FCFA)', null, 'Calcul automatique en temps réel', 3, 'modere', 34, 'full'],
  [1, 'montant_verse', 'Avance reçue (FCFA)', 'Ex. 25 000', 'Chiffres uniquement (espaces auto)', 3, 'modere', 33, 'full'],
  [1, 'reste_a_payer', 'Solde à percevoir (FCFA)', null, 'Calcul automatique en temps réel', 3, 'modere', 33, 'full'],
  [1, 'mode_paiement', 'Paiement', null, 'Choisir une option', 4, 'modere', 50, 'full'],
  [1, 'statut', 'Avancement atelier', null, 'Choisir une option', 4, 'modere', 50, 'full'],
  [1, 'observations', 'Cotes', 'Précisions ou notes (facultatif)', 'L×H cm', 5, 'pleine_largeur', 100, 'full'],
  [2, 'code_ouvrage', 'Code modèle', 'Saisir code modèle', 'Renseigner : code modèle', 1, 'modere', 22, 'full'],
  [2, 'designation', 'Nom modèle / Ouvrage', 'Saisir nom modèle / ouvrage', 'Renseigner : nom modèle / ouvrage', 1, 'etendu', 45, 'full'],
  [2, 'categorie', 'Catégorie', null, 'Choisir une option', 1, 'genereux', 33, 'full'],
  [2, 'cout_revient', 'Coût fer (FCFA)', 'Ex. 25 000', 'Chiffres uniquement (espaces auto)', 2, 'modere', 34, 'full'],
  [2, 'prix_unitaire', 'Prix de vente atelier (FCFA)', 'Ex. 25 000', 'Chiffres uniquement (espaces auto)', 2, 'modere', 33, 'full'],
  [2, 'marge_unitaire', 'Marge nette atelier', null, 'Calcul automatique en temps réel', 2, 'modere', 33, 'full'],
  [2, 'delai_jours', 'Délai fabrication', 'Ex. 1', 'J', 3, 'compact', 33, 'full'],
  [2, 'statut', 'Statut modèle', null, 'Choisir une option', 3, 'modere', 67, 'full'],
  [2, 'observations', 'Barres', 'Précisions ou notes (facultatif)', 'Notes facultatives', 4, 'pleine_largeur', 100, 'full'],
  [3, 'code_matiere', 'Code matière', 'Saisir code matière', 'Renseigner : code matière', 1, 'modere', 20, 'full'],
  [
    3,
    'designation',
    'Tube / Tôle / Baguette',
    'Saisir tube / tôle / baguette',
    'Renseigner : tube / tôle / baguette',
    1,
    'etendu',
    40,
    'full',
  ],
  [3, 'categorie', 'Famille', null, 'Choisir une option', 1, 'genereux', 30, 'full'],
  [3, 'stock_actuel', 'Quantité / Barres /', 'Ex. 1', 'Renseigner : quantité / barres /', 1, 'compact', 10, 'full'],
  [3, 'seuil_alerte', 'Seuil alerte', 'Ex. 1', 'Renseigner : seuil alerte', 2, 'compact', 14, 'full'],
  [3, 'prix_unitaire', 'Prix achat unitaire (FCFA)', 'Ex. 25 000', 'Chiffres uniquement (espaces auto)', 2, 'modere', 29, 'full'],
  [3, 'valeur_stock', 'Valeur stock', null, 'Calcul automatique en temps réel', 2, 'modere', 29, 'half'],
  [3, 'statut', 'Disponibilité', null, 'Choisir une option', 2, 'modere', 28, 'half'],
  [3, 'observations', 'Épaisseur &', 'Précisions ou notes (facultatif)', 'Notes facultatives', 3, 'pleine_largeur', 100, 'full'],
  [4, 'code_contact', 'Code fiche', 'Saisir code fiche', 'Renseigner : code fiche', 1, 'modere', 22, 'full'],
  [4, 'nom_complet', 'Nom / Raison sociale', 'Saisir nom / raison sociale', 'Renseigner : nom / raison sociale', 1, 'etendu', 45, 'full'],
  [4, 'categorie_contact', 'Rôle', null, 'Choisir une option', 1, 'genereux', 33, 'full'],
  [4, 'telephone', 'Téléphone / WhatsApp', 'Ex. +242 06 123 45 67', 'Renseigner : téléphone / whatsapp', 2, 'modere', 25, 'full'],
  [
    4,
    'quartier_specialite',
    'Quartier / Spécialité',
    'Saisir quartier / spécialité',
    'Renseigner : quartier / spécialité',
    2,
    'modere',
    25,
    'full',
  ],
  [4, 'conditions_info', 'Prime / Conditions', 'Saisir prime / conditions', 'Renseigner : prime / conditions', 2, 'modere', 25, 'full'],
  [4, 'statut', 'Statut', null, 'Choisir une option', 2, 'modere', 25, 'full'],
  [4, 'observations', 'EPI', 'Précisions ou notes (facultatif)', 'Notes facultatives', 3, 'pleine_largeur', 100, 'full'],
  [5, 'numero_piece', 'N° pièce caisse', 'Saisir n° pièce caisse', 'Renseigner : n° pièce caisse', 1, 'modere', 29, 'half'],
  [5, 'date_operation', 'Date opération', 'JJ/MM/AAAA', null, 1, 'modere', 28, 'half'],
  [5, 'type_operation', 'Type opération', null, 'Choisir une option', 1, 'genereux', 43, 'full'],
  [5, 'libelle_operation', 'Motif & ouvrage', 'Saisir motif & ouvrage', 'Renseigner : motif & ouvrage', 2, 'etendu', 50, 'full'],
  [5, 'mode_paiement', 'Mode paiement', null, 'Choisir une option', 2, 'modere', 25, 'full'],
  [5, 'montant_entree', 'Entrée caisse (FCFA)', 'Ex. 25 000', 'Chiffres uniquement (espaces auto)', 2, 'modere', 25, 'full'],
  [5, 'montant_sortie', 'Sortie / Dépense (FCFA)', 'Ex. 25 000', 'Chiffres uniquement (espaces auto)', 3, 'modere', 50, 'full'],
  [5, 'statut', 'Validation', null, 'Choisir une option', 3, 'modere', 50, 'full'],
  [5, 'observations', 'Réf. reçu / commande', 'Précisions ou notes (facultatif)', 'Notes facultatives', 4, 'pleine_largeur', 100, 'full'],
];

describe('presentation and layout of the catalogue fields', () => {
  it('covers every displayed field of the five modules', () => {
    const keys = MODULES.flatMap((m, i) => m.champs.map((f) => `${i + 1}:${f.cle}`));
    expect(EXPECTED.map(([m, cle]) => `${m}:${cle}`)).toEqual(keys);
  });

  it.each(EXPECTED)('module %i %s', (moduleNumber, cle, label, placeholder, hint, row, profile, width, phone) => {
    const module = MODULES[moduleNumber - 1];
    const field = module.champs.find((f) => f.cle === cle)!;
    const shown = presentationChamp(field, 'FCFA');
    const placement = dispositionFormulaire(module.champs, 'FCFA').find((p) => p.cle === cle)!;
    expect({
      label: shown.libelle,
      placeholder: shown.indicationSaisie,
      hint: shown.ligneAide,
      row: placement.ligne,
      profile: placement.profil,
      width: placement.largeur,
      phone: placement.telephone,
    }).toEqual({ label, placeholder, hint, row, profile, width, phone });
  });
});

describe('field presentation details', () => {
  const m1 = MODULES[0];
  const field = (cle: string) => m1.champs.find((f) => f.cle === cle)!;

  it('builds the tooltip from the full label and the hint, and keeps the raw placeholder of dates', () => {
    const date = presentationChamp(field('date_commande'));
    expect(date.infobulle).toBe('Date commande — Renseigner : date commande');
    expect(date.indication).toBe('Saisir date commande');
    expect(presentationChamp(field('observations')).infobulle).toBe('Cotes (L×H cm), serrure & lieu pose — L×H cm');
  });

  it('appends the organisation currency to amount labels', () => {
    expect(presentationChamp(field('montant_verse'), 'CDF').libelle).toBe('Avance reçue (CDF)');
    expect(presentationChamp(field('montant_verse'), '').libelle).toBe('Avance reçue (FCFA)');
  });

  it('falls back to the key when the label is empty, and ignores currency parentheses for hints', () => {
    const bare = presentationChamp({ cle: 'code_lot', libelle: '  ', type: 'texte' });
    expect(bare.libelleComplet).toBe('code_lot');
    expect(bare.indication).toBe('Saisir code_lot');
    const priced = presentationChamp({ cle: 'prix_vente', libelle: 'Prix de vente (FCFA)', type: 'montant' });
    expect(priced.libelle).toBe('Prix de vente (FCFA)');
    expect(priced.aide).toBe('Chiffres uniquement (espaces auto)');
    expect(presentationChamp({ cle: 'x', libelle: 'Numéro (auto)', type: 'texte' }).aide).toBe('Renseigner : numéro');
  });

  it.each([
    ['Numéro de la facture', 'N° facture'],
    ["Numero d'ordre", 'N° ordre'],
    ['Date d’expiration du permis', 'Fin permis'],
    ['Date prévue de livraison', 'Date livraison'],
    ['Montant total payé', 'Total payé'],
    ['Montant restant a payer', 'Reste à payer'],
    ['Montant des travaux', 'Travaux'],
    ['Quantité totale livrée', 'Qté livrée'],
    ['Nombre de pièces', 'Nb pièces'],
    ["Référence d'achat", 'Réf. achat'],
    ['Valeur calculée finale', 'Valeur finale'],
    ['Valeur calculé finale', 'Valeur calculé finale'],
    ['Stock actuellement constaté', 'Stock constaté'],
    ['Stock actuellement constatées', 'Stock'],
    ['Renumérotation de lot', 'Renumérotation de lot'],
    ['Prix (FCFA) unitaire', 'Prix unitaire'],
    ['Nom du client, ville et quartier', 'Nom du client'],
    ['Frais de transport et de', 'Frais de transport'],
    ['Coût par mètre de la barre', 'Coût par mètre de'],
    ['Lieu de pose et de', 'Lieu de pose et de'],
    ['Frais de transport routier pour les', 'Frais de transport'],
    ['Quantité / Barres / Paquets', 'Quantité / Barres /'],
    ['Épaisseur & fournisseur dépôt fer', 'Épaisseur &'],
    ['Anticonstitutionnellement longtemps', 'Anticonstitutionnellement'],
  ])('shortens %j to %j', (full, expected) => {
    expect(libelleCourt(full)).toBe(expected);
  });

  it('estimates label widths by character class', () => {
    expect(largeurLibelleEm('MW@#%')).toBe(4.6);
    expect(largeurLibelleEm('AÉ')).toBe(1.36);
    expect(largeurLibelleEm("il1!.,;:'’|()[] ")).toBe(5.12);
    expect(largeurLibelleEm('frtj-/')).toBe(2.52);
    expect(largeurLibelleEm('mwa°')).toBe(2.68);
    expect(presentationChamp(MODULES[2].champs[6]).largeurEm).toBe(largeurLibelleEm('Valeur stock'));
  });
});
