// The publisher's images inlined for the PDF writer, which embeds only what it is handed (it never
// fetches an address). These are the copies laid on white (see assets/editeur/dessiner.mjs), which
// the writer embeds without decoding them. Loaded with the writer, the first time a title is rendered.
import logo from '../../assets/editeur/logo-editeur-pdf.png?inline';
import signature from '../../assets/editeur/signature-editeur-pdf.png?inline';
import cachet from '../../assets/editeur/cachet-editeur-pdf.png?inline';
import type { ImagesEditeur } from './titrePdf';

export const IMAGES_EDITEUR: ImagesEditeur = Object.freeze({ logo, signature, cachet });
