// Keeps the phone-sized flag, the layout class and the keyboard-open mark in step with the window,
// and marks the page with them for the style sheet.

import { useEffect, useState } from 'preact/hooks';
import {
  currentViewport,
  isPhoneSized,
  KEYBOARD_BLUR_DELAY_MS,
  keyboardOpen,
  layoutFor,
  type Layout,
} from './device';

export interface DeviceState {
  phone: boolean;
  layout: Layout;
  keyboardOpen: boolean;
}

function measure(): DeviceState {
  const viewport = currentViewport();
  return {
    phone: isPhoneSized(viewport),
    layout: layoutFor(viewport.width),
    keyboardOpen: keyboardOpen({
      windowWidth: window.innerWidth,
      windowHeight: window.innerHeight,
      visualViewportHeight: window.visualViewport?.height ?? null,
      focused: document.activeElement,
    }),
  };
}

function same(a: DeviceState, b: DeviceState): boolean {
  return a.phone === b.phone && a.layout === b.layout && a.keyboardOpen === b.keyboardOpen;
}

export function useDevice(): DeviceState {
  const [state, setState] = useState(measure);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const update = () => setState((previous) => {
      const next = measure();
      return same(previous, next) ? previous : next;
    });
    const afterBlur = () => {
      clearTimeout(timer);
      timer = setTimeout(update, KEYBOARD_BLUR_DELAY_MS);
    };
    window.addEventListener('resize', update);
    window.addEventListener('orientationchange', update);
    window.visualViewport?.addEventListener('resize', update);
    document.addEventListener('focusin', update);
    document.addEventListener('focusout', afterBlur);
    return () => {
      clearTimeout(timer);
      window.removeEventListener('resize', update);
      window.removeEventListener('orientationchange', update);
      window.visualViewport?.removeEventListener('resize', update);
      document.removeEventListener('focusin', update);
      document.removeEventListener('focusout', afterBlur);
    };
  }, []);

  useEffect(() => {
    const root = document.documentElement;
    root.dataset.telephone = state.phone ? 'oui' : 'non';
    root.dataset.clavierOuvert = state.keyboardOpen ? 'oui' : 'non';
  }, [state.phone, state.keyboardOpen]);

  return state;
}
