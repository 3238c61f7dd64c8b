// Public face of the catalogue: constant data and pure rules, usable from plain Node.
export type * from './types';
export { APPLICATION, ABREVIATION_PRODUIT, EDITEUR, BLEU_EDITEUR, OR_EDITEUR, NUMERO_SUPPORT_WHATSAPP } from './application';
export {
  MODULES,
  MODULES_PRINCIPAUX,
  MODULES_SECONDAIRES,
  CLE_STATUT,
  moduleParId,
  moduleParTable,
  champStatut,
  champParCle,
  premierDocument,
  exemplesDuModule,
} from './catalogue';
export { MODES_PAIEMENT } from './modules/modesPaiement';
export { STATUT_ANNULEE } from './modules/module1';
export { evaluerFormule, calculerChamp, calculerChamps } from './formules';
export { evaluerIndicateur, respecteCondition } from './indicateurs';
export { valeurAutomatique, valeurInitiale, valeursInitiales } from './valeursInitiales';
export { valeurNumerique, lireSaisieNumerique, texteSaisieGroupee } from './nombres';
export * from './dates';
export {
  DEVISE_PAR_DEFAUT,
  texteArgent,
  libelleNommeDevise,
  afficheEnMontant,
  afficheEnMontantSurTelephone,
  libellePrendDevise,
} from './montants';
export {
  type PresentationChamp,
  DEMI_COLONNE_MAX_EM,
  presentationChamp,
  libelleCourt,
  largeurLibelleEm,
  estCleTelephone,
} from './presentation';
export {
  type ProfilLargeur,
  type PlacementChamp,
  POIDS_PROFILS,
  profilLargeur,
  pourcentagesLigne,
  appariementTelephone,
  dispositionFormulaire,
} from './disposition';
export { type CouleurBadge, HEX_BADGE, couleurBadgeStatut } from './badges';
export { controleChamp, controlesEnregistrement } from './controles';
export {
  type PanneauTableauBord,
  type PanneauFluxMensuel,
  type PanneauStatuts,
  type PanneauAlertesSeuil,
  PANNEAUX_TABLEAU_BORD,
} from './tableauBord';
export { estObjet } from './objets';
