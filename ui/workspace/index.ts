// Public face of the module workspace: the screen the shell shows for the current module.
export { EspaceModule, type PropsEspaceModule, type VueEspace } from './EspaceModule';
export { EnregistrementRefuse, type SourceEnregistrements } from './sourceEnregistrements';
