// Public face of the module workspace: the screen the shell shows for the current module.
export { ModuleWorkspace, type ModuleWorkspaceProps, type VueEspace } from './ModuleWorkspace';
export { avecMessage, RefusSource, type SourceEnregistrements } from './records_source';
