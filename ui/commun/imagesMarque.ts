// The application's icon and the VELKOR logo as the screens draw them, carried inside the script
// as data addresses, so that neither is ever a broken image on a page opened without the network.
import icone from '../../assets/favicon.svg?inline';
import logo from '../../assets/medias/logo-velkor.svg?inline';

export const ICONE_APPLICATION: string = icone;
export const LOGO_VELKOR: string = logo;
