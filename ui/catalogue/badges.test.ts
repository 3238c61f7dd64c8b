import { describe, expect, it } from 'vitest';
import { HEX_BADGE, MODULES, couleurBadgeStatut } from './index';

describe('status badge colours', () => {
  it.each([
    ['module1', 'Devis validé / Découpe fer', 'green'],
    ['module1', 'En soudure & meulage', 'blue'],
    ['module1', 'Antirouille & Peinture', 'blue'],
    ['module1', 'Posé, Livré & Soldé', 'blue'],
    ['module2', 'Actif', 'green'],
    ['module2', 'Archivé', 'grey'],
    ['module2', 'Modèle populaire', 'blue'],
    ['module2', 'Sur mesure / Plan', 'blue'],
    ['module3', 'Stock bas à racheter', 'orange'],
    ['module3', 'Disponible', 'blue'],
    ['module3', 'Rupture', 'blue'],
    ['module3', 'Réservé commande', 'blue'],
    ['module4', 'Apprenti actif', 'green'],
    ['module4', 'Client fidèle', 'blue'],
    ['module4', 'Partenaire chantier', 'blue'],
    ['module4', 'Fournisseur vérifié', 'blue'],
    ['module5', 'Validé', 'green'],
    ['module5', 'Justificatif en attente', 'orange'],
    ['module5', 'À pointer', 'blue'],
    ['import', 'Annulée', 'red'],
    ['import', 'En retard', 'red'],
    ['import', 'PAYÉ', 'green'],
    ['import', '', 'blue'],
  ])('%s "%s" is %s', (id, status, colour) => {
    if (id !== 'import') expect(MODULES.find((m) => m.id === id)!.champs.find((c) => c.cle === 'statut')!.options).toContain(status);
    expect(couleurBadgeStatut(status)).toBe(colour);
  });

  it('gives green precedence over the other words', () => {
    expect(couleurBadgeStatut('Validation en attente')).toBe('green');
    expect(HEX_BADGE[couleurBadgeStatut('Archivé')]).toBe('#6B7280');
  });
});
