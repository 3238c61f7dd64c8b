import { describe, expect, it } from 'vitest';
import { ajuster, allerPage, apresChangementDocument, choisirMode, etatInitialVisualiseur, pageBornee, zoomerPas } from './etatVisualiseur';

describe('viewer state', () => {
  it('fits per mode: width, page, manual left alone', () => {
    const e = etatInitialVisualiseur();
    const etroite = { largeur: 250, hauteur: 700, hauteurFeuille: 0 };
    expect(ajuster(e, etroite, 'portrait').zoom).toBe(0.3023);
    const large = { largeur: 1180, hauteur: 600, hauteurFeuille: 1300 };
    expect(ajuster(e, large, 'portrait').zoom).toBe(1);
    expect(ajuster(choisirMode(e, 'page'), large, 'portrait').zoom).toBe(0.4462); // 580 / 1300
    const manuel = zoomerPas(e, -1);
    expect(ajuster(manuel, etroite, 'portrait')).toBe(manuel);
  });

  it('steps the zoom in manual mode within 20 % and 200 %', () => {
    let e = { ...etatInitialVisualiseur(), zoom: 0.25 };
    e = zoomerPas(e, -1);
    expect(e).toMatchObject({ mode: 'manual', zoom: 0.2 });
    expect(zoomerPas(e, -1).zoom).toBe(0.2);
    expect(zoomerPas({ ...e, zoom: 1.95 }, 1).zoom).toBe(2);
  });

  it('pages within the document and starts again from page 1 in width mode after a change', () => {
    let e = etatInitialVisualiseur();
    expect(allerPage(e, -1, 3)).toBe(e);
    e = allerPage(allerPage(allerPage(e, 1, 3), 1, 3), 1, 3);
    expect(e.page).toBe(2);
    e = apresChangementDocument({ ...e, mode: 'manual', zoom: 1.5 });
    expect(e).toMatchObject({ page: 0, mode: 'width', zoom: 1.5 });
    expect(pageBornee(5, 4)).toBe(3);
  });
});
