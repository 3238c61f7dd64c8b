// A record summarised as a WhatsApp message.
import type { DefinitionModule } from '../catalogue';
import type { EnvironnementSortie } from '../commun/environnement';
import { ouvrirWhatsApp } from '../commun/whatsapp';
import { deviseDeStructure, type Structure } from '../commun/identite';
import { estChampMontant, texteBrut, texteMontant } from './valeurs';
import type { ValeursChamps } from '../catalogue';

export const MESSAGE_WHATSAPP_FICHE = 'WhatsApp ouvert avec le récapitulatif de la fiche.';

export function resumeWhatsApp(module: DefinitionModule, enregistrement: ValeursChamps, structure: Structure): string {
  const nom = typeof structure.nomOrganisme === 'string' ? structure.nomOrganisme : '';
  const devise = deviseDeStructure(structure);
  const lignes = [`*${nom} — ${module.objetCentral}*`];
  for (const champ of module.champs) {
    const valeur = enregistrement[champ.cle];
    if (valeur === undefined || valeur === null || texteBrut(valeur).trim() === '') continue;
    const texte = estChampMontant(champ) ? texteMontant(valeur, devise) : texteBrut(valeur);
    lignes.push(`- ${champ.libelle} : ${texte}`);
  }
  return lignes.join('\n');
}

/** The record summary sent to WhatsApp; answers the workspace message. */
export async function partagerFicheWhatsApp(
  module: DefinitionModule,
  enregistrement: ValeursChamps,
  structure: Structure,
  env?: EnvironnementSortie,
): Promise<string> {
  await ouvrirWhatsApp(resumeWhatsApp(module, enregistrement, structure), '', env);
  return MESSAGE_WHATSAPP_FICHE;
}
