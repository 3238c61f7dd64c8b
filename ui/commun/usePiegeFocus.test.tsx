// @vitest-environment happy-dom
// A modal dialog's focus: moved in on opening, kept in by Tab and Shift+Tab, given back on closing.
import { render } from 'preact';
import { useRef } from 'preact/hooks';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it } from 'vitest';
import { usePiegeFocus } from './usePiegeFocus';

function Dialogue() {
  const boite = useRef<HTMLDivElement>(null);
  usePiegeFocus(boite);
  return (
    <div ref={boite} role="dialog" aria-modal="true" tabIndex={-1}>
      <button type="button">Retour</button>
      <button type="button" disabled>
        Préc.
      </button>
      <button type="button">Fermer</button>
      <iframe aria-hidden="true" tabIndex={-1} />
    </div>
  );
}

const racine = document.createElement('div');
document.body.appendChild(racine);
afterEach(() => render(null, racine));

const actif = () => (document.activeElement as HTMLElement | null)?.textContent ?? null;
function tab(arriere = false) {
  document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', shiftKey: arriere, bubbles: true, cancelable: true }));
}

describe('modal focus', () => {
  it('moves in, wraps at both ends, pulls back a focus taken outside, and returns to the opener on close', async () => {
    const App = ({ ouvert }: { ouvert: boolean }) => (
      <>
        <button type="button">Aperçu</button>
        <button type="button">Derrière</button>
        {ouvert && <Dialogue />}
      </>
    );
    await act(() => render(<App ouvert={false} />, racine));
    racine.querySelector('button')!.focus();
    expect(actif()).toBe('Aperçu');

    await act(() => render(<App ouvert />, racine));
    expect(actif()).toBe('Retour');
    tab(true); // Shift+Tab on the first control goes to the last
    expect(actif()).toBe('Fermer');
    tab(); // Tab on the last comes back to the first
    expect(actif()).toBe('Retour');

    await act(() => racine.querySelectorAll('button')[1].focus()); // "Derrière", behind the dialog
    expect(actif()).toBe('Retour');
    await act(() => racine.querySelector('iframe')!.focus()); // the hidden print frame keeps its focus
    expect(document.activeElement?.tagName).toBe('IFRAME');

    await act(() => render(<App ouvert={false} />, racine));
    expect(actif()).toBe('Aperçu');
  });
});
