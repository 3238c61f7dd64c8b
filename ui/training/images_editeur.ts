// The publisher's images inlined for the PDF writer, which embeds only what it is handed (it never
// fetches an address). Loaded with the writer, the first time a certificate is rendered.
import logo from '../../assets/medias/logo-editeur.png?inline';
import signature from '../../assets/medias/signature-editeur.png?inline';
import cachet from '../../assets/medias/cachet-editeur.png?inline';
import type { ImagesEditeur } from './titre_pdf';

export const IMAGES_EDITEUR: ImagesEditeur = Object.freeze({ logo, signature, cachet });
