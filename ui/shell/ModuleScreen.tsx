// The module screen: the workspace of the current module.

import type { DroitsRole } from '../access/roles';
import type { ModuleDefinition } from '../catalogue';
import type { WorkspaceView } from './screens';

export interface ModuleScreenProps {
  module: ModuleDefinition;
  rights: DroitsRole;
  account: { id: string; identifiant: string } | null;
  trainingMode: boolean;
  phone: boolean;
  onViewChange(view: WorkspaceView): void;
  onUnsavedChange(unsaved: boolean): void;
  onRecordsChanged(): void;
  registerBackHandler(handler: (() => boolean) | null): void;
}

export function ModuleScreen(props: ModuleScreenProps) {
  return (
    <section class="velkor-module">
      <h2>{props.module.nom}</h2>
    </section>
  );
}
