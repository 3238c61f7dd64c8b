// The invitation just generated: code, exact link, the WhatsApp text, the copy and send buttons,
// and the QR code of the link.
import { useMemo } from 'preact/hooks';
import { messageInvitation, type Invitation } from './invitations';
import { qrCodeSvg } from './qrCode';

export const TAILLE_QR_INVITATION = 200;
export const TAILLE_QR_AFFICHEE = 176;

export interface PropsBlocInvitation {
  invitation: Invitation;
  nomApplication: string;
  nomWifi: string;
  nomProprietaire: string;
  onCopierLien(lien: string): void;
  onCopierMessage(message: string): void;
  onWhatsApp(message: string, destinataire: string): void;
}

export function BlocInvitation(p: PropsBlocInvitation) {
  const { invitation } = p;
  const message = messageInvitation(p.nomApplication, invitation, p.nomWifi, p.nomProprietaire);
  const qr = useMemo(() => qrCodeSvg(invitation.lien_local, TAILLE_QR_INVITATION), [invitation.lien_local]);
  return (
    <section class="velkor-carte velkor-equipe-invitation" aria-label={`Invitation ${invitation.code}`}>
      <div class="velkor-equipe-invitation-texte">
        <p>
          Code d'invitation 15 minutes : <strong class="velkor-equipe-code">{invitation.code}</strong>
        </p>
        <p>
          Lien exact : <code class="velkor-equipe-lien">{invitation.lien_local}</code>
        </p>
        <pre class="velkor-equipe-message">{message}</pre>
        <div class="velkor-rangee-boutons">
          <button type="button" class="velkor-bouton" onClick={() => p.onCopierLien(invitation.lien_local)}>Copier le lien</button>
          <button type="button" class="velkor-bouton" onClick={() => p.onCopierMessage(message)}>Copier l'invitation</button>
          <button type="button" class="velkor-bouton velkor-primaire" onClick={() => p.onWhatsApp(message, invitation.telephone_whatsapp)}>
            Envoyer sur WhatsApp
          </button>
        </div>
      </div>
      <figure class="velkor-equipe-qr">
        <img src={qr} width={TAILLE_QR_AFFICHEE} height={TAILLE_QR_AFFICHEE} alt={`QR Code invitation ${invitation.code}`} />
        <figcaption>Scanner pour rejoindre</figcaption>
      </figure>
    </section>
  );
}
