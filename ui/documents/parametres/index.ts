// Public face of the settings screen (Preact) and the services it runs on.
export { EcranParametres } from './EcranParametres';
export { servicesParametresMagasin, type ServicesParametres } from './servicesParametres';
