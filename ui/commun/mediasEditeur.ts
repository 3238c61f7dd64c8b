// The publisher's images as the About screen and the certificate preview draw them (transparent
// copies; the PDF embeds its own copies laid on white, see imagesEditeur.ts). Carried inside the
// script of those screens as data addresses: a phone whose main device is off never shows them
// broken, even if it never drew them before.
import logo from '../../assets/medias/logo-editeur.png?inline';
import signature from '../../assets/medias/signature-editeur.png?inline';
import cachet from '../../assets/medias/cachet-editeur.png?inline';

export const MEDIAS_EDITEUR = Object.freeze({ logo, signature, cachet });
