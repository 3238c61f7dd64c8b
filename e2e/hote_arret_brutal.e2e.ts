// A change a collaborator was told is saved survives the main program being killed (power cut,
// crash) right after the answer: the restarted host offers it again to the main device until the
// main device acknowledges it, and never twice.
import { randomUUID } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { APPLICATION, MODULES } from '../ui/catalogue';
import { portLibre } from './support/appareil_maitre';
import { EXECUTABLE_HOTE, HoteStdio } from './support/hote_stdio';

const HOTE_ABSENT = !existsSync(EXECUTABLE_HOTE);
const TABLE = MODULES[0].table;
type ObjetJson = Record<string, unknown>;

// The service compares digests as texts: the test needs no hashing.
const SNAPSHOT = {
  app_nom: APPLICATION.nom,
  app_version: APPLICATION.version,
  identifiant_paquet: APPLICATION.identifiantPaquet,
  structure: { nomOrganisme: 'Forge Loubaki' },
  comptes: [{ id: 'c-aide', identifiant: 'aide2', nom_complet: 'Awa Loubaki', role: 'gestionnaire', actif: true, pin_hash_hex: 'ab12' }],
  invitations: [],
  tables: Object.fromEntries(MODULES.map((m) => [m.table, []])),
  tombstones: [],
};

describe.skipIf(HOTE_ABSENT)('a host killed right after accepting a change', () => {
  let dossier: string;
  let env: NodeJS.ProcessEnv;
  let hote: HoteStdio;
  let base: string;
  let port: number;
  let jeton: string;
  const op = randomUUID();
  const record = { id: randomUUID(), numero_commande: 'COM-2026-0007', nom_client: 'M. Loubaki', version_enregistrement: 1 };

  async function demarrer(): Promise<void> {
    hote = HoteStdio.lancer(env);
    const statut = JSON.parse(
      (await hote.resultat('demarrer_serveur_wifi', { port, snapshotJson: JSON.stringify(SNAPSHOT) })) as string,
    ) as ObjetJson;
    base = `http://127.0.0.1:${statut.port}`;
  }

  async function poster(chemin: string, corps: ObjetJson, avecJeton?: string): Promise<{ statut: number; corps: ObjetJson }> {
    const entetes: Record<string, string> = { 'Content-Type': 'application/json' };
    if (avecJeton) entetes.Authorization = `Bearer ${avecJeton}`;
    const r = await fetch(base + chemin, { method: 'POST', headers: entetes, body: JSON.stringify(corps) });
    return { statut: r.status, corps: (await r.json()) as ObjetJson };
  }

  const tirer = async () =>
    JSON.parse((await hote.resultat('tirer_mutations_wifi', { avecAccuse: true })) as string) as { mutations: ObjetJson[] };

  beforeAll(async () => {
    dossier = await mkdtemp(join(tmpdir(), 'velkor-arret-'));
    env = { ...process.env, HOME: dossier, XDG_DATA_HOME: join(dossier, 'donnees') };
    delete env.LOCALAPPDATA;
    delete env.USERPROFILE;
    port = await portLibre();
    await demarrer();
    const session = await poster('/api/wifi/login', { identifiant: 'aide2', pin_hash_hex: 'ab12', device_label: 'Téléphone' });
    expect(session.statut).toBe(200);
    jeton = session.corps.token as string;
  });

  afterAll(async () => {
    await hote?.tuer();
    if (dossier) await rm(dossier, { recursive: true, force: true });
  });

  it('offers the change again after a kill -9 that followed the 200, until it is acknowledged', async () => {
    const accepte = await poster('/api/wifi/mutate', { type: 'upsert', table: TABLE, op_uuid: op, record }, jeton);
    expect(accepte.statut).toBe(200);
    await hote.tuer(); // SIGKILL: nothing runs after the answer

    await demarrer();
    // Collaborators keep seeing it, and the main device is offered it, twice if not acknowledged.
    const lu = await fetch(`${base}/api/wifi/snapshot`, { headers: { Authorization: `Bearer ${jeton}` } });
    expect((((await lu.json()) as ObjetJson).tables as Record<string, ObjetJson[]>)[TABLE].map((r) => r.id)).toEqual([record.id]);
    expect((await tirer()).mutations.map((m) => m.op_uuid)).toEqual([op]);
    expect((await tirer()).mutations.map((m) => m.op_uuid)).toEqual([op]);

    // Sent again by a phone that never saw the answer: accepted once, not queued twice.
    const encore = await poster('/api/wifi/mutate', { type: 'upsert', table: TABLE, op_uuid: op, record }, jeton);
    expect(encore).toMatchObject({ statut: 200, corps: { idempotent: true } });
    expect((await tirer()).mutations).toHaveLength(1);

    expect(JSON.parse((await hote.resultat('accuser_mutations_wifi', { opUuids: [op] })) as string)).toEqual({ ok: true, restantes: 0 });
    await hote.tuer();
    await demarrer();
    expect((await tirer()).mutations).toEqual([]);
  });

  it('still answers older callers: a pull without acknowledgement takes the changes away', async () => {
    const autre = randomUUID();
    const accepte = await poster('/api/wifi/mutate', { type: 'delete', table: TABLE, op_uuid: autre, id: record.id }, jeton);
    expect(accepte.statut).toBe(200);
    const ancien = JSON.parse((await hote.resultat('tirer_mutations_wifi')) as string) as { mutations: ObjetJson[] };
    expect(ancien.mutations.map((m) => m.op_uuid)).toEqual([autre]);
    expect((await tirer()).mutations).toEqual([]);
  });
});
