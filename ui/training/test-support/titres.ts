// A certificate and a diploma as the training screen hands them over, for tests and the benchmark.
import type { DonneesTitre } from '../titre';

export const CERTIFICAT_ESSAI: DonneesTitre = {
  typeTitre: 'certificat',
  apprenant: 'Awa Ngoma',
  moduleNom: 'Commandes portails, grilles, charrettes et devis clients',
  note: 16,
  dateReussite: '03/11/2026',
  dateDelivrance: '03/11/2026',
  reference: 'CERT-ZQV-MODULE1-7338',
};

export const DIPLOME_ESSAI: DonneesTitre = {
  typeTitre: 'diplome',
  apprenant: 'Awa Ngoma',
  dateReussite: '09/11/2026',
  dateDelivrance: '09/11/2026',
  reference: 'DIPL-ZQV-4821',
};
