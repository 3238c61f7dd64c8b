// The publisher's signature block: "POUR VELKOR", the signatory's title, the handwritten signature
// beside the round stamp, a rule and the signatory's name. Sizes come from the surrounding block.
import { EDITEUR } from '../catalogue/application';
import { MEDIAS_EDITEUR } from './mediasEditeur';
import './signature_editeur.css';

export function SignatureEditeur() {
  return (
    <div class="velkor-signature-editeur">
      <div class="velkor-signature-editeur-pour">POUR VELKOR</div>
      <div class="velkor-signature-editeur-fonction">{EDITEUR.titreSignataire}</div>
      <div class="velkor-signature-editeur-visuels">
        <img src={MEDIAS_EDITEUR.signature} alt="Signature manuscrite VELKOR" class="velkor-signature-editeur-paraphe" />
        <img src={MEDIAS_EDITEUR.cachet} alt="Cachet rond VELKOR" class="velkor-signature-editeur-cachet" />
      </div>
      <div class="velkor-signature-editeur-filet" />
      <div class="velkor-signature-editeur-nom">{EDITEUR.nomSignataire}</div>
    </div>
  );
}
