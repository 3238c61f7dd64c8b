// The settings screen (identity, preferences, backups, examples), its code fetched when it first
// opens; it is drawn anew at every arrival, and reads its preferences afresh then.

import { appliquerStructure } from '../commun/identite';
import type { ContexteEcrans } from './contexteEcrans';
import { Differe } from './Differe';
import { ECRAN_PARAMETRES } from './ecransDifferes';
import { utilisateurSession } from './session';

export function ParametresDifferes({ c }: { c: ContexteEcrans }) {
  const { parametres, sync, structure, compte } = c;
  if (!parametres) return null;
  return (
    <Differe
      key={c.ouverturesParametres}
      code={ECRAN_PARAMETRES}
      nom="les paramètres"
      rendu={(m) => (
        <m.EcranParametres
          structure={structure}
          onStructure={c.definirStructure}
          services={parametres}
          utilisateur={utilisateurSession(compte)}
          message={c.messageParametres}
          onMessage={c.definirMessageParametres}
          outilsSauvegarde={
            sync && (
              <m.BoutonsSauvegarde
                services={sync}
                structure={structure}
                utilisateur={utilisateurSession(compte)}
                onRestauree={(r) => {
                  if (r.structure) c.definirStructure(appliquerStructure(r.structure));
                  void c.recompter();
                }}
              />
            )
          }
          telephone={c.telephone}
          idCompte={compte?.id ?? null}
          stockage={c.stockage}
          racine={document.documentElement}
          genererExemples={async () => {
            const n = await c.services.genererExemples(utilisateurSession(compte));
            await c.recompter();
            return n;
          }}
          effacerExemples={async () => {
            const n = await parametres.effacerExemples(utilisateurSession(compte));
            await c.recompter();
            return n;
          }}
        />
      )}
    />
  );
}
