// The conflict queue as Preact state.
import { useEffect, useState } from 'preact/hooks';
import { abonnerConflits, lireConflits, type ElementConflit } from './conflits';

export function useConflits(): readonly ElementConflit[] {
  const [file, setFile] = useState(lireConflits);
  useEffect(() => {
    setFile(lireConflits());
    return abonnerConflits(setFile);
  }, []);
  return file;
}
