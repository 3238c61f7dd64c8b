// The team screen of the main device (accounts, invitations, Wi-Fi sharing and sync packages),
// its code fetched when it first opens.

import { APPLICATION } from '../catalogue';
import { prefixeTelephone } from '../commun/pays';
import type { ContexteEcrans } from './contexteEcrans';
import { Differe } from './Differe';
import { ECRAN_EQUIPE } from './ecransDifferes';
import { utilisateurSession } from './session';

export function EquipeDifferee({ c }: { c: ContexteEcrans }) {
  const { equipe, sync, compte } = c;
  if (!equipe) return null;
  return (
    <Differe
      code={ECRAN_EQUIPE}
      nom="l'écran Équipe"
      rendu={(m) => (
        <m.EcranEquipe
          services={equipe.services}
          nomApplication={APPLICATION.nom}
          utilisateur={utilisateurSession(compte)}
          nomProprietaire={compte?.nom_complet || utilisateurSession(compte)}
          prefixeTelephone={prefixeTelephone(c.structure.paysCode)}
          invitationAffichee={equipe.invitationAffichee}
          partage={{
            adresseBase: () => equipe.controleur.adresseBase(),
            pousser: () => equipe.controleur.demanderCycle(),
            synchroniser: (compteRevoque) =>
              compteRevoque ? void equipe.controleur.retirerAcces(compteRevoque) : equipe.controleur.demanderCycle(),
            actif: () => equipe.controleur.statut.actif,
            abonner: (rappel) => equipe.controleur.abonner(() => rappel()),
          }}
          carteWifi={(afficher) => <m.CartePartage controleur={equipe.controleur} onMessage={afficher} />}
          carteSync={
            equipe.carteSync ??
            (sync &&
              ((afficher) => (
                <m.CarteSynchronisation
                  services={sync}
                  droits={c.droits}
                  utilisateur={utilisateurSession(compte)}
                  onMessage={afficher}
                  onDonneesModifiees={() => void c.recompter()}
                />
              )))
          }
          messageExterne={c.messageEquipe}
          revisionComptes={c.revisionComptes}
        />
      )}
    />
  );
}
