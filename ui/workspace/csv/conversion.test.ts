// One data line as a new record, or refused with every reason found.
import { describe, expect, it } from 'vitest';
import { moduleParId, type DefinitionModule } from '../../catalogue';
import { enregistrementImporte } from './conversion';
import { champsDesColonnes } from './entetes';

const m1 = moduleParId('module1') as DefinitionModule;
const ENTETE = ['Client / Propriétaire', 'Date commande', 'Nb ouvrages', 'Prix unitaire ouvrage', 'Total commande', 'Avancement atelier'];
const colonnes = champsDesColonnes(m1, ENTETE);
const maintenant = new Date(2026, 11, 5, 10, 0, 0);

describe('refused lines', () => {
  it.each<[string, string[], string]>([
    [
      'an unreadable amount',
      ['M. A', '24/11/26', '2', '115 000 €', '', ''],
      "« Prix unitaire ouvrage » : « 115 000 € » n'est pas un montant lisible (ex. 115 000 ou 115 000 FCFA).",
    ],
    [
      'a date that does not exist',
      ['M. A', '30/02/2026', '2', '1', '', ''],
      "« Date commande » : « 30/02/2026 » — La date 30/02/2026 n'existe pas dans le calendrier.",
    ],
    [
      'a status outside the list',
      ['M. A', '', '2', '1', '', 'Annulée'],
      "« Avancement atelier » : « Annulée » n'est pas un choix de la liste (Devis validé / Découpe fer ; En soudure & meulage ; Antirouille & Peinture ; Posé, Livré & Soldé).",
    ],
    ['an empty identifying cell', ['', '24/11/26', '2', '1', '', ''], '« Client / Propriétaire » est vide.'],
    [
      'values beyond the header (an unquoted separator shifted them)',
      ['M. A', '24/11/26', '2', '1', '', 'En soudure & meulage', 'reste'],
      "7 cellules pour 6 colonnes d'en-tête (une valeur contenant le séparateur doit être entre guillemets).",
    ],
    [
      'every reason of the line, in column order',
      ['', 'hier', 'deux', '1', '', ''],
      "« Date commande » : « hier » n'est pas une date lisible (JJ/MM/AAAA, JJ/MM/AA ou AAAA-MM-JJ). ; « Nb ouvrages » : « deux » n'est pas un nombre lisible. ; « Client / Propriétaire » est vide.",
    ],
  ])('%s', (_, ligne, raison) => {
    expect(enregistrementImporte(m1, colonnes, ligne, maintenant)).toEqual({ ok: false, raison });
  });

  it('a readable line: values converted, the computed column recomputed whatever the file says, defaults filled', () => {
    const r = enregistrementImporte(m1, colonnes, ['M. A', '24/11/26', '3', '45 000 FCFA', '999', 'en soudure & meulage', ''], maintenant);
    if (!r.ok) throw new Error(r.raison);
    expect(r.enregistrement).toMatchObject({
      est_exemple: false,
      nom_client: 'M. A',
      date_commande: '24/11/2026',
      date_livraison: '05/12/2026',
      quantite: 3,
      prix_unitaire: 45000,
      montant_total: 135000,
      reste_a_payer: 135000,
      statut: 'En soudure & meulage',
    });
    expect(r.enregistrement.numero_commande).toMatch(/^COM-2026-\d{4}$/);
  });
});
