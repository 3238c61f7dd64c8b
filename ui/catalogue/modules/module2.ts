// Catalogue of models with their cost, selling price and margin.
import type { DefinitionModule } from '../types';
import { champ, egal, max0, moins } from './briques';

const MARGE = max0(moins(champ('prix_unitaire'), champ('cout_revient')));

export const module2: DefinitionModule = {
  id: 'module2',
  nom: 'Catalogue modèles fer, tarifs et marges fabrication',
  nomCourt: 'Modèles & Tarifs',
  icone: 'inventaire',
  table: 'catalogue_ferronnerie',
  objetCentral: 'Ouvrage métallique',
  champs: [
    { cle: 'code_ouvrage', libelle: 'Code modèle', type: 'texte', obligatoire: true, court: true, auto: { numerotation: 'OUV' } },
    { cle: 'designation', libelle: 'Nom modèle / Ouvrage fer', type: 'texte', obligatoire: true },
    {
      cle: 'categorie',
      libelle: 'Catégorie',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Portails & Portillons tôle/tube',
        'Grilles de protection & Anti-vol',
        'Portes & Fenêtres métalliques',
        'Charrettes & Pousse-pousses',
        'Serrurerie, Garde-corps & Réparations',
      ],
    },
    { cle: 'cout_revient', libelle: 'Coût fer, baguettes & antirouille', type: 'montant', obligatoire: true, court: true },
    { cle: 'prix_unitaire', libelle: 'Prix de vente atelier', type: 'montant', obligatoire: true, court: true },
    { cle: 'marge_unitaire', libelle: 'Marge nette atelier', type: 'calcule', court: true, calcule: MARGE },
    { cle: 'delai_jours', libelle: 'Délai fabrication (j)', type: 'entier', obligatoire: true, court: true },
    {
      cle: 'statut',
      libelle: 'Statut modèle',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Modèle populaire', 'Actif', 'Sur mesure / Plan', 'Archivé'],
    },
    { cle: 'observations', libelle: 'Barres, tôles & finitions incluses', type: 'textarea' },
  ],
  colonnes: ['code_ouvrage', 'designation', 'categorie', 'cout_revient', 'prix_unitaire', 'marge_unitaire'],
  triDefaut: { colonne: 'code_ouvrage', sens: 'asc' },
  indicateurs: [
    // Recomputed from price and cost rather than read from `marge_unitaire`.
    { libelle: 'Marge nette moyenne', estMontant: true, formule: { moyenneArrondie: MARGE } },
    {
      libelle: 'Modèles populaires',
      estMontant: false,
      formule: { nombre: 'enregistrements', filtre: egal('statut', 'Modèle populaire') },
    },
    { libelle: 'Total modèles fer', estMontant: false, formule: { nombre: 'enregistrements' } },
  ],
  documents: [
    {
      id: 'catalogue-tarifs-ferronnerie-a4',
      nom: 'Catalogue officiel des ouvrages métalliques et tarifs soudure A4',
      format: 'A4',
      signable: true,
    },
  ],
  exemples: [
    {
      code_ouvrage: 'OUV-ZQV-001',
      designation: 'Portail 2 Battants + Portillon (3,6 m × 2,2 m) Tôle 15/10 & Tube 40×40',
      categorie: 'Portails & Portillons tôle/tube',
      cout_revient: 235000,
      prix_unitaire: 380000,
      delai_jours: 6,
      statut: 'Modèle populaire',
      observations: 'Comprend 4 tôles noires, 10 tubes carrés, gonds renforcés, antirouille et pose sur piliers.',
    },
    {
      code_ouvrage: 'OUV-ZQV-002',
      designation: 'Grille Anti-Vol Fenêtre (140×120 cm) Fer Plein Ø 14 & Volutes',
      categorie: 'Grilles de protection & Anti-vol',
      cout_revient: 26000,
      prix_unitaire: 45000,
      delai_jours: 2,
      statut: 'Modèle populaire',
      observations: 'Soudure continue 4 faces, meulage propre et couche primaire antirouille.',
    },
    {
      code_ouvrage: 'OUV-ZQV-003',
      designation: 'Charrette Marché Charge Lourde Renforcée (Essieu + 2 Roues)',
      categorie: 'Charrettes & Pousse-pousses',
      cout_revient: 74000,
      prix_unitaire: 115000,
      delai_jours: 3,
      statut: 'Actif',
      observations: 'Châssis cornière 40 mm soudé double cordon avec brancards ergonomiques.',
    },
  ],
};
