// A hidden file chooser opened by a button of the caller's, reset after every choice so that
// choosing the same file again is noticed.
import { useRef } from 'preact/hooks';

export function useChoixFichier(accept: string, libelle: string, onFichier: (fichier: File) => void) {
  const champ = useRef<HTMLInputElement>(null);
  return {
    ouvrir: () => champ.current?.click(),
    champ: (
      <input
        ref={champ}
        type="file"
        accept={accept}
        hidden
        aria-label={libelle}
        onChange={(e) => {
          const entree = e.currentTarget;
          const fichier = entree.files?.[0];
          entree.value = '';
          if (fichier) onFichier(fichier);
        }}
      />
    ),
  };
}
