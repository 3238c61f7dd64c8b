// The five questions of a module's evaluation, derived from its definition in the catalogue.
import type { DefinitionModule } from '../catalogue';

export interface Question {
  id: string;
  enonce: string;
  /** Three answers, in display order. */
  options: readonly [string, string, string];
  /** Index of the right answer in `options`. */
  bonne: number;
}

function premierChampObligatoire(module: DefinitionModule): string {
  return (module.champs.find((c) => c.obligatoire) ?? module.champs[0])?.libelle ?? 'Référence';
}

function premierDocument(module: DefinitionModule): string {
  return module.documents[0]?.nom ?? `Document ${module.nom} A4`;
}

export function questionsDuModule(module: DefinitionModule): Question[] {
  const { nom } = module;
  return [
    {
      id: 'q1',
      enonce: `Quel objet métier principal gère le module « ${nom} » ?`,
      options: [module.objetCentral, 'Un compte cloud distant', "Un réglage d'imprimante système"],
      bonne: 0,
    },
    {
      id: 'q2',
      enonce: `Lequel de ces champs appartient au formulaire du module « ${nom} » ?`,
      options: ['Clé API distante', premierChampObligatoire(module), 'Mot de passe serveur'],
      bonne: 1,
    },
    {
      id: 'q3',
      enonce: "Quel document officiel ce module permet-il d'éditer ?",
      options: ['Aucun document', premierDocument(module), 'Une page web externe'],
      bonne: 1,
    },
    {
      id: 'q4',
      enonce: 'Où sont enregistrées vos données saisies en mode formation ?',
      options: [
        "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
        "Elles remplacent définitivement les données réelles de l'entreprise",
        'Sur un serveur externe sur Internet',
      ],
      bonne: 0,
    },
    {
      id: 'q5',
      enonce: "Comment utiliser l'application sur le terrain en cas de coupure ou de saisie papier ?",
      options: [
        'Attendre une connexion Internet obligatoire',
        "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
        'Supprimer la base locale avant chaque saisie',
      ],
      bonne: 1,
    },
  ];
}
