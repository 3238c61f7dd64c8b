// What a person can read on a page, measured in the page itself: the contrast ratio of every
// visible text against the colour actually behind it (the backgrounds of its ancestors laid over
// one another), and the boxes whose content does not fit.
import type { Page } from 'playwright-core';

export interface TexteIllisible {
  texte: string;
  couleur: string;
  fond: string;
  rapport: number;
}

/**
 * Every visible, enabled text of the page (or under `racine`) whose contrast ratio is below
 * `minimum`, with its colours. Texts over an image or a gradient are left out: their background
 * cannot be read from styles.
 */
export function textesSousLeContraste(page: Page, minimum = 4.5, racine = 'body'): Promise<TexteIllisible[]> {
  return page.evaluate(
    ([min, selecteur]) => {
      type Rgba = [number, number, number, number];
      const lire = (texte: string): Rgba => {
        const m = texte.match(/rgba?\(([^)]+)\)/);
        if (!m) return [0, 0, 0, 0];
        const [r, g, b, a] = m[1]
          .split(/[ ,/]+/)
          .filter(Boolean)
          .map(Number);
        return [r, g, b, a === undefined || Number.isNaN(a) ? 1 : a];
      };
      const sur = (dessus: Rgba, dessous: Rgba): Rgba => {
        const a = dessus[3];
        return [0, 1, 2].map((i) => dessus[i] * a + dessous[i] * (1 - a)).concat(1) as Rgba;
      };
      const luminance = (c: Rgba) => {
        const [r, g, b] = c.slice(0, 3).map((v) => {
          const s = v / 255;
          return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      /** The colour behind `el`, or null when an image or a gradient is part of it. */
      const fondDe = (el: Element): Rgba | null => {
        const couches: Rgba[] = [];
        for (let e: Element | null = el; e; e = e.parentElement) {
          const style = getComputedStyle(e);
          if (style.backgroundImage !== 'none') return null;
          const c = lire(style.backgroundColor);
          if (c[3] > 0) couches.push(c);
          if (c[3] >= 1) break;
        }
        let fond: Rgba = [255, 255, 255, 1];
        for (const c of couches.reverse()) fond = sur(c, fond);
        return fond;
      };
      const illisibles: Array<{ texte: string; couleur: string; fond: string; rapport: number }> = [];
      const racineEl = document.querySelector(selecteur as string) ?? document.body;
      for (const el of [racineEl, ...racineEl.querySelectorAll('*')]) {
        const texte = [...el.childNodes]
          .filter((n) => n.nodeType === Node.TEXT_NODE)
          .map((n) => n.textContent ?? '')
          .join('')
          .trim();
        if (!texte) continue;
        const style = getComputedStyle(el);
        const boite = el.getBoundingClientRect();
        if (style.visibility === 'hidden' || boite.width === 0 || boite.height === 0) continue;
        if (el.closest(':disabled, [aria-hidden="true"]')) continue;
        const fond = fondDe(el);
        if (!fond) continue;
        const couleur = sur(lire(style.color), fond);
        const [clair, sombre] = [luminance(couleur), luminance(fond)].sort((a, b) => b - a);
        const rapport = (clair + 0.05) / (sombre + 0.05);
        if (rapport < (min as number)) {
          illisibles.push({
            texte: texte.slice(0, 60),
            couleur: style.color,
            fond: `rgb(${fond.slice(0, 3).map(Math.round).join(', ')})`,
            rapport: Math.round(rapport * 100) / 100,
          });
        }
      }
      return illisibles;
    },
    [minimum, racine] as const,
  );
}

/** The elements matching `selecteur` whose content is wider than their box (clipped or spilling out). */
export function contenusQuiDebordent(page: Page, selecteur: string): Promise<string[]> {
  return page.evaluate((s) => {
    const debordent: string[] = [];
    for (const el of document.querySelectorAll(s)) {
      const boite = el.getBoundingClientRect();
      const parent = el.parentElement?.getBoundingClientRect();
      const dehors = parent !== undefined && (boite.right > parent.right + 0.5 || boite.left < parent.left - 0.5);
      if (el.scrollWidth > el.clientWidth + 1 || dehors) debordent.push((el.textContent ?? '').trim());
    }
    return debordent;
  }, selecteur);
}
