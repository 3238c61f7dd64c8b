// Public face of the training room: the "Formation" screen, its services and the publisher's elements.
export { EcranFormation, type EcranFormationProps } from './EcranFormation';
export { servicesFormationMagasin, type ServicesFormation } from './servicesFormation';
export { EDITEUR, BLEU_EDITEUR, OR_EDITEUR } from '../catalogue/application';
export { SignatureEditeur } from '../commun/SignatureEditeur';
