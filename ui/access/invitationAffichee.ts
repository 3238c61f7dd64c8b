// The invitation shown on the team screen: the last one generated since the application started,
// kept in memory only, and followed by the sharing card when the server's address changes.
import { lienInvitation, type Invitation } from './invitations';

export class InvitationAffichee {
  private valeur: Invitation | null = null;
  private readonly abonnes = new Set<(i: Invitation | null) => void>();

  lire(): Invitation | null {
    return this.valeur;
  }

  definir(invitation: Invitation | null): void {
    this.valeur = invitation;
    for (const abonne of this.abonnes) abonne(invitation);
  }

  abonner(abonne: (i: Invitation | null) => void): () => void {
    this.abonnes.add(abonne);
    return () => this.abonnes.delete(abonne);
  }

  /** Rebuilds the shown link on the address the server actually bound (the stored copy keeps the old one). */
  relierA(urlBase: string): void {
    if (this.valeur && urlBase) this.definir({ ...this.valeur, lien_local: lienInvitation(urlBase, this.valeur.code) });
  }
}
