// Stock of steel sections, sheet, welding rods and discs.
import type { DefinitionModule } from '../types';
import { auPlus, champ, egal, fois, max0, ou } from './briques';

const VALEUR = max0(fois(champ('stock_actuel'), champ('prix_unitaire')));

export const module3: DefinitionModule = {
  id: 'module3',
  nom: 'Stocks tubes acier, tôles, baguettes soudure et disques',
  nomCourt: 'Stocks Acier',
  icone: 'inventaire',
  table: 'stocks_acier',
  objetCentral: 'Matériau acier / consommable',
  champs: [
    { cle: 'code_matiere', libelle: 'Code matière', type: 'texte', obligatoire: true, court: true, auto: { numerotation: 'FER' } },
    { cle: 'designation', libelle: 'Tube / Tôle / Baguette / Disque', type: 'texte', obligatoire: true },
    {
      cle: 'categorie',
      libelle: 'Famille',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Tubes carrés & rectangulaires (6 m)',
        'Tôles noires & galvanisées',
        'Fers ronds, Cornières & Fers plats',
        'Baguettes soudure & Disques à meuler',
        'Antirouille, Peintures & Serrures',
      ],
    },
    { cle: 'stock_actuel', libelle: 'Quantité / Barres / Paquets', type: 'entier', obligatoire: true, court: true },
    { cle: 'seuil_alerte', libelle: 'Seuil alerte', type: 'entier', obligatoire: true, court: true },
    { cle: 'prix_unitaire', libelle: 'Prix achat unitaire', type: 'montant', obligatoire: true, court: true },
    { cle: 'valeur_stock', libelle: 'Valeur stock', type: 'calcule', court: true, calcule: VALEUR },
    {
      cle: 'statut',
      libelle: 'Disponibilité',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Disponible', 'Stock bas à racheter', 'Rupture', 'Réservé commande'],
    },
    { cle: 'observations', libelle: 'Épaisseur & fournisseur dépôt fer', type: 'textarea' },
  ],
  colonnes: ['code_matiere', 'designation', 'categorie', 'stock_actuel', 'prix_unitaire', 'valeur_stock'],
  triDefaut: { colonne: 'designation', sens: 'asc' },
  indicateurs: [
    { libelle: 'Valeur stock acier & soudure', estMontant: true, formule: { somme: VALEUR } },
    {
      libelle: 'Alertes stock bas / rupture',
      estMontant: false,
      formule: {
        nombre: 'enregistrements',
        filtre: ou(auPlus(champ('stock_actuel'), champ('seuil_alerte')), egal('statut', 'Stock bas à racheter'), egal('statut', 'Rupture')),
      },
    },
    { libelle: 'Références en stock', estMontant: false, formule: { nombre: 'enregistrements' } },
  ],
  documents: [
    {
      id: 'inventaire-acier-soudure-a4',
      nom: 'Inventaire officiel des aciers, tôles et consommables soudure A4',
      format: 'A4',
      signable: true,
    },
  ],
  exemples: [
    {
      code_matiere: 'FER-MAT-001',
      designation: 'Tubes Carrés Acier 40×40 mm Ép. 2 mm (Barre 6 m)',
      categorie: 'Tubes carrés & rectangulaires (6 m)',
      stock_actuel: 16,
      seuil_alerte: 6,
      prix_unitaire: 9500,
      statut: 'Disponible',
      observations: 'Cadres de portails, portillons et structures métalliques rigides.',
    },
    {
      code_matiere: 'FER-MAT-002',
      designation: 'Paquets Baguettes Électrodes Rutile 2,5 mm & 3,2 mm (5 kg)',
      categorie: 'Baguettes soudure & Disques à meuler',
      stock_actuel: 3,
      seuil_alerte: 5,
      prix_unitaire: 8500,
      statut: 'Stock bas à racheter',
      observations: "Racheter 6 paquets d'électrodes + 15 disques à couper 230 mm avant la semaine prochaine.",
    },
    {
      code_matiere: 'FER-MAT-003',
      designation: 'Tôles Noires Laminées 15/10 (2 m × 1 m)',
      categorie: 'Tôles noires & galvanisées',
      stock_actuel: 8,
      seuil_alerte: 4,
      prix_unitaire: 24000,
      statut: 'Disponible',
      observations: "Stockées à l'abri de la pluie pour éviter l'oxydation avant découpe.",
    },
  ],
};
