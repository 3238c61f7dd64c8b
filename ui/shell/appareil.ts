// What kind of screen the interface runs on: phone-sized flag, layout width class,
// on-screen keyboard, and the fitting of the header title on phones.

export type Layout = 'telephone' | 'tablette' | 'bureau';

export const PHONE_MAX_WIDTH = 639;
export const DESKTOP_MIN_WIDTH = 1024;
/** A phone held sideways: coarse pointer, low and not too wide viewport. */
export const SIDEWAYS_MAX_HEIGHT = 500;
export const SIDEWAYS_MAX_WIDTH = 920;
/** The keyboard is taken as open when the visual viewport shrinks below this share of the window. */
export const KEYBOARD_VIEWPORT_RATIO = 0.78;
/** Delay before re-checking once a control lost the focus (the next one may not have it yet). */
export const KEYBOARD_BLUR_DELAY_MS = 40;

export interface Viewport {
  width: number;
  height: number;
  coarsePointer: boolean;
}

export function isPhoneSized(v: Viewport): boolean {
  return v.width <= PHONE_MAX_WIDTH || (v.coarsePointer && v.height <= SIDEWAYS_MAX_HEIGHT && v.width <= SIDEWAYS_MAX_WIDTH);
}

export function layoutFor(width: number): Layout {
  if (width <= PHONE_MAX_WIDTH) return 'telephone';
  return width < DESKTOP_MIN_WIDTH ? 'tablette' : 'bureau';
}

export function currentViewport(win: Window = window): Viewport {
  let coarsePointer = false;
  try {
    coarsePointer = win.matchMedia?.('(pointer: coarse)').matches ?? false;
  } catch {
    coarsePointer = false;
  }
  return { width: win.innerWidth, height: win.innerHeight, coarsePointer };
}

const NON_TEXT_INPUTS = new Set(['checkbox', 'range', 'file']);

/** Whether focusing this element brings up the on-screen keyboard. */
export function isTextEntry(el: Element | null): boolean {
  if (!el) return false;
  const tag = el.tagName.toLowerCase();
  if (tag === 'textarea' || tag === 'select') return true;
  if (tag !== 'input') return false;
  return !NON_TEXT_INPUTS.has(((el as HTMLInputElement).type || 'text').toLowerCase());
}

export interface KeyboardProbe {
  windowWidth: number;
  windowHeight: number;
  visualViewportHeight: number | null;
  focused: Element | null;
}

export function keyboardOpen(p: KeyboardProbe): boolean {
  if (p.windowWidth > PHONE_MAX_WIDTH) return false;
  const shrunk = p.visualViewportHeight !== null && p.visualViewportHeight < KEYBOARD_VIEWPORT_RATIO * p.windowHeight;
  return shrunk || isTextEntry(p.focused);
}

// ---- Header title fitting on phones ----

export const TITLE_START_PX = 16.5;
const TITLE_FIRST_STEP_PX = 0.4;
const TITLE_FIRST_FLOOR_PX = 11.2;
const SPACING_STEP_EM = 0.005;
const SPACING_FLOOR_EM = -0.04;
const TITLE_LAST_STEP_PX = 0.3;
const TITLE_FLOOR_PX = 10;
const TITLE_MAX_STEPS = 60;
const TITLE_MIN_LINE_PX = 40;
/** Overflow below this many pixels is rounding, not overflow. */
const OVERFLOW_TOLERANCE_PX = 0.5;

export interface TitleFit {
  fontSizePx: number;
  letterSpacingEm: number;
}

const round = (n: number) => Math.round(n * 1000) / 1000;

/**
 * Shrinks the title until `overflowPx` (text width minus line width, for a size and spacing) is
 * within tolerance: font size first, then letter spacing, then font size again. Null when the
 * line is too narrow to bother.
 */
export function fitTitle(lineWidthPx: number, overflowPx: (fit: TitleFit) => number): TitleFit | null {
  if (lineWidthPx < TITLE_MIN_LINE_PX) return null;
  const fit: TitleFit = { fontSizePx: TITLE_START_PX, letterSpacingEm: 0 };
  for (let step = 0; step < TITLE_MAX_STEPS; step++) {
    if (overflowPx(fit) <= OVERFLOW_TOLERANCE_PX) break;
    if (fit.fontSizePx > TITLE_FIRST_FLOOR_PX) {
      fit.fontSizePx = round(Math.max(TITLE_FIRST_FLOOR_PX, fit.fontSizePx - TITLE_FIRST_STEP_PX));
    } else if (fit.letterSpacingEm > SPACING_FLOOR_EM) {
      fit.letterSpacingEm = round(Math.max(SPACING_FLOOR_EM, fit.letterSpacingEm - SPACING_STEP_EM));
    } else if (fit.fontSizePx > TITLE_FLOOR_PX) {
      fit.fontSizePx = round(Math.max(TITLE_FLOOR_PX, fit.fontSizePx - TITLE_LAST_STEP_PX));
    } else {
      break;
    }
  }
  return fit;
}

/** Fits a heading element to its line (phones), or gives it back to the style sheet (wider screens). */
export function fitTitleElement(el: HTMLElement, phone: boolean): void {
  el.style.fontSize = '';
  el.style.letterSpacing = '';
  if (!phone) return;
  const fit = fitTitle(el.clientWidth, (f) => {
    el.style.fontSize = f.fontSizePx + 'px';
    el.style.letterSpacing = f.letterSpacingEm + 'em';
    return el.scrollWidth - el.clientWidth;
  });
  if (!fit) {
    el.style.fontSize = '';
    el.style.letterSpacing = '';
    return;
  }
  el.style.fontSize = fit.fontSizePx + 'px';
  el.style.letterSpacing = fit.letterSpacingEm + 'em';
}
