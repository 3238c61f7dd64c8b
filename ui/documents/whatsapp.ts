// A record summarised as a WhatsApp message, and the click-to-chat address that carries it.
import { NUMERO_SUPPORT_WHATSAPP, type DefinitionModule } from '../catalogue';
import { environnementNavigateur, type EnvironnementSortie } from '../commun/environnement';
import { deviseDeStructure, type Structure } from '../commun/identite';
import { estChampMontant, texteBrut, texteMontant } from './valeurs';
import { COMMANDES_HOTE } from '../platform/commandesHote';
import type { ValeursChamps } from '../catalogue';

/** WhatsApp's click-to-chat address; the host only opens addresses that start with it. */
export const ADRESSE_WHATSAPP = 'https://wa.me/';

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

export function adresseWhatsApp(texte: string, destinataire = ''): string {
  let chiffres = destinataire.replace(/\D/g, '');
  if (chiffres === '') chiffres = NUMERO_SUPPORT_WHATSAPP.replace(/\D/g, '');
  return `${ADRESSE_WHATSAPP}${chiffres}?text=${encodeURIComponent(texte)}`;
}

/** Opens the address in the system browser through the host, else in a new browser window. */
export async function ouvrirWhatsApp(
  texte: string,
  destinataire = '',
  env: EnvironnementSortie = environnementNavigateur(),
): Promise<void> {
  const url = adresseWhatsApp(texte, destinataire);
  if (env.hotePresent()) {
    try {
      await env.invoquer(COMMANDES_HOTE.ouvrirUrlExterne, { url });
      return;
    } catch {
      /* fall back to a browser window */
    }
  }
  env.fenetre?.open(url, '_blank', 'noopener,noreferrer');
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
