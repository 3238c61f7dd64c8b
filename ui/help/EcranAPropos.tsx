// "À propos": the application, its version and purpose, and the publisher's card.
import { APPLICATION } from '../catalogue';
import { ADRESSE_WHATSAPP } from '../commun/whatsapp';
import type { EnvironnementSortie } from '../commun/environnement';
import { LienExterne } from './LienExterne';
import { EDITEUR } from '../catalogue/application';
import { MEDIAS_EDITEUR } from '../commun/mediasEditeur';
import { SignatureEditeur } from '../commun/SignatureEditeur';
import { ICONE_APPLICATION } from '../commun/imagesMarque';
import './aide.css';

/** The publisher's site as the host accepts it (an address ending in "/"). */
export const ADRESSE_PORTAIL = EDITEUR.portail.endsWith('/') ? EDITEUR.portail : EDITEUR.portail + '/';
/** The support number's click-to-chat address. */
export const ADRESSE_ASSISTANCE = ADRESSE_WHATSAPP + EDITEUR.assistance.replace(/\D/g, '');

export function EcranAPropos({ env }: { env?: EnvironnementSortie } = {}) {
  return (
    <section class="velkor-apropos">
      <div class="velkor-apropos-entete">
        <img class="velkor-apropos-icone" src={ICONE_APPLICATION} alt="" width={58} height={58} />
        <span class="velkor-apropos-logo">
          <img src={MEDIAS_EDITEUR.logo} alt="Logo VELKOR" height={40} />
        </span>
        <div>
          <h2>À propos — {APPLICATION.nom}</h2>
          <p class="velkor-discret">Version publique {APPLICATION.version}</p>
        </div>
      </div>
      <p>{APPLICATION.finalite}</p>
      <p>
        <strong>Version publique :</strong> {APPLICATION.version}
        <br />
        <strong>Assistance officielle VELKOR (WhatsApp) :</strong>{' '}
        <LienExterne url={ADRESSE_ASSISTANCE} env={env}>
          {EDITEUR.assistance}
        </LienExterne>
        <br />
        <strong>Portail officiel :</strong>{' '}
        <LienExterne url={ADRESSE_PORTAIL} env={env}>
          {EDITEUR.portail}
        </LienExterne>
      </p>
      <hr class="velkor-apropos-filet" />
      <article class="velkor-apropos-editeur" aria-label="Éditeur officiel">
        <div class="velkor-apropos-editeur-titre">Éditeur officiel</div>
        <p class="velkor-apropos-slogan">{EDITEUR.slogan}</p>
        <SignatureEditeur />
      </article>
    </section>
  );
}
