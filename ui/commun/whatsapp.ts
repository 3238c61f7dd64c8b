// WhatsApp's click-to-chat: the address that carries a text to a number, and opening it.
import { NUMERO_SUPPORT_WHATSAPP } from '../catalogue';
import { ouvrirAdresseExterne } from './adresseExterne';
import { environnementNavigateur, type EnvironnementSortie } from './environnement';

/** WhatsApp's click-to-chat address; the host only opens addresses that start with it. */
export const ADRESSE_WHATSAPP = 'https://wa.me/';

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
  await ouvrirAdresseExterne(adresseWhatsApp(texte, destinataire), env);
}
