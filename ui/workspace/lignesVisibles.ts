// Long lists draw only the rows near the window's view, with spacers keeping the page height, so
// opening a module or typing in the search stays fast with thousands of records.

import { useEffect, useLayoutEffect, useState } from 'preact/hooks';
import type { RefObject } from 'preact';

/** Up to this many rows every row is drawn. */
export const LIGNES_SANS_FENETRE = 150;
const MARGE_LIGNES = 8;
const HAUTEUR_LIGNE_INITIALE = 44;

export interface Plage {
  debut: number;
  fin: number;
}

/** Rows [debut, fin) covering the window's view plus a margin on both sides. */
export function plageVisible(nombre: number, hauteurLigne: number, hautDuCorps: number, defilement: number, hauteurFenetre: number): Plage {
  if (nombre <= LIGNES_SANS_FENETRE) return { debut: 0, fin: nombre };
  const h = Math.max(1, hauteurLigne);
  const premier = Math.floor((defilement - hautDuCorps) / h) - MARGE_LIGNES;
  const dernier = Math.ceil((defilement + hauteurFenetre - hautDuCorps) / h) + MARGE_LIGNES;
  const debut = Math.min(Math.max(0, premier), nombre);
  const fin = Math.min(nombre, Math.max(debut, dernier));
  return { debut, fin };
}

/**
 * The rows to draw for a table body `corps` holding `nombre` rows, and the heights of the spacers
 * before and after them.
 */
export function useLignesVisibles(nombre: number, corps: RefObject<HTMLElement | null>) {
  const [hauteurLigne, setHauteurLigne] = useState(HAUTEUR_LIGNE_INITIALE);
  const [vue, setVue] = useState({ haut: 0, defilement: 0, fenetre: 800 });
  const fenetree = nombre > LIGNES_SANS_FENETRE;

  useEffect(() => {
    if (!fenetree) return;
    let demande = 0;
    const mesurer = () => {
      demande = 0;
      const el = corps.current;
      if (!el) return;
      const haut = el.getBoundingClientRect().top + window.scrollY;
      setVue((v) =>
        v.haut === haut && v.defilement === window.scrollY && v.fenetre === window.innerHeight
          ? v
          : { haut, defilement: window.scrollY, fenetre: window.innerHeight },
      );
    };
    const planifier = () => {
      if (!demande) demande = requestAnimationFrame(mesurer);
    };
    mesurer();
    window.addEventListener('scroll', planifier, { passive: true });
    window.addEventListener('resize', planifier);
    return () => {
      window.removeEventListener('scroll', planifier);
      window.removeEventListener('resize', planifier);
      if (demande) cancelAnimationFrame(demande);
    };
  }, [fenetree, corps]);

  const plage = plageVisible(nombre, hauteurLigne, vue.haut, vue.defilement, vue.fenetre);

  // Rows are not all the same height (wrapped texts): keep the average of the drawn ones. What
  // stands above the table (a message, the selection bar) may also have moved it.
  useLayoutEffect(() => {
    if (!fenetree) return;
    const el = corps.current;
    if (!el) return;
    const haut = el.getBoundingClientRect().top + window.scrollY;
    if (Math.abs(haut - vue.haut) > 1) setVue((v) => ({ ...v, haut }));
    const lignes = el.querySelectorAll<HTMLElement>('tr[data-ligne]');
    if (lignes.length === 0) return;
    let total = 0;
    lignes.forEach((l) => (total += l.offsetHeight));
    const moyenne = total / lignes.length;
    if (moyenne > 0 && Math.abs(moyenne - hauteurLigne) > 0.5) setHauteurLigne(moyenne);
  });

  return {
    debut: plage.debut,
    fin: plage.fin,
    espaceAvant: plage.debut * hauteurLigne,
    espaceApres: (nombre - plage.fin) * hauteurLigne,
  };
}
