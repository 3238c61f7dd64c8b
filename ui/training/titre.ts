// A certificate or a diploma: the data handed over by the training screen and its fixed texts.
import { APPLICATION } from '../catalogue';

export type TypeTitre = 'certificat' | 'diplome';

export interface DonneesTitre {
  typeTitre: TypeTitre;
  apprenant: string;
  /** Certificate only. */
  moduleNom?: string;
  /** Certificate only: the best mark, out of 20. */
  note?: number;
  dateReussite: string;
  dateDelivrance: string;
  reference: string;
}

export interface TextesTitre {
  titre: string;
  enoncePdf: string;
  enonceDialogue: string;
  enteteDialogue: string;
  nomFichier: string;
  /** Second row of the PDF's table. */
  ligneParcours: [string, string];
}

export function textesTitre(d: DonneesTitre, application = APPLICATION): TextesTitre {
  const { nom, version } = application;
  const { apprenant } = d;
  if (d.typeTitre === 'diplome') {
    return {
      titre: 'DIPLÔME OFFICIEL VELKOR DE FIN DE FORMATION',
      enoncePdf: `VELKOR certifie que ${apprenant} a complété et réussi l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier ${nom} (v${version}).`,
      enonceDialogue: `VELKOR certifie que ${apprenant} a réussi l'intégralité des 5 modules de formation à l'utilisation de ${nom}.`,
      enteteDialogue: 'Diplôme officiel VELKOR',
      nomFichier: `Diplome-VELKOR-${d.reference}.pdf`,
      ligneParcours: ['Parcours validé', 'Intégralité des 5 modules métier'],
    };
  }
  const module = d.moduleNom ?? '';
  const note = d.note ?? 0;
  return {
    titre: 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
    enoncePdf: `VELKOR certifie que ${apprenant} a réussi le module « ${module} » de la formation officielle à l'utilisation de ${nom}, avec la note vérifiée de ${note}/20 (seuil requis : 14/20).`,
    enonceDialogue: `VELKOR certifie que ${apprenant} a réussi le module « ${module} » de ${nom} avec la note vérifiée de ${note}/20.`,
    enteteDialogue: 'Certificat de réussite VELKOR',
    nomFichier: `Certificat-VELKOR-${d.reference}.pdf`,
    ligneParcours: ['Module validé', `${module} — Note ${note}/20`],
  };
}
