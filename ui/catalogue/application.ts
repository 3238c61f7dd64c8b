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
