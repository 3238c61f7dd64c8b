// The questions derived from the catalogue.
import { describe, expect, it } from 'vitest';
import { MODULES, moduleParId, type DefinitionModule } from '../catalogue';
import { questionsDuModule } from './questions';

describe('questions of an evaluation', () => {
  it('module 1: the texts and the right answers', () => {
    const m1 = moduleParId('module1')!;
    const q = questionsDuModule(m1);
    expect(q.map((x) => x.id)).toEqual(['q1', 'q2', 'q3', 'q4', 'q5']);
    expect(q[0].enonce).toBe(`Quel objet métier principal gère le module « ${m1.nom} » ?`);
    expect(q[1].enonce).toBe(`Lequel de ces champs appartient au formulaire du module « ${m1.nom} » ?`);
    expect(q.map((x) => x.options[x.bonne])).toEqual([
      'Commande ferronnerie',
      'N° devis / commande',
      'Devis officiel et bon de commande ferronnerie-soudure A4',
      "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
      "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
    ]);
    // Right answers stand in positions 1, 2, 2, 1, 2.
    expect(q.map((x) => x.bonne + 1)).toEqual([1, 2, 2, 1, 2]);
    expect(q[1].options).toEqual(['Clé API distante', 'N° devis / commande', 'Mot de passe serveur']);
  });

  it('every module gets five questions of three answers', () => {
    for (const m of MODULES) {
      const q = questionsDuModule(m);
      expect(q).toHaveLength(5);
      expect(q.every((x) => x.options.length === 3 && x.options.every((o) => o !== ''))).toBe(true);
    }
  });

  it('falls back on the first field, then "Référence", and on "Document {nom} A4"', () => {
    const m1 = moduleParId('module1')!;
    const sansObligatoire: DefinitionModule = { ...m1, champs: m1.champs.map((c) => ({ ...c, obligatoire: false })), documents: [] };
    expect(questionsDuModule(sansObligatoire)[1].options[1]).toBe(m1.champs[0].libelle);
    expect(questionsDuModule(sansObligatoire)[2].options[1]).toBe(`Document ${m1.nom} A4`);
    expect(questionsDuModule({ ...sansObligatoire, champs: [] })[1].options[1]).toBe('Référence');
  });
});
