// Banner shown over the frame while training mode is on.

export function BanniereFormation(props: { onLeave(): void }) {
  return (
    <div class="velkor-banniere" role="status">
      <span>Mode formation — Données fictives isolées</span>
      <button type="button" class="velkor-bouton" onClick={props.onLeave}>
        Revenir au mode opérationnel
      </button>
    </div>
  );
}
