// What the team screen asks of the record store: collaborators, invitations, revocation and the
// manual check of a code. Each answer is the French message the screen shows.
import type { Base } from '../store/base';
import { compteActif, type Compte } from './compte';
import { compteCollaborateur, verifierCollaborateur, type SaisieCollaborateur } from './collaborateur';
import { lireComptes } from './depotComptes';
import {
  basculerActivation,
  changerRole,
  consommerInvitation,
  enregistrerCollaborateur,
  enregistrerInvitation,
  lireInvitationsStockees,
} from './depotEquipe';
import type { OutilsCompte } from './installation';
import { creerInvitation, validerInvitation, type Invitation } from './invitations';
import { libelleDuRole } from '../commun/roles';

export const MESSAGE_CODE_SIX_CHIFFRES = "Saisissez le code d'invitation à 6 chiffres.";
export const MESSAGE_CODE_INTROUVABLE = "Aucun code d'invitation correspondant trouvé sur cet appareil maître.";
export const MESSAGE_CODE_REFUSE = 'Code refusé.';
export const MESSAGE_COMPTE_REVOQUE = 'Ce compte a été révoqué par le Propriétaire.';

export interface ResultatEquipe {
  ok: boolean;
  message: string;
  /** The invitation to display after a creation or a fresh invitation. */
  invitation?: Invitation;
}

export interface ServicesEquipe {
  lireComptes(): Promise<Compte[]>;
  creerCollaborateur(saisie: SaisieCollaborateur, utilisateur: string, adresseBase: string): Promise<ResultatEquipe>;
  inviter(compte: Compte, adresseBase: string): Promise<ResultatEquipe>;
  basculer(compte: Compte, utilisateur: string): Promise<ResultatEquipe>;
  /** Another role for a collaborator; its rights on the network follow at the next push. */
  changerRole(compte: Compte, role: string, utilisateur: string): Promise<ResultatEquipe>;
  validerCode(saisie: string): Promise<ResultatEquipe>;
}

export interface OutilsEquipe extends OutilsCompte {
  maintenantMs?: () => number;
}

function echec(prefixe: string, erreur: unknown): ResultatEquipe {
  return { ok: false, message: prefixe + (erreur instanceof Error && erreur.message ? erreur.message : String(erreur)) };
}

export function servicesEquipeMagasin(base: () => Promise<Base>, outils: OutilsEquipe = {}): ServicesEquipe {
  const maintenantMs = outils.maintenantMs ?? Date.now;
  return {
    lireComptes: async () => lireComptes(await base()),

    async creerCollaborateur(saisie, utilisateur, adresseBase) {
      try {
        const b = await base();
        const refus = verifierCollaborateur(saisie, await lireComptes(b));
        if (refus) return { ok: false, message: refus };
        const compte = await compteCollaborateur(saisie, outils);
        const invitation = creerInvitation(compte, compte.telephone_whatsapp ?? '', adresseBase, maintenantMs());
        await enregistrerCollaborateur(b, compte, invitation, utilisateur);
        return {
          ok: true,
          invitation,
          message: `Collaborateur créé (premier accès protégé). Invitation ${invitation.code} valable 15 minutes prête.`,
        };
      } catch (erreur) {
        return echec('Création du collaborateur impossible : ', erreur);
      }
    },

    async inviter(compte, adresseBase) {
      if (!compteActif(compte)) return { ok: false, message: MESSAGE_COMPTE_REVOQUE };
      try {
        const telephone = typeof compte.telephone_whatsapp === 'string' ? compte.telephone_whatsapp : '';
        const invitation = creerInvitation(compte, telephone, adresseBase, maintenantMs());
        await enregistrerInvitation(await base(), invitation);
        return {
          ok: true,
          invitation,
          message: `Nouvelle invitation 15 minutes générée pour ${compte.nom_complet} : code ${invitation.code}.`,
        };
      } catch (erreur) {
        return echec("Création de l'invitation impossible : ", erreur);
      }
    },

    async basculer(compte, utilisateur) {
      try {
        const modifie = await basculerActivation(await base(), compte.id, utilisateur);
        return {
          ok: true,
          message: modifie.actif ? `Compte ${modifie.identifiant} réactivé.` : `Accès de ${modifie.identifiant} révoqué immédiatement.`,
        };
      } catch (erreur) {
        return echec('Modification du compte impossible : ', erreur);
      }
    },

    async changerRole(compte, role, utilisateur) {
      try {
        const modifie = await changerRole(await base(), compte.id, role, utilisateur);
        return { ok: true, message: `Rôle de ${modifie.identifiant} : ${libelleDuRole(modifie.role)}.` };
      } catch (erreur) {
        return echec('Modification du rôle impossible : ', erreur);
      }
    },

    async validerCode(saisie) {
      const code = saisie.trim();
      if (!/^[0-9]{6}$/.test(code)) return { ok: false, message: MESSAGE_CODE_SIX_CHIFFRES };
      try {
        const b = await base();
        const invitation = ((await lireInvitationsStockees(b)) ?? []).find((i) => i.code === code);
        if (!invitation) return { ok: false, message: MESSAGE_CODE_INTROUVABLE };
        const verdict = validerInvitation(invitation, code, maintenantMs());
        if (!verdict.valide) return { ok: false, message: verdict.raison || MESSAGE_CODE_REFUSE };
        await consommerInvitation(b, code, invitation.identifiant);
        return {
          ok: true,
          message: `Invitation ${code} vérifiée et validée pour ${invitation.nom_complet} (${invitation.identifiant}). Ce collaborateur peut se connecter.`,
        };
      } catch (erreur) {
        return echec('Vérification impossible : ', erreur);
      }
    },
  };
}
