// The publisher's fixed elements, printed on certificates and diplomas and shown by the help and
// About screens whatever the organisation identity says.

import { NUMERO_SUPPORT_WHATSAPP } from '../documents/whatsapp';

export const EDITEUR = Object.freeze({
  mot: 'VELKOR',
  slogan: "L'atelier maîtrisé, du devis à la livraison.",
  /** WhatsApp support, in international form. */
  assistance: NUMERO_SUPPORT_WHATSAPP,
  portail: 'https://velkor.com',
  titreSignataire: 'Directeur de la formation',
  nomSignataire: 'Armand Loubaki-Ngoma',
  lieuDelivrance: 'Brazzaville',
});

/** Colours of the publisher's documents. */
export const BLEU_EDITEUR = '#1D3F91';
export const OR_EDITEUR = '#E8A808';
