// "Identité de votre entreprise et documents A4": every edit applies at once in the running
// application; only the button stores it. The form checks nothing (an empty name is stored as typed).
import type { Structure } from '../../commun/identite';
import { choisirPays, libellePays, PAYS } from '../../commun/pays';

export interface PropsCarteIdentite {
  structure: Structure;
  onChange(s: Structure): void;
  onEnregistrer(): void;
  enCours: boolean;
}

type ChampTexte = 'nomOrganisme' | 'villeSignature' | 'signataireFonction' | 'signataireNom';

export function CarteIdentite(p: PropsCarteIdentite) {
  const s = p.structure;
  const texte = (champ: ChampTexte) => ({
    value: typeof s[champ] === 'string' ? s[champ] : '',
    onInput: (e: Event) => p.onChange({ ...s, [champ]: (e.currentTarget as HTMLInputElement).value }),
  });
  return (
    <section id="velkor-parametres-identite" class="velkor-carte velkor-carte-parametres" aria-labelledby="velkor-titre-identite">
      <h3 id="velkor-titre-identite">Identité de votre entreprise et documents A4</h3>
      <form
        class="velkor-grille-parametres"
        onSubmit={(e) => {
          e.preventDefault();
          p.onEnregistrer();
        }}
      >
        <label class="velkor-champ-parametre">
          <span>Entreprise *</span>
          <input class="velkor-controle" type="text" {...texte('nomOrganisme')} />
        </label>
        <label class="velkor-champ-parametre">
          <span>Pays &amp; devise</span>
          <select class="velkor-controle" value={s.paysCode} onChange={(e) => p.onChange(choisirPays(s, e.currentTarget.value))}>
            {PAYS.map((pays) => (
              <option key={pays.code} value={pays.code}>
                {libellePays(pays)}
              </option>
            ))}
          </select>
        </label>
        <label class="velkor-champ-parametre">
          <span>Ville signature</span>
          <input class="velkor-controle" type="text" {...texte('villeSignature')} />
        </label>
        <label class="velkor-champ-parametre">
          <span>Fonction</span>
          <input class="velkor-controle" type="text" {...texte('signataireFonction')} />
        </label>
        <label class="velkor-champ-parametre">
          <span>Signataire</span>
          <input class="velkor-controle" type="text" {...texte('signataireNom')} />
        </label>
        <label class="velkor-champ-parametre velkor-champ-large">
          <span>Mentions en-tête A4</span>
          <textarea
            class="velkor-controle"
            rows={3}
            value={typeof s.mentionsDroite === 'string' ? s.mentionsDroite : ''}
            onInput={(e) => p.onChange({ ...s, mentionsDroite: e.currentTarget.value })}
          />
        </label>
        <div class="velkor-champ-large">
          <button type="submit" class="velkor-bouton velkor-primaire" disabled={p.enCours}>
            Enregistrer l'identité
          </button>
        </div>
      </form>
    </section>
  );
}
