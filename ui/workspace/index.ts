// Public face of the module workspace: the screen the shell shows for the current module.
export { EspaceModule, type PropsEspaceModule, type VueEspace } from './EspaceModule';
export { avecMessage, RefusSource, type SourceEnregistrements } from '../store/sourceEnregistrements';
export { preparerListes } from './listeDerivee';
export { AvisImportCsv } from './AvisImportCsv';
