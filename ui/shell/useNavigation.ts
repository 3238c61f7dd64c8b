// Subscribes a component to the navigation state.

import { useEffect, useState } from 'preact/hooks';
import type { InstantaneNavigation, EtatNavigation } from './etatNavigation';

export function useNavigation(nav: EtatNavigation): InstantaneNavigation {
  const [snapshot, setSnapshot] = useState(nav.instantane);
  useEffect(() => {
    setSnapshot(nav.instantane);
    return nav.abonner(setSnapshot);
  }, [nav]);
  return snapshot;
}
