// The workshop's cash book: receipts, expenses and net result.
import type { DefinitionModule } from '../types';
import { champ, egal, moins } from './briques';
import { MODES_PAIEMENT } from './modesPaiement';

export const module5: DefinitionModule = {
  id: 'module5',
  nom: 'Caisse atelier, achats fer, électricité et bénéfice',
  nomCourt: 'Caisse & Résultat',
  icone: 'banque',
  table: 'caisse_ferronnerie',
  objetCentral: 'Opération caisse',
  champs: [
    { cle: 'numero_piece', libelle: 'N° pièce caisse', type: 'texte', obligatoire: true, court: true, auto: { numerotation: 'CAI' } },
    { cle: 'date_operation', libelle: 'Date opération', type: 'date', obligatoire: true, court: true, auto: { aujourdhui: true } },
    {
      cle: 'type_operation',
      libelle: 'Type opération',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Avance / Solde commande portail ou grille',
        'Réparation soudure / Serrurerie rapide',
        'Achat tubes, tôles, fers & profilés',
        'Achat baguettes, disques & antirouille',
        'Primes apprentis & soudeurs',
        'Électricité poste souder, loyer & transport',
      ],
    },
    { cle: 'libelle_operation', libelle: 'Motif & ouvrage', type: 'texte', obligatoire: true },
    { cle: 'mode_paiement', libelle: 'Mode paiement', type: 'select', obligatoire: true, court: true, options: MODES_PAIEMENT },
    // Both amounts are required: an expense carries 0 as its receipt and a receipt 0 as its expense.
    { cle: 'montant_entree', libelle: 'Entrée caisse', type: 'montant', obligatoire: true, court: true },
    { cle: 'montant_sortie', libelle: 'Sortie / Dépense', type: 'montant', obligatoire: true, court: true },
    {
      cle: 'statut',
      libelle: 'Validation',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Validé', 'À pointer', 'Justificatif en attente'],
    },
    { cle: 'observations', libelle: 'Référence reçu / commande', type: 'textarea' },
  ],
  colonnes: ['numero_piece', 'date_operation', 'type_operation', 'libelle_operation', 'mode_paiement', 'montant_entree'],
  triDefaut: { colonne: 'date_operation', sens: 'desc' },
  indicateurs: [
    { libelle: 'Entrées caisse', estMontant: true, formule: { somme: champ('montant_entree') } },
    { libelle: 'Sorties / Fer & Électricité', estMontant: true, formule: { somme: champ('montant_sortie') } },
    { libelle: 'Bénéfice net atelier', estMontant: true, formule: { somme: moins(champ('montant_entree'), champ('montant_sortie')) } },
    { libelle: 'Opérations validées', estMontant: false, formule: { nombre: 'enregistrements', filtre: egal('statut', 'Validé') } },
  ],
  documents: [
    {
      id: 'journal-caisse-ferronnerie-a4',
      nom: 'Journal de caisse ferronnerie-soudure, achats fer et bénéfice net A4',
      format: 'A4',
      signable: true,
    },
  ],
  exemples: [
    {
      numero_piece: 'CAI-ZQV-301',
      date_operation: '29/11/2026',
      type_operation: 'Avance / Solde commande portail ou grille',
      libelle_operation: 'Avance 6 grilles Mme Prisca + solde charrette M. Fulbert',
      mode_paiement: 'Espèces',
      montant_entree: 265000,
      montant_sortie: 0,
      statut: 'Validé',
      observations: 'Encaissements rattachés aux bons FER-ZQV-002 et FER-ZQV-003.',
    },
    {
      numero_piece: 'CAI-ZQV-302',
      date_operation: '29/11/2026',
      type_operation: 'Achat tubes, tôles, fers & profilés',
      libelle_operation: 'Achat 10 tubes carrés 40×40 + 3 tôles 15/10 + transport pick-up',
      mode_paiement: 'Espèces',
      montant_entree: 0,
      montant_sortie: 175000,
      statut: 'Validé',
      observations: 'Facture Dépôt Acier & Métallurgie Centrale classée pour le portail FER-ZQV-001.',
    },
    {
      numero_piece: 'CAI-ZQV-303',
      date_operation: '28/11/2026',
      type_operation: 'Électricité poste souder, loyer & transport',
      libelle_operation: 'Recharge compteur électricité atelier + 3 paquets baguettes 2,5 mm',
      mode_paiement: 'MTN Mobile Money',
      montant_entree: 0,
      montant_sortie: 45500,
      statut: 'Validé',
      observations: 'Suivi exact de la consommation électrique des postes inverter.',
    },
  ],
};
