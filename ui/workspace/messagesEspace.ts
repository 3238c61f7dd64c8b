// The workspace's answers to refused or completed record changes.

export const MESSAGES = {
  creationRefusee: "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.",
  modificationRefusee: "Rôle Lecteur : la modification n'est pas autorisée.",
  enregistrementRefuse: 'Rôle Lecteur : enregistrement refusé (lecture seule).',
  suppressionRefusee: "Votre rôle ne permet pas la suppression d'enregistrements.",
  enregistrementNonApplique: 'Enregistrement non appliqué.',
  modifie: 'Modifications enregistrées.',
  cree: 'Enregistrement créé avec succès.',
} as const;
