/** The workspace's last message, with its "Fermer" button. */
export function MessageInformation({ texte, onFermer }: { texte: string; onFermer: () => void }) {
  return (
    <div class="velkor-carte velkor-message" role="status">
      <p>{texte}</p>
      <button type="button" class="velkor-bouton" aria-label="Fermer le message" onClick={onFermer}>
        Fermer
      </button>
    </div>
  );
}
