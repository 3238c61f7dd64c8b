// Subscribes a component to the navigation state.

import { useEffect, useState } from 'preact/hooks';
import type { NavigationSnapshot, NavigationState } from './navigation_state';

export function useNavigation(nav: NavigationState): NavigationSnapshot {
  const [snapshot, setSnapshot] = useState(nav.snapshot);
  useEffect(() => {
    setSnapshot(nav.snapshot);
    return nav.subscribe(setSnapshot);
  }, [nav]);
  return snapshot;
}
