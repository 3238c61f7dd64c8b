// The collaborator client's state as the shell draws it: re-rendered at every change.
import { useEffect, useState } from 'preact/hooks';
import { MODULES } from '../../catalogue';
import type { CompteCollaborateur } from './apiWifi';
import type { ClientCollaborateur, EtatCollaborateur } from './clientCollaborateur';
import type { ValeursChamps } from '../../catalogue';

export function useEtatCollaborateur(client: ClientCollaborateur | undefined): EtatCollaborateur | null {
  const [etat, setEtat] = useState<EtatCollaborateur | null>(client?.etat ?? null);
  useEffect(() => {
    if (!client) return;
    setEtat(client.etat);
    return client.abonner(() => setEtat(client.etat));
  }, [client]);
  return etat;
}

/** The account as the shell knows accounts. */
export function compteDuShell(compte: CompteCollaborateur | null) {
  if (!compte) return null;
  return {
    id: String(compte.id ?? ''),
    identifiant: String(compte.identifiant ?? ''),
    nom_complet: typeof compte.nom_complet === 'string' ? compte.nom_complet : undefined,
    role: typeof compte.role === 'string' ? compte.role : '',
  };
}

/** Non-training records per module `id`, counted in the shared tables. */
export function nombresParModule(tables: Record<string, readonly ValeursChamps[]>): Record<string, number> {
  const comptes: Record<string, number> = {};
  for (const m of MODULES) comptes[m.id] = (tables[m.table] ?? []).filter((e) => e.est_formation !== true).length;
  return comptes;
}
