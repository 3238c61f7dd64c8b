// The collaborator suites' scene: the main device serving on a free port with its owner and team
// accounts, and a phone-sized Chromium page that reaches it by a LAN name over plain HTTP (not a
// secure context, as on a phone).
import { randomUUID } from 'node:crypto';
import type { Page } from 'playwright-core';
import { AppareilMaitre, compteHache, portLibre, type CompteEssai, type ObjetJson } from './appareil_maitre';
import { lancer_chromium, nouvelle_page, type Navigateur } from './chromium';

/** A LAN name the browser resolves to this machine: an ordinary http:// origin, as on a phone. */
export const NOM_ATELIER = 'velkor-atelier.test';

export const PROPRIETAIRE: CompteEssai = {
  identifiant: 'patron',
  nom_complet: 'Jean Mfilou',
  role: 'proprietaire',
  mot_de_passe: '',
  pin: '246810',
};
export const CHEF: CompteEssai = {
  identifiant: 'chef1',
  nom_complet: 'Clarisse Bouity',
  role: 'gestionnaire',
  mot_de_passe: 'atelier-77',
  pin: '246813',
};

/** An order of module 1 the main device already holds, at its second version. */
export function commande_enregistree(numero: string, client: string): ObjetJson {
  return {
    id: randomUUID(),
    op_uuid: randomUUID(),
    version_enregistrement: 2,
    cree_le: '2025-03-02T08:15:00.000Z',
    modifie_le: '2025-03-04T10:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    numero_commande: numero,
    date_commande: '02/03/2025',
    date_livraison: '20/03/2025',
    nom_client: client,
    ouvrage_fer: 'Portail coulissant / 2 battants',
    profil_acier: 'Tube carré 40×40 + Tôle 15/10',
    quantite: 1,
    prix_unitaire: 350000,
    montant_total: 350000,
    montant_verse: 100000,
    reste_a_payer: 250000,
    mode_paiement: 'Espèces',
    statut: 'En fabrication',
    observations: 'Portail 300×200 cm',
  };
}

/**
 * The main device on a free port, answering to NOM_ATELIER (it turns away names it was not given),
 * holding the owner's account and `equipe`'s, started once `preparer` has put in what else it
 * serves (invitations, records).
 */
export async function maitre_demarre(
  equipe: readonly CompteEssai[],
  preparer: (maitre: AppareilMaitre) => void = () => {},
): Promise<AppareilMaitre> {
  const maitre = await AppareilMaitre.lancer([NOM_ATELIER]);
  try {
    maitre.port = await portLibre();
    maitre.comptes = [await compteHache(PROPRIETAIRE), ...(await Promise.all(equipe.map(compteHache)))];
    preparer(maitre);
    await maitre.demarrer();
    return maitre;
  } catch (erreur) {
    await maitre.fermer();
    throw erreur;
  }
}

export interface Telephone {
  navigateur: Navigateur;
  page: Page;
  /** The main device's address as the phone reaches it. */
  base: string;
}

/** A Chromium that resolves NOM_ATELIER to this machine, with one 390 × 844 page; the base address for `maitre`. */
export async function telephone_pour(maitre: AppareilMaitre): Promise<Telephone> {
  const navigateur = await lancer_chromium([`--host-resolver-rules=MAP ${NOM_ATELIER} 127.0.0.1`]);
  return { navigateur, page: await nouvelle_page(navigateur, 390, 844), base: `http://${NOM_ATELIER}:${maitre.port}` };
}
