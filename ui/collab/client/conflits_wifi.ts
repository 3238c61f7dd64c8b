// The door between the collaborator client and the conflict queue of the shell's dialog: version
// conflicts met on the main device go there as "wifi" items, and the dialog settles them through
// the resolver the client registers.

import type { Enregistrement } from '../../workspace/list_search';

export interface ElementConflitWifi {
  table: string;
  id: string;
  local: Enregistrement;
  distant: Enregistrement;
  source: 'wifi';
}

export type ChoixConflit = 'local' | 'distant';
export type ResolveurConflitWifi = (element: ElementConflitWifi, choix: ChoixConflit) => Promise<void>;

export interface FileConflits {
  ajouter(elements: ElementConflitWifi[]): void;
  definirResolveur(resolveur: ResolveurConflitWifi | null): void;
}
