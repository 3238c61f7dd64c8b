import { describe, expect, it } from 'vitest';
import { cadreZoom, libelleZoom, zoomAjuste, zoomPas } from './zoomVisualiseur';

describe('viewer zoom', () => {
  it('"width" on a stage narrower than 260 px gives 240 / sheet width', () => {
    expect(zoomAjuste('width', 1, 200, 900, 'portrait')).toBe(0.3023);
    expect(zoomAjuste('width', 1, 200, 900, 'landscape')).toBe(0.2137);
  });

  it('"width" never enlarges beyond 1; "page" also fits the height, taller rendered pages included', () => {
    expect(zoomAjuste('width', 0.5, 2000, 300, 'portrait')).toBe(1);
    expect(zoomAjuste('page', 1, 2000, 581.5, 'portrait')).toBe(0.5);
    expect(zoomAjuste('page', 1, 2000, 581.5, 'portrait', 2246)).toBe(0.25);
  });

  it('manual keeps the zoom; a change within 0.004 is ignored', () => {
    expect(zoomAjuste('manual', 0.77, 300, 300, 'portrait')).toBe(0.77);
    // 394 / 794 = 0.4962: within 0.004 of 0.5, kept; 390 / 794 = 0.4912: replaced.
    expect(zoomAjuste('width', 0.5, 414, 900, 'portrait')).toBe(0.5);
    expect(zoomAjuste('width', 0.5, 410, 900, 'portrait')).toBe(0.4912);
  });

  it('steps of 0.12 held between 0.2 and 2', () => {
    expect(zoomPas(0.2, -1)).toBe(0.2);
    expect(zoomPas(0.3023, -1)).toBe(0.2);
    expect(zoomPas(0.3023, 1)).toBe(0.422);
    expect(zoomPas(1.95, 1)).toBe(2);
    expect(libelleZoom(0.422)).toBe('42 %');
  });

  it('frame: scaled sheet size rounded up', () => {
    expect(cadreZoom('portrait', 0.3023)).toEqual({ largeur: 241, hauteur: 340 });
    expect(cadreZoom('landscape', 1, 900)).toEqual({ largeur: 1123, hauteur: 900 });
  });
});
