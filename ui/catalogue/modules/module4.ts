// Address book of clients, apprentices and suppliers.
import type { DefinitionModule } from '../types';
import { egal } from './briques';

export const module4: DefinitionModule = {
  id: 'module4',
  nom: 'Carnet clients, apprentis soudeurs et fournisseurs fer',
  nomCourt: 'Clients & Apprentis',
  icone: 'document',
  table: 'clients_apprentis',
  objetCentral: 'Client / Apprenti',
  champs: [
    { cle: 'code_contact', libelle: 'Code fiche', type: 'texte', obligatoire: true, court: true, auto: { numerotation: 'CLI' } },
    { cle: 'nom_complet', libelle: 'Nom / Raison sociale', type: 'texte', obligatoire: true },
    {
      cle: 'categorie_contact',
      libelle: 'Rôle',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Client particulier / Villa',
        'Commerçant / Transporteur charrette',
        'Apprenti soudeur / Compagnon',
        'Maçon / Chef de chantier partenaire',
        'Dépôt fer & Quincaillerie soudure',
      ],
    },
    { cle: 'telephone', libelle: 'Téléphone / WhatsApp', type: 'texte', obligatoire: true, court: true },
    { cle: 'quartier_specialite', libelle: 'Quartier / Spécialité', type: 'texte', obligatoire: true, court: true },
    { cle: 'conditions_info', libelle: 'Prime / Conditions', type: 'texte', court: true },
    {
      cle: 'statut',
      libelle: 'Statut',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Client fidèle', 'Apprenti actif', 'Partenaire chantier', 'Fournisseur vérifié'],
    },
    { cle: 'observations', libelle: 'EPI, compétences & historique commandes', type: 'textarea' },
  ],
  colonnes: ['code_contact', 'nom_complet', 'categorie_contact', 'telephone', 'quartier_specialite', 'statut'],
  triDefaut: { colonne: 'nom_complet', sens: 'asc' },
  indicateurs: [
    {
      libelle: 'Clients & Apprentis (Client fidèle)',
      estMontant: false,
      formule: { nombre: 'enregistrements', filtre: egal('statut', 'Client fidèle') },
    },
    { libelle: 'Total clients & apprentis', estMontant: false, formule: { nombre: 'enregistrements' } },
  ],
  documents: [
    {
      id: 'carnet-clients-soudeur-a4',
      nom: 'Carnet officiel des clients, apprentis soudeurs et fournisseurs A4',
      format: 'A4',
      signable: true,
    },
  ],
  exemples: [
    {
      code_contact: 'CLI-ZQV-001',
      nom_complet: 'M. Anselme Kibangou (Propriétaire parcelle)',
      categorie_contact: 'Client particulier / Villa',
      telephone: '+242 06 111 22 33',
      quartier_specialite: 'Moungali — Avenue de la Paix',
      conditions_info: 'Avance 60 %, solde à la pose',
      statut: 'Client fidèle',
      observations: "Commande portail 2 battants + prévoit ensuite les rampes d'escalier de la terrasse.",
    },
    {
      code_contact: 'CLI-ZQV-002',
      nom_complet: 'M. Dieudonné Massamba (Apprenti soudeur confirmé)',
      categorie_contact: 'Apprenti soudeur / Compagnon',
      telephone: '+242 05 444 55 66',
      quartier_specialite: 'Découpe meuleuse, pointage & peinture',
      conditions_info: 'Prime 18 000 FCFA / semaine',
      statut: 'Apprenti actif',
      observations: "Porte systématiquement masque de soudure et gants cuir ; très fiable à l'atelier.",
    },
    {
      code_contact: 'CLI-ZQV-003',
      nom_complet: 'Dépôt Acier & Métallurgie Centrale (Grossiste)',
      categorie_contact: 'Dépôt fer & Quincaillerie soudure',
      telephone: '+242 06 777 88 99',
      quartier_specialite: 'Tubes, tôles, cornières & électrodes',
      conditions_info: 'Découpe gratuite dès 15 barres',
      statut: 'Fournisseur vérifié',
      observations: 'Aciers épaisseur réelle vérifiée au pied à coulisse ; livraison atelier rapide.',
    },
  ],
};
