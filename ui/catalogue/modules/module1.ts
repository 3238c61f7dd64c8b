// Orders and quotes for gates, grilles, windows and hand carts.
import type { DefinitionModule } from '../types';
import { champ, different, fois, max0, moins } from './briques';
import { MODES_PAIEMENT } from './modesPaiement';

const TOTAL = max0(fois(champ('quantite'), champ('prix_unitaire')));

/** Status that only arrives through import, sync or backup; such orders stay out of the sums. */
export const STATUT_ANNULEE = 'Annulée';

export const module1: DefinitionModule = {
  id: 'module1',
  nom: 'Commandes portails, grilles, charrettes et devis clients',
  nomCourt: 'Commandes & Devis',
  icone: 'document',
  table: 'commandes_ferronnerie',
  objetCentral: 'Commande ferronnerie',
  champs: [
    {
      cle: 'numero_commande',
      libelle: 'N° devis / commande',
      type: 'texte',
      obligatoire: true,
      court: true,
      auto: { numerotation: 'COM' },
    },
    { cle: 'date_commande', libelle: 'Date commande', type: 'date', obligatoire: true, court: true, auto: { aujourdhui: true } },
    { cle: 'date_livraison', libelle: 'Date pose / livraison', type: 'date', obligatoire: true, court: true, auto: { aujourdhui: true } },
    { cle: 'nom_client', libelle: 'Client / Propriétaire', type: 'texte', obligatoire: true },
    {
      cle: 'ouvrage_fer',
      libelle: 'Ouvrage métallique',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Portail coulissant / 2 battants',
        'Grille anti-vol fenêtre / porte',
        'Fenêtre ou Porte métallique',
        'Charrette / Pousse-pousse renforcé',
        'Garde-corps / Rampe escalier',
        'Réparation soudure & Serrurerie',
      ],
    },
    {
      cle: 'profil_acier',
      libelle: 'Profilés & Tôle',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Tube carré 40×40 + Tôle 15/10',
        'Fer forgé plein / Barreaux Ø 14',
        'Cornière 35 + Fer plat + Grillage',
        'Tôle galvanisée + Tube rond',
      ],
    },
    { cle: 'quantite', libelle: 'Nb ouvrages', type: 'entier', obligatoire: true, court: true },
    { cle: 'prix_unitaire', libelle: 'Prix unitaire ouvrage', type: 'montant', obligatoire: true, court: true },
    { cle: 'montant_total', libelle: 'Total commande', type: 'calcule', court: true, calcule: TOTAL },
    { cle: 'montant_verse', libelle: 'Avance reçue', type: 'montant', obligatoire: true, court: true },
    {
      cle: 'reste_a_payer',
      libelle: 'Solde à percevoir',
      type: 'calcule',
      court: true,
      calcule: max0(moins(TOTAL, champ('montant_verse'))),
    },
    { cle: 'mode_paiement', libelle: 'Paiement', type: 'select', obligatoire: true, court: true, options: MODES_PAIEMENT },
    {
      cle: 'statut',
      libelle: 'Avancement atelier',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Devis validé / Découpe fer', 'En soudure & meulage', 'Antirouille & Peinture', 'Posé, Livré & Soldé'],
    },
    { cle: 'observations', libelle: 'Cotes (L×H cm), serrure & lieu pose', type: 'textarea' },
  ],
  colonnes: ['numero_commande', 'date_commande', 'date_livraison', 'nom_client', 'ouvrage_fer', 'montant_total'],
  triDefaut: { colonne: 'date_livraison', sens: 'asc' },
  indicateurs: [
    {
      libelle: 'Montant commandes',
      estMontant: true,
      formule: { somme: champ('montant_total'), filtre: different('statut', STATUT_ANNULEE) },
    },
    {
      libelle: 'Solde à percevoir',
      estMontant: true,
      formule: { somme: champ('reste_a_payer'), filtre: different('statut', STATUT_ANNULEE) },
    },
    {
      libelle: 'Ouvrages en cours',
      estMontant: false,
      formule: { nombre: 'enregistrements', filtre: different('statut', 'Posé, Livré & Soldé') },
    },
    { libelle: 'Commandes enregistrées', estMontant: false, formule: { nombre: 'enregistrements' } },
  ],
  documents: [
    { id: 'devis-commande-ferronnerie-a4', nom: 'Devis officiel et bon de commande ferronnerie-soudure A4', format: 'A4', signable: true },
  ],
  exemples: [
    {
      numero_commande: 'FER-ZQV-001',
      date_commande: '25/11/2026',
      date_livraison: '05/12/2026',
      nom_client: 'M. Anselme Kibangou (Parcelle Moungali)',
      ouvrage_fer: 'Portail coulissant / 2 battants',
      profil_acier: 'Tube carré 40×40 + Tôle 15/10',
      quantite: 1,
      prix_unitaire: 380000,
      montant_verse: 220000,
      mode_paiement: 'MTN Mobile Money',
      statut: 'En soudure & meulage',
      observations: 'Portail 2 battants 360×220 cm + portillon piéton, 2 couches antirouille gris et serrure blindée.',
    },
    {
      numero_commande: 'FER-ZQV-002',
      date_commande: '27/11/2026',
      date_livraison: '02/12/2026',
      nom_client: 'Mme Prisca Mabiala (Villa 6 fenêtres)',
      ouvrage_fer: 'Grille anti-vol fenêtre / porte',
      profil_acier: 'Fer forgé plein / Barreaux Ø 14',
      quantite: 6,
      prix_unitaire: 45000,
      montant_verse: 150000,
      mode_paiement: 'Espèces',
      statut: 'Antirouille & Peinture',
      observations: '6 grilles décoratives 140×120 cm en fer carré 14 mm avec volutes et pattes de scellement.',
    },
    {
      numero_commande: 'FER-ZQV-003',
      date_commande: '24/11/2026',
      date_livraison: '29/11/2026',
      nom_client: 'M. Fulbert (Livreur Marché Total)',
      ouvrage_fer: 'Charrette / Pousse-pousse renforcé',
      profil_acier: 'Cornière 35 + Fer plat + Grillage',
      quantite: 1,
      prix_unitaire: 115000,
      montant_verse: 115000,
      mode_paiement: 'Espèces',
      statut: 'Posé, Livré & Soldé',
      observations: 'Charrette lourde charge 600 kg sur essieu renforcé et 2 roues pneus neufs ; livrée et soldée.',
    },
  ],
};
