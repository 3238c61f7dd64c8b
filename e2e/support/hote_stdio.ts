// The host executable in `--bridge-stdio` mode: the same named commands as the desktop window's
// bridge, one JSON request per line in, one JSON answer per line out, matched by `id`.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

const RACINE = resolve(import.meta.dirname, '..', '..');

/** The host executable; `VELKOR_EXE` names another build. */
export const EXECUTABLE_HOTE = process.env.VELKOR_EXE ?? join(RACINE, 'build', 'velkor');

/** A program that runs the executable, such as `wine` for the Windows build; none by default. */
export const LANCEUR_HOTE = process.env.VELKOR_EXE_LANCEUR || undefined;

/** One answer of the transport: `resultat` when `ok`, `erreur` otherwise. */
export interface ReponseHote {
  id: unknown;
  ok: boolean;
  resultat?: unknown;
  erreur?: string;
}

export interface FinHote {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export class HoteStdio {
  private suivant = 1;
  private readonly attentes = new Map<number, { ok(r: ReponseHote): void; ko(e: Error): void }>();
  private erreurs = '';
  private readonly fin: Promise<FinHote>;

  private constructor(private readonly processus: ChildProcessWithoutNullStreams) {
    createInterface({ input: processus.stdout }).on('line', (ligne) => {
      const reponse = JSON.parse(ligne) as ReponseHote;
      const attente = this.attentes.get(reponse.id as number);
      this.attentes.delete(reponse.id as number);
      attente?.ok(reponse);
    });
    processus.stderr.on('data', (d) => {
      this.erreurs += String(d);
    });
    this.fin = new Promise((ok) => {
      processus.once('exit', (code, signal) => {
        // A host that dies must fail the waiting calls at once, with what it printed.
        for (const attente of this.attentes.values()) {
          attente.ko(new Error(`Hôte arrêté (code ${code}, signal ${signal}) : ${this.erreurs}`));
        }
        this.attentes.clear();
        ok({ code, signal });
      });
    });
  }

  /** Starts the executable with exactly this environment. */
  static lancer(env: NodeJS.ProcessEnv, executable: string = EXECUTABLE_HOTE): HoteStdio {
    const [programme, args] = LANCEUR_HOTE ? [LANCEUR_HOTE, [executable, '--bridge-stdio']] : [executable, ['--bridge-stdio']];
    return new HoteStdio(spawn(programme, args, { env, stdio: 'pipe' }));
  }

  /** What the host wrote on its error output so far. */
  get sortie_erreur(): string {
    return this.erreurs;
  }

  appeler(commande: string, args: Record<string, unknown> = {}): Promise<ReponseHote> {
    const id = this.suivant++;
    return new Promise((ok, ko) => {
      this.attentes.set(id, { ok, ko });
      this.processus.stdin.write(JSON.stringify({ id, commande, args }) + '\n');
    });
  }

  /** The result of a command that must succeed; its French error otherwise. */
  async resultat(commande: string, args: Record<string, unknown> = {}): Promise<unknown> {
    const reponse = await this.appeler(commande, args);
    if (!reponse.ok) throw new Error(`${commande} a échoué : ${reponse.erreur}`);
    return reponse.resultat;
  }

  /** Closes the host's input, as the desktop bridge's reader going away, and waits for the exit. */
  async fermer_entree(): Promise<FinHote> {
    this.processus.stdin.end();
    return this.fin;
  }

  /** Last resort after a failed test: ends the process if it still runs. */
  async tuer(): Promise<void> {
    if (this.processus.exitCode === null && this.processus.signalCode === null) this.processus.kill('SIGKILL');
    await this.fin;
  }
}
