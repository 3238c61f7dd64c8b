import type { RefObject } from 'preact';
import { useEffect, useRef } from 'preact/hooks';

const FOCALISABLES =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** The controls of `boite` that Tab reaches, in order (hidden ones left out). */
export function elementsFocalisables(boite: HTMLElement): HTMLElement[] {
  return [...boite.querySelectorAll<HTMLElement>(FOCALISABLES)].filter(
    (el) => !el.closest('[hidden], [inert], [aria-hidden="true"]') && el.getClientRects().length > 0,
  );
}

/**
 * A modal dialog's keyboard focus: moved into the box when it opens (on its first control, or the
 * box itself), kept there (Tab from the last control comes back to the first, Shift+Tab the other
 * way), and given back on close to what had it before.
 */
export function usePiegeFocus(boite: RefObject<HTMLElement | null>): void {
  // what had the focus when the dialog was first drawn (before anything of it could take it)
  const ouvreur = useRef(typeof document === 'undefined' ? null : document.activeElement);
  useEffect(() => {
    const el = boite.current;
    if (!el) return;
    const avant = ouvreur.current instanceof HTMLElement ? ouvreur.current : null;
    if (!el.contains(document.activeElement)) (elementsFocalisables(el)[0] ?? el).focus();

    const touche = (e: KeyboardEvent) => {
      if (e.key !== 'Tab') return;
      const liste = elementsFocalisables(el);
      if (liste.length === 0) {
        e.preventDefault();
        el.focus();
        return;
      }
      const premier = liste[0];
      const dernier = liste[liste.length - 1];
      const actif = document.activeElement;
      if (e.shiftKey && (actif === premier || !el.contains(actif))) {
        e.preventDefault();
        dernier.focus();
      } else if (!e.shiftKey && (actif === dernier || !el.contains(actif))) {
        e.preventDefault();
        premier.focus();
      }
    };
    // Focus escaping by a click behind the dialog is brought back; a hidden frame that the
    // dialog's own action focuses (the print page) keeps it, or its print would lose its page.
    const entree = (e: FocusEvent) => {
      const cible = e.target;
      if (!(cible instanceof Node) || el.contains(cible)) return;
      if (cible instanceof HTMLIFrameElement && cible.getAttribute('aria-hidden') === 'true') return;
      (elementsFocalisables(el)[0] ?? el).focus();
    };
    document.addEventListener('keydown', touche, true);
    document.addEventListener('focusin', entree);
    return () => {
      document.removeEventListener('keydown', touche, true);
      document.removeEventListener('focusin', entree);
      if (avant && avant.isConnected) avant.focus();
    };
  }, []);
}
