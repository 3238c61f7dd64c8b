import type { IdentiteApplication } from './types';

/** The application identity: window title, About screen, database name, backups and snapshots. */
export const APPLICATION: IdentiteApplication = Object.freeze({
  nom: 'VELKOR Ferlando Pro',
  finalite:
    'Pilotez hors ligne votre atelier de soudure et ferronnerie : commandes de portails, grilles, fenêtres métalliques et charrettes, catalogue tarifs/marges, stocks acier et baguettes, carnet clients/apprentis et caisse atelier.',
  identifiantPaquet: 'com.velkor.ferlando',
  version: '1.0.1',
});

/** Product abbreviation: lower case in backup and sync file names, upper case in certificate references. */
export const ABREVIATION_PRODUIT = 'ZQV';

// The publisher's fixed elements, printed on certificates and diplomas and shown by the help and
// About screens whatever the organisation identity says.

/**
 * The publisher's WhatsApp support number, in international form: the default recipient of
 * record summaries. WhatsApp shows the chat before anything is sent, so the user still chooses.
 */
export const NUMERO_SUPPORT_WHATSAPP = '+242 05 555 00 00';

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
