import { describe, expect, it } from 'vitest';
import { MODULES, calculerChamps, controleChamp, controlesEnregistrement, type ValeursChamps } from './index';

const m1 = MODULES[0];
const field = (cle: string) => m1.champs.find((f) => f.cle === cle)!;

describe('checks on saving', () => {
  it.each([
    ['prix_unitaire', 0, null],
    ['prix_unitaire', -5, 'Le champ « Prix unitaire ouvrage » ne peut pas être négatif.'],
    ['prix_unitaire', '-5', 'Le champ « Prix unitaire ouvrage » ne peut pas être négatif.'],
    ['quantite', '', 'Le champ « Nb ouvrages » est obligatoire.'],
    ['mode_paiement', '', 'Le champ « Paiement » est obligatoire.'],
    ['nom_client', '   ', 'Le champ « Client / Propriétaire » est obligatoire.'],
    ['nom_client', undefined, 'Le champ « Client / Propriétaire » est obligatoire.'],
    ['observations', '', null],
    ['date_commande', '31/02/2026', "La date 31/02/2026 n'existe pas dans le calendrier."],
    ['date_commande', '2026-02-01', 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).'],
    ['date_commande', '01/02/2026', null],
    ['montant_total', -10, null],
  ])('%s = %j', (cle, value, message) => {
    expect(controleChamp(field(cle), value)).toBe(message);
  });

  it('reports every failing field of a record, in form order', () => {
    const values: ValeursChamps = calculerChamps(m1, {
      ...m1.exemples[0],
      nom_client: '',
      prix_unitaire: -1,
      date_livraison: '00/01/2026',
      montant_verse: 0,
    });
    expect(controlesEnregistrement(m1.champs, values)).toEqual({
      date_livraison: "La date 00/01/2026 n'existe pas dans le calendrier.",
      nom_client: 'Le champ « Client / Propriétaire » est obligatoire.',
      prix_unitaire: 'Le champ « Prix unitaire ouvrage » ne peut pas être négatif.',
    });
    expect(Object.keys(controlesEnregistrement(m1.champs, values))).toEqual(['date_livraison', 'nom_client', 'prix_unitaire']);
    for (const m of MODULES) {
      for (const e of m.exemples) expect(controlesEnregistrement(m.champs, calculerChamps(m, e))).toEqual({});
    }
  });
});
