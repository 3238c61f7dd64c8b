// "À propos": the application, its version and purpose, and the publisher's card.
import { APPLICATION } from '../catalogue';
import { EDITEUR, MEDIAS_EDITEUR } from '../training/editeur';
import { SignatureEditeur } from '../training/SignatureEditeur';
import './aide.css';

export function EcranAPropos() {
  return (
    <section class="velkor-apropos">
      <div class="velkor-apropos-entete">
        <img class="velkor-apropos-icone" src="/favicon.svg" alt="" width={58} height={58} />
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
        <strong>Assistance officielle VELKOR (WhatsApp) :</strong> {EDITEUR.assistance}
        <br />
        <strong>Portail officiel :</strong> {EDITEUR.portail}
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
