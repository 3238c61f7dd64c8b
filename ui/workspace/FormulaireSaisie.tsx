import { Fragment } from 'preact';
import { useMemo } from 'preact/hooks';
import {
  presentationChamp,
  dispositionFormulaire,
  estCleTelephone,
  texteArgent,
  type DefinitionChamp,
  type PresentationChamp,
  type DefinitionModule,
} from '../catalogue';
import type { ValeursFormulaire } from './brouillons';
import type { ErreursFormulaire } from './formulaire';
import { ChampDate } from './ChampDate';
import { SaisieNombre } from './SaisieNombre';
import { Icone } from '../commun/Icone';

const CHOIX_VIDE = 'Sélectionner...';

function texte(valeur: unknown): string {
  return valeur === null || valeur === undefined ? '' : String(valeur);
}

function controle(
  id: string,
  champ: DefinitionChamp,
  presentation: PresentationChamp,
  valeur: unknown,
  compact: boolean,
  decritPar: string | undefined,
  invalide: boolean,
  devise: string,
  onChange: (cle: string, valeur: unknown) => void,
) {
  const commun = { id, 'aria-describedby': decritPar, 'aria-invalid': invalide || undefined };
  const changer = (v: unknown) => onChange(champ.cle, v);
  switch (champ.type) {
    case 'select':
    case 'statut': {
      const options = champ.options ?? [];
      const actuel = texte(valeur);
      // A value from an import that the list does not offer is shown rather than silently lost.
      const horsListe = actuel !== '' && !options.includes(actuel);
      return (
        <select {...commun} class="velkor-controle" value={actuel} onChange={(e) => changer(e.currentTarget.value)}>
          <option value="">{CHOIX_VIDE}</option>
          {horsListe && <option value={actuel}>{actuel}</option>}
          {options.map((o) => (
            <option key={o} value={o}>
              {o}
            </option>
          ))}
        </select>
      );
    }
    case 'textarea':
      return (
        <textarea
          {...commun}
          class="velkor-controle velkor-zone-texte"
          placeholder={presentation.indicationSaisie ?? undefined}
          value={texte(valeur)}
          onInput={(e) => changer(e.currentTarget.value)}
        />
      );
    case 'calcule':
      return <input {...commun} type="text" readOnly class="velkor-controle velkor-calcule" value={texteArgent(valeur, devise)} />;
    case 'entier':
    case 'montant':
      return (
        <SaisieNombre
          id={id}
          type={champ.type}
          valeur={valeur}
          placeholder={presentation.indicationSaisie ?? ''}
          compact={compact}
          invalide={invalide}
          decritPar={decritPar}
          onChange={changer}
        />
      );
    default: {
      const telephone = estCleTelephone(champ.cle);
      const proprietes = {
        ...commun,
        class: 'velkor-controle' + (compact ? ' velkor-centre' : ''),
        placeholder: presentation.indicationSaisie ?? undefined,
        value: texte(valeur),
        onInput: (e: { currentTarget: HTMLInputElement }) => changer(e.currentTarget.value),
      };
      return telephone ? <input {...proprietes} type="tel" /> : <input {...proprietes} type="text" />;
    }
  }
}

export interface PropsFormulaire {
  module: DefinitionModule;
  /** The form values with the calculated fields recomputed. */
  valeurs: ValeursFormulaire;
  erreurs: ErreursFormulaire;
  modification: boolean;
  devise: string;
  /** Offered for a new record outside training mode. */
  onEntrainer?: () => void;
  onChange: (cle: string, valeur: unknown) => void;
  onEnregistrer: () => void;
  onAnnuler: () => void;
}

/** The entry form generated from the module's fields, laid out in rows of proportional widths. */
export function FormulaireSaisie(p: PropsFormulaire) {
  const { module, devise } = p;
  const presentations = useMemo(() => module.champs.map((c) => presentationChamp(c, devise)), [module, devise]);
  const placements = useMemo(() => dispositionFormulaire(module.champs, devise), [module, devise]);
  const objet = module.objetCentral;

  return (
    <form
      class="velkor-carte velkor-formulaire"
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        p.onEnregistrer();
      }}
    >
      <div class="velkor-formulaire-entete">
        <h3>{(p.modification ? 'Modifier — ' : 'Enregistrer — ') + objet}</h3>
        {p.onEntrainer && (
          <button type="button" class="velkor-bouton" onClick={p.onEntrainer}>
            <Icone nom="formation" />
            S'entraîner sur ce formulaire
          </button>
        )}
      </div>
      <div class="velkor-formulaire-champs">
        {module.champs.map((champ, i) => {
          const presentation = presentations[i];
          const placement = placements[i];
          const id = `velkor-champ-${module.id}-${champ.cle}`;
          const nouveauRang = i > 0 && placements[i - 1].ligne !== placement.ligne;
          const classe =
            'velkor-champ' +
            (placement.telephone === 'half' ? ' velkor-demi' : '') +
            (placement.profil === 'compact' ? ' velkor-compact' : '');
          const style = { '--velkor-largeur': `${placement.largeur}%` };
          const erreur = p.erreurs[champ.cle];
          if (champ.type === 'date') {
            return (
              <Fragment key={champ.cle}>
                {nouveauRang && <div class="velkor-saut-rang" />}
                <div class={classe} style={style}>
                  <ChampDate
                    id={id}
                    champ={champ}
                    presentation={presentation}
                    valeur={p.valeurs[champ.cle]}
                    erreurFormulaire={erreur}
                    onChange={(v) => p.onChange(champ.cle, v)}
                  />
                </div>
              </Fragment>
            );
          }
          const idAide = `${id}-aide`;
          const idErreur = `${id}-erreur`;
          const decritPar = [presentation.ligneAide ? idAide : '', erreur ? idErreur : ''].filter(Boolean).join(' ') || undefined;
          return (
            <Fragment key={champ.cle}>
              {nouveauRang && <div class="velkor-saut-rang" />}
              <div class={classe} style={style}>
                <div class="velkor-libelle-ligne">
                  <label for={id} title={presentation.infobulle} class="velkor-libelle">
                    {presentation.libelle + (champ.obligatoire ? ' *' : '')}
                  </label>
                  <span class="velkor-marque-aide" title={presentation.aide} aria-hidden="true">
                    ?
                  </span>
                </div>
                {controle(
                  id,
                  champ,
                  presentation,
                  p.valeurs[champ.cle],
                  placement.profil === 'compact',
                  decritPar,
                  Boolean(erreur),
                  devise,
                  p.onChange,
                )}
                {presentation.ligneAide && (
                  <p id={idAide} class="velkor-aide">
                    {presentation.ligneAide}
                  </p>
                )}
                {erreur && (
                  <p id={idErreur} class="velkor-erreur">
                    {erreur}
                  </p>
                )}
              </div>
            </Fragment>
          );
        })}
      </div>
      <div class="velkor-boutons">
        <button type="button" class="velkor-bouton" onClick={p.onAnnuler}>
          Annuler
        </button>
        <button type="submit" class="velkor-bouton velkor-primaire">
          {p.modification ? 'Mettre à jour' : 'Enregistrer'}
        </button>
      </div>
    </form>
  );
}
