// The store scenarios once more in real Chromium, so the browser's own IndexedDB is exercised.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { SCENARIOS } from '../ui/store/scenarios';
import { ouvrir_page_essai, type PageEssai } from './support/page_essai';

describe('magasin et journal (Chromium)', () => {
  let essai: PageEssai;
  beforeAll(async () => {
    essai = await ouvrir_page_essai('e2e/store/entree.ts');
  });
  afterAll(() => essai?.fermer());

  for (const { nom } of SCENARIOS) {
    it(nom, async () => {
      const echec = await essai.page.evaluate(
        (n) => (globalThis as unknown as { __executer_scenario(n: string): Promise<string | null> }).__executer_scenario(n),
        nom,
      );
      expect(echec).toBeNull();
    });
  }
});
