// @vitest-environment happy-dom
// The name printed on a title: a person's name, typed when the account has none of its own,
// remembered for that account, and refused when blank or equal to the login identifier.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { bouton, cliquer, jusqua, saisir } from '../workspace/outilsEssai';
import { DialogueTitre } from './DialogueTitre';
import { CLE_NOMS_TITULAIRES, nomDuCompte, nomTitulaire, nomTitulaireValide } from './nomTitulaire';
import { CERTIFICAT_ESSAI } from './test-support/titres';
import type { EnvironnementSortie } from '../commun/environnement';

// The document's learner line travels as the PDF's bytes, so the test reads what would be printed.
vi.mock('../documents/ecrivainPdf', () => ({
  chargerEcrivainPdf: async () => ({
    ecrireBase64: async (d: { content: { text?: unknown; fontSize?: number }[] }) =>
      btoa(encodeURIComponent(String(d.content.find((c) => c.fontSize === 24)?.text ?? ''))),
  }),
}));

function memoire() {
  const m = new Map<string, string>();
  return {
    getItem: (k: string) => m.get(k) ?? null,
    setItem: (k: string, v: string) => void m.set(k, v),
    removeItem: (k: string) => void m.delete(k),
  };
}

const racine = document.createElement('div');
document.body.appendChild(racine);
afterEach(() => render(null, racine));

describe('learner name on a title', () => {
  it.each([
    [{ identifiant: 'proprietaire', nom_complet: 'proprietaire' }, ''],
    [{ identifiant: 'Atelier', nom_complet: ' atelier ' }, ''],
    [{ identifiant: 'aide1' }, ''],
    [{ identifiant: 'aide1', nom_complet: 'Aimé Nkounkou' }, 'Aimé Nkounkou'],
  ])('the account %j gives %j', (compte, attendu) => {
    expect(nomDuCompte(compte)).toBe(attendu);
    expect(nomTitulaire(memoire(), compte)).toBe(attendu);
  });

  it.each([
    ['', false],
    ['   ', false],
    ['Proprietaire', false],
    ['Awa Ngoma', true],
  ])('%j is fit to print for the account "proprietaire": %s', (nom, attendu) => {
    expect(nomTitulaireValide(nom, { identifiant: 'proprietaire' })).toBe(attendu);
  });

  it('asks for the name when the account has none, prints and remembers the typed one', async () => {
    const stockage = memoire();
    const compte = { identifiant: 'proprietaire', nom_complet: 'proprietaire' };
    const imprimes: string[] = [];
    const env: EnvironnementSortie = {
      hotePresent: () => true,
      invoquer: async <T,>(_: string, args: Record<string, unknown>) => {
        imprimes.push(decodeURIComponent(atob(String(args.contenuBase64))));
        return '/docs/x.pdf' as T;
      },
      URL,
      attendre: () => undefined,
    };
    const messages: string[] = [];
    const titre = { ...CERTIFICAT_ESSAI, apprenant: nomTitulaire(stockage, compte) };
    await act(() =>
      render(
        <DialogueTitre
          titre={titre}
          onFermer={() => {}}
          onMessage={(m) => messages.push(m)}
          env={env}
          compte={compte}
          stockage={stockage}
        />,
        racine,
      ),
    );
    const champ = racine.querySelector<HTMLInputElement>('#velkor-nom-titulaire')!;
    expect(champ.value).toBe('');
    expect(racine.textContent).not.toContain('proprietaire');
    await cliquer(bouton(racine, 'Télécharger en PDF officiel'));
    expect(racine.querySelector('[role="alert"]')!.textContent).toBe("Indiquez le nom de l'apprenant à inscrire sur le titre.");
    expect(imprimes).toEqual([]);

    await saisir(champ, 'Awa Ngoma');
    expect(racine.querySelector('.velkor-apercu-titre-apprenant')!.textContent).toBe('Awa Ngoma');
    expect(racine.querySelector('.velkor-apercu-titre-enonce')!.textContent).toContain('VELKOR certifie que Awa Ngoma a réussi le module');
    await cliquer(bouton(racine, 'Télécharger en PDF officiel'));
    await jusqua(() => messages.length > 0);
    expect(imprimes).toEqual(['Awa Ngoma']);
    expect(JSON.parse(stockage.getItem(CLE_NOMS_TITULAIRES)!)).toEqual({ proprietaire: 'Awa Ngoma' });
    expect(nomTitulaire(stockage, compte)).toBe('Awa Ngoma');
  });
});
