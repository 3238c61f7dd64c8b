// The entry form of the workspace: opening it for a new or an existing record, its values and
// errors, the draft of a new record, the save, and the question before leaving it unsaved.

import { useMemo, useState } from 'preact/hooks';
import type { DefinitionModule } from '../catalogue';
import type { DroitsRole } from '../commun/roles';
import { effacerBrouillon, ecrireBrouillon, lireBrouillon, type ValeursFormulaire } from './brouillons';
import {
  enregistrementASauver,
  valeursCalculees,
  valeursModification,
  valeursNouvelEnregistrement,
  verifierEnregistrement,
  versionDeBase,
  type ErreursFormulaire,
} from './formulaire';
import { MESSAGES } from './messagesEspace';
import { messageDeSource, RefusSource, type SourceEnregistrements } from '../store/sourceEnregistrements';
import type { VuesEspace } from './useVueEspace';
import type { ValeursChamps } from '../catalogue';

export interface EtatFormulaire {
  valeurs: ValeursFormulaire;
  erreurs: ErreursFormulaire;
  idModifie: string | null;
  versionBase: number | null;
  /** The record as the form opened it: the base if it changed meanwhile. */
  ouvert: ValeursChamps | null;
  nonEnregistre: boolean;
  dialogue: boolean;
}

export interface ContexteFormulaire {
  module: DefinitionModule;
  formation: boolean;
  droits: DroitsRole;
  source: SourceEnregistrements;
  utilisateur: string;
  vues: VuesEspace;
  annoncer(message: string): void;
  recharger(): Promise<void>;
  signalerChangement(): void;
}

export function useFormulaireEspace(c: ContexteFormulaire) {
  const { module, formation, droits, vues } = c;
  const [formulaire, setFormulaire] = useState<EtatFormulaire | null>(null);
  const calculees = useMemo(() => (formulaire ? valeursCalculees(module, formulaire.valeurs) : null), [formulaire, module]);

  const ouvrirAvec = (etat: EtatFormulaire) => {
    setFormulaire(etat);
    vues.ouvrir('formulaire');
  };

  const montrerListe = () => {
    setFormulaire(null);
    vues.montrerListe();
  };

  const ouvrirNouveau = () => {
    if (!droits.peutEcrire) return c.annoncer(MESSAGES.creationRefusee);
    ouvrirAvec({
      valeurs: valeursNouvelEnregistrement(module, lireBrouillon(module.id, formation)),
      erreurs: {},
      idModifie: null,
      versionBase: null,
      ouvert: null,
      nonEnregistre: false,
      dialogue: false,
    });
  };

  const ouvrirModification = (e: ValeursChamps) => {
    if (!droits.peutEcrire) return c.annoncer(MESSAGES.modificationRefusee);
    vues.definirFeuille(null);
    ouvrirAvec({
      valeurs: valeursModification(module, e),
      erreurs: {},
      idModifie: String(e.id ?? ''),
      versionBase: versionDeBase(e),
      ouvert: e,
      nonEnregistre: false,
      dialogue: false,
    });
  };

  /** "Retour", "Fermer", "Annuler", "Retour à la liste" and the back request. */
  const demanderRetourListe = () => {
    if (vues.vue === 'formulaire' && formulaire?.nonEnregistre) return setFormulaire({ ...formulaire, dialogue: true });
    montrerListe();
  };

  const changerChamp = (cle: string, valeur: unknown) => {
    setFormulaire((f) => {
      if (!f) return f;
      const valeurs = { ...f.valeurs, [cle]: valeur };
      if (f.idModifie === null) ecrireBrouillon(module.id, formation, valeurs);
      return { ...f, valeurs, nonEnregistre: true };
    });
  };

  const enregistrer = async () => {
    if (!formulaire || !calculees) return;
    if (!droits.peutEcrire) return c.annoncer(MESSAGES.enregistrementRefuse);
    const erreurs = verifierEnregistrement(module, calculees);
    if (Object.keys(erreurs).length > 0) return setFormulaire({ ...formulaire, erreurs, dialogue: false });
    const nouveau = formulaire.idModifie === null;
    let enregistre: ValeursChamps;
    try {
      enregistre = await c.source.enregistrer(
        module.table,
        enregistrementASauver(calculees, formulaire.idModifie),
        c.utilisateur,
        formation,
        formulaire.versionBase,
        formulaire.ouvert,
      );
    } catch (erreur) {
      const refus = erreur instanceof RefusSource ? erreur : null;
      c.annoncer(refus?.message || MESSAGES.enregistrementNonApplique);
      // The conflict dialog takes over: the form is given up. Otherwise nothing of the save
      // remains, and the form stays open with its values.
      if (refus?.conflit) montrerListe();
      else setFormulaire({ ...formulaire, dialogue: false });
      return;
    }
    if (nouveau) effacerBrouillon(module.id, formation);
    c.annoncer(messageDeSource(enregistre) ?? (nouveau ? MESSAGES.cree : MESSAGES.modifie));
    montrerListe();
    await c.recharger();
    c.signalerChangement();
  };

  return {
    formulaire,
    calculees,
    /** The form holds changes not saved yet. */
    nonEnregistre: vues.vue === 'formulaire' && formulaire !== null && formulaire.nonEnregistre,
    ouvrirNouveau,
    ouvrirModification,
    demanderRetourListe,
    montrerListe,
    changerChamp,
    enregistrer,
    /** Closes the question about unsaved changes and stays on the form. */
    continuer: () => formulaire && setFormulaire({ ...formulaire, dialogue: false }),
  };
}

export type FormulaireEspace = ReturnType<typeof useFormulaireEspace>;
