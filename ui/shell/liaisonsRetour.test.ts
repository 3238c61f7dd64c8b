// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { lierDemandesRetour } from './liaisonsRetour';

describe('platform back requests', () => {
  let unbind = () => {};
  afterEach(() => unbind());

  it('turns Alt+← and the mouse back button into back requests, nothing else', () => {
    let requests = 0;
    unbind = lierDemandesRetour(window, () => requests++);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft', altKey: true }));
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft' }));
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft', altKey: true, ctrlKey: true }));
    window.dispatchEvent(new MouseEvent('mouseup', { button: 3 }));
    window.dispatchEvent(new MouseEvent('mouseup', { button: 0 }));
    expect(requests).toBe(2);
  });

  it('serves a browser back that leaves the guard entry, and sets the guard again', () => {
    let requests = 0;
    unbind = lierDemandesRetour(window, () => requests++);
    expect(window.history.state).toEqual({ velkorGarde: true });
    window.dispatchEvent(new PopStateEvent('popstate', { state: null }));
    expect(requests).toBe(1);
    expect(window.history.state).toEqual({ velkorGarde: true });
    // Arriving on the guard itself (a forward move) is not a back request.
    window.dispatchEvent(new PopStateEvent('popstate', { state: { velkorGarde: true } }));
    expect(requests).toBe(1);
  });
});
