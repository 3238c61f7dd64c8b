// Which of accounts, invitations, identity and tombstones changed since the sharing server last
// took them. They live outside the module tables and have many writers (team screen, identity
// settings, restores, collaborators' first access, deletions), so rather than watching each
// writer, their JSON text as last pushed is kept and compared with the stored one at each cycle:
// a few small reads, and no module table.
import type { AnnexesWifi } from './snapshot';

export type TextesAnnexes = { [P in keyof AnnexesWifi]?: string };

const PARTIES: readonly (keyof AnnexesWifi)[] = ['structure', 'comptes', 'invitations', 'tombstones'];

export interface AnnexesChangees {
  /** The parts that differ from what the server holds, whole. */
  parties: Partial<AnnexesWifi>;
  /** Their texts, to keep once the server took them. */
  textes: TextesAnnexes;
}

export class EmpreintesAnnexes {
  private poussees: TextesAnnexes = {};

  /** The parts of `annexes` whose text differs from the one last taken by the server. */
  comparer(annexes: AnnexesWifi): AnnexesChangees {
    const parties: Partial<AnnexesWifi> = {};
    const textes: TextesAnnexes = {};
    for (const partie of PARTIES) {
      const texte = JSON.stringify(annexes[partie]);
      if (texte === this.poussees[partie]) continue;
      (parties as Record<string, unknown>)[partie] = annexes[partie];
      textes[partie] = texte;
    }
    return { parties, textes };
  }

  /** The server took these parts (a full snapshot takes them all). */
  retenir(textes: TextesAnnexes): void {
    this.poussees = { ...this.poussees, ...textes };
  }

  /** The server's copy is unknown: every part differs until the next full snapshot. */
  oublier(): void {
    this.poussees = {};
  }
}
