// Public face of the catalogue: constant data and pure rules, usable from plain Node.
export type * from './types';
export { APPLICATION, ABREVIATION_PRODUIT } from './application';
export {
  MODULES,
  PRIMARY_MODULES,
  SECONDARY_MODULES,
  STATUS_KEY,
  moduleById,
  moduleByTable,
  statusField,
  fieldByKey,
  firstDocument,
  examples,
} from './catalogue';
export { MODES_PAIEMENT } from './modules/payment-modes';
export { STATUT_ANNULEE } from './modules/module1';
export { evaluateFormula, computeFieldValue, computeFields } from './formulas';
export { evaluateIndicator, matchesCondition } from './indicators';
export { autoValue, initialValue, initialValues } from './defaults';
export { numericValue, parseNumericEntry, groupedEntryText } from './numbers';
export * from './dates';
export { DEVISE_PAR_DEFAUT, moneyText, labelNamesCurrency, showsAsMoney, showsAsMoneyOnPhone, labelTakesCurrency } from './money';
export { type FieldPresentation, HALF_COLUMN_MAX_EM, fieldPresentation, shortLabel, labelWidthEm, isPhoneKey } from './presentation';
export {
  type WidthProfile,
  type FieldPlacement,
  PROFILE_WEIGHTS,
  widthProfile,
  rowPercentages,
  phonePairing,
  formLayout,
} from './layout';
export { type BadgeColour, BADGE_HEX, statusBadgeColour } from './badges';
export { fieldCheck, recordChecks } from './checks';
