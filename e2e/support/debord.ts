// How far a screen spills out of the window sideways: the page's scroll width and every visible
// control whose visible part reaches past the left or right edge.
import type { Page } from 'playwright-core';

export interface Debord {
  largeurFenetre: number;
  largeurDefilement: number;
  /** Visible controls reaching past the left or right edge: "tag text [left, right]". */
  horsFenetre: string[];
}

/** Horizontal overflow of the page and visible controls out of the window's width. */
export function mesurer_debord(page: Page): Promise<Debord> {
  return page.evaluate(() => {
    const largeurFenetre = document.documentElement.clientWidth;
    const largeurDefilement = Math.max(document.documentElement.scrollWidth, document.body.scrollWidth);
    const selecteur = 'button, a[href], input:not([type="hidden"]), select, textarea, [role="button"], [role="tab"], [role="menuitem"]';
    const horsFenetre: string[] = [];
    for (const el of document.querySelectorAll<HTMLElement>(selecteur)) {
      const style = getComputedStyle(el);
      if (style.visibility === 'hidden' || style.display === 'none' || Number(style.opacity) === 0) continue;
      if (el.closest('[aria-hidden="true"], [inert]')) continue;
      let { left, right, top, bottom } = el.getBoundingClientRect();
      if (right - left < 1 || bottom - top < 1) continue;
      // What the user can see of it: ancestors that clip (scrolling areas) cut the box.
      for (let p = el.parentElement; p && p !== document.body; p = p.parentElement) {
        const s = getComputedStyle(p);
        if (s.overflowX !== 'visible' || s.overflowY !== 'visible') {
          const c = p.getBoundingClientRect();
          left = Math.max(left, c.left);
          right = Math.min(right, c.right);
          top = Math.max(top, c.top);
          bottom = Math.min(bottom, c.bottom);
        }
      }
      if (right - left < 1 || bottom - top < 1) continue; // scrolled out of its area: reachable by scrolling it
      if (left < -1 || right > largeurFenetre + 1) {
        const texte = (el.getAttribute('aria-label') || el.textContent || el.tagName).trim().slice(0, 40);
        horsFenetre.push(`${el.tagName.toLowerCase()} « ${texte} » [${Math.round(left)}, ${Math.round(right)}]`);
      }
    }
    return { largeurFenetre, largeurDefilement, horsFenetre };
  });
}
