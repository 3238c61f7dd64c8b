import { useEffect, useRef } from 'preact/hooks';

/**
 * The workspace's last message, with its "Fermer" button. It stands above the list or the
 * form: a new message is brought into view, so a save refused at the bottom of a long form
 * is not missed.
 */
export function MessageInformation({ texte, onFermer }: { texte: string; onFermer: () => void }) {
  const boite = useRef<HTMLDivElement>(null);
  useEffect(() => {
    boite.current?.scrollIntoView?.({ block: 'nearest' });
  }, [texte]);
  return (
    <div ref={boite} class="velkor-carte velkor-message" role="status">
      <p>{texte}</p>
      <button type="button" class="velkor-bouton" aria-label="Fermer le message" onClick={onFermer}>
        Fermer
      </button>
    </div>
  );
}
