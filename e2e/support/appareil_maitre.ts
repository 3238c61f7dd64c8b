// The main device's side of team work, played through the real host's stdio transport: the data it
// pushes (identity, accounts, invitations, tables), the changes it pulls and stores, the server it
// starts and stops. Accounts are made as the team screen makes them (salted PBKDF2 digests).
import { randomInt, randomUUID } from 'node:crypto';
import { createServer, type AddressInfo } from 'node:net';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { APPLICATION, MODULES } from '../../ui/catalogue';
import { genererSel, hacherSecret } from '../../ui/commun/secret';
import { HoteStdio } from './hote_stdio';

export type ObjetJson = Record<string, unknown>;

export interface CompteEssai {
  identifiant: string;
  nom_complet: string;
  role: string;
  mot_de_passe: string;
  pin: string;
  premier_acces?: boolean;
}

const QUINZE_MINUTES_MS = 15 * 60 * 1000;

/** A port the system just found free, outside the default range other runs of the host may use. */
export async function portLibre(): Promise<number> {
  const serveur = createServer();
  await new Promise<void>((ok) => serveur.listen(0, '0.0.0.0', ok));
  const { port } = serveur.address() as AddressInfo;
  await new Promise((ok) => serveur.close(ok));
  return port;
}

export async function compteHache(c: CompteEssai): Promise<ObjetJson> {
  const sel = genererSel();
  return {
    id: randomUUID(),
    identifiant: c.identifiant,
    nom_affiche: c.identifiant,
    nom_complet: c.nom_complet,
    role: c.role,
    actif: true,
    premier_acces: c.premier_acces === true,
    sel_hex: sel,
    pin_hash_hex: await hacherSecret(c.pin, sel),
    mot_de_passe_hash_hex: c.mot_de_passe ? await hacherSecret(c.mot_de_passe, sel) : '',
    cree_le: new Date().toISOString(),
  };
}

export function invitationPour(compte: ObjetJson, port: number): ObjetJson {
  const t = Date.now();
  const code = String(randomInt(0, 1_000_000)).padStart(6, '0');
  return {
    code,
    collaborateur_id: compte.id,
    identifiant: compte.identifiant,
    nom_complet: compte.nom_complet,
    lien_local: `http://127.0.0.1:${port}/rejoindre-equipe?invite=${code}`,
    cree_le: new Date(t).toISOString(),
    expire_le: new Date(t + QUINZE_MINUTES_MS).toISOString(),
    expire_le_ms: t + QUINZE_MINUTES_MS,
    statut: 'active',
  };
}

/** The main device: its stored data, and the host it runs the server in. */
export class AppareilMaitre {
  readonly tables: Record<string, ObjetJson[]> = Object.fromEntries(MODULES.map((m) => [m.table, [] as ObjetJson[]]));
  comptes: ObjetJson[] = [];
  invitations: ObjetJson[] = [];
  structure: ObjetJson = { nomOrganisme: 'Ferronnerie Mfilou & Fils', villeSignature: 'Brazzaville' };
  /** Every change pulled from the host, in order. */
  readonly tirees: ObjetJson[] = [];
  port = 0;

  private constructor(
    readonly hote: HoteStdio,
    private readonly dossier: string,
  ) {}

  /**
   * A host with its data folder in a fresh temporary folder. `nomsHote`: the extra names its server
   * answers to (a browser reaching it by a name mapped to 127.0.0.1 sends that name as its Host).
   */
  static async lancer(nomsHote: string[] = []): Promise<AppareilMaitre> {
    const dossier = await mkdtemp(join(tmpdir(), 'velkor-maitre-'));
    const env: NodeJS.ProcessEnv = { ...process.env, HOME: dossier, XDG_DATA_HOME: join(dossier, 'donnees') };
    if (nomsHote.length > 0) env.VELKOR_LAN_HOST_NAMES = nomsHote.join(',');
    delete env.LOCALAPPDATA;
    delete env.USERPROFILE;
    return new AppareilMaitre(HoteStdio.lancer(env), dossier);
  }

  snapshot(): string {
    return JSON.stringify({
      app_nom: APPLICATION.nom,
      app_version: APPLICATION.version,
      identifiant_paquet: APPLICATION.identifiantPaquet,
      structure: this.structure,
      comptes: this.comptes,
      invitations: this.invitations,
      tables: this.tables,
      tombstones: [],
    });
  }

  /** Starts (or restarts) the server on `port` (0: the default range); answers the port bound. */
  async demarrer(port = this.port): Promise<number> {
    const statut = JSON.parse(
      (await this.hote.resultat('demarrer_serveur_wifi', { port, snapshotJson: this.snapshot() })) as string,
    ) as ObjetJson;
    this.port = statut.port as number;
    return this.port;
  }

  /** Stops the server and waits until its port refuses connections. */
  async arreter(): Promise<void> {
    await this.hote.resultat('arreter_serveur_wifi');
    const limite = Date.now() + 5000;
    while (Date.now() < limite) {
      try {
        await fetch(`http://127.0.0.1:${this.port}/api/wifi/info`);
      } catch {
        return;
      }
      await new Promise((ok) => setTimeout(ok, 50));
    }
    throw new Error("Le serveur Wi-Fi ne s'est pas arrêté.");
  }

  async pousser(): Promise<void> {
    await this.hote.resultat('maj_snapshot_wifi', { snapshotJson: this.snapshot() });
  }

  /** Pulls the collaborators' changes and stores them as the main device's controller does. */
  async tirer(): Promise<ObjetJson[]> {
    const tire = JSON.parse((await this.hote.resultat('tirer_mutations_wifi')) as string) as ObjetJson;
    const mutations = tire.mutations as ObjetJson[];
    for (const m of mutations) {
      const table = this.tables[m.table as string];
      if (m.type === 'upsert') {
        const record = m.record as ObjetJson;
        const i = table.findIndex((e) => e.id === record.id);
        if (i >= 0) table[i] = record;
        else table.push(record);
      } else {
        this.tables[m.table as string] = table.filter((e) => e.id !== m.id);
      }
    }
    if (Array.isArray(tire.comptes_maj)) this.comptes = tire.comptes_maj as ObjetJson[];
    if (Array.isArray(tire.invitations_maj)) this.invitations = tire.invitations_maj as ObjetJson[];
    this.tirees.push(...mutations);
    return mutations;
  }

  compte(identifiant: string): ObjetJson {
    const c = this.comptes.find((x) => x.identifiant === identifiant);
    if (!c) throw new Error(`Compte ${identifiant} absent`);
    return c;
  }

  async fermer(): Promise<void> {
    await this.hote.tuer();
    await rm(this.dossier, { recursive: true, force: true });
  }
}
