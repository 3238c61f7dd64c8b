// The invitation just generated: code, exact link, the WhatsApp text, the copy and send buttons,
// and the QR code of the link.
import { useMemo } from 'preact/hooks';
import { lienInvitation, messageInvitation, type Invitation } from './invitations';
import { qrCodeSvg } from './qrCode';

export const TAILLE_QR_INVITATION = 200;
export const TAILLE_QR_AFFICHEE = 176;

export const MESSAGE_PARTAGE_ARRETE =
  "Partage Wi-Fi arrêté : ce lien et ce QR Code ne fonctionneront qu'une fois le partage Wi-Fi local activé sur cet appareil maître.";

export interface PropsBlocInvitation {
  invitation: Invitation;
  /** The address phones reach now; the stored link may name an older one (sharing was off). */
  adresseBase(): string;
  partageActif: boolean;
  nomApplication: string;
  nomWifi: string;
  nomProprietaire: string;
  onCopierLien(lien: string): void;
  onCopierMessage(message: string): void;
  onWhatsApp(message: string, destinataire: string): void;
}

export function BlocInvitation(p: PropsBlocInvitation) {
  // Built afresh at every showing and every copy from the address in use, never from the stored copy.
  const enUsage = (): Invitation => {
    const adresse = p.adresseBase();
    return adresse ? { ...p.invitation, lien_local: lienInvitation(adresse, p.invitation.code) } : p.invitation;
  };
  const invitation = enUsage();
  const messageDe = (i: Invitation) => messageInvitation(p.nomApplication, i, p.nomWifi, p.nomProprietaire);
  const message = messageDe(invitation);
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
        {!p.partageActif && (
          <p class="velkor-equipe-avertissement" role="note">
            {MESSAGE_PARTAGE_ARRETE}
          </p>
        )}
        <pre class="velkor-equipe-message">{message}</pre>
        <div class="velkor-rangee-boutons">
          <button type="button" class="velkor-bouton" onClick={() => p.onCopierLien(enUsage().lien_local)}>
            Copier le lien
          </button>
          <button type="button" class="velkor-bouton" onClick={() => p.onCopierMessage(messageDe(enUsage()))}>
            Copier l'invitation
          </button>
          <button
            type="button"
            class="velkor-bouton velkor-primaire"
            onClick={() => p.onWhatsApp(messageDe(enUsage()), invitation.telephone_whatsapp)}
          >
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
