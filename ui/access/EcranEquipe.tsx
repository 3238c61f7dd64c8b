// The team screen "Équipe & Wi-Fi local" of the main device: the sharing card (mounted by the
// caller), the collaborator form, the invitation just generated, the manual check of a code, the
// accounts table and a place for the sync package actions. One message box serves them all.
import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { ouvrirWhatsApp } from '../commun/whatsapp';
import { BlocInvitation } from './BlocInvitation';
import { ChampPin } from './ChampPin';
import { ROLE_COLLABORATEUR_DEFAUT, ROLES_COLLABORATEUR } from './collaborateur';
import { compteActif, type Compte } from './compte';
import type { InvitationAffichee } from './invitationAffichee';
import type { Invitation } from './invitations';
import { copierTexte } from './pressePapiers';
import type { ResultatEquipe, ServicesEquipe } from './servicesEquipe';
import { TableComptes } from './TableComptes';
import './equipe.css';

export const NOM_WIFI_PAR_DEFAUT = 'Wi-Fi Équipe';
export const MESSAGE_LIEN_COPIE = "Lien d'invitation exact copié dans le presse-papiers.";
export const MESSAGE_INVITATION_COPIEE = "Message d'invitation copié dans le presse-papiers.";
export const MESSAGE_WHATSAPP_INVITATION = "WhatsApp ouvert avec le message d'invitation.";

/** What the team screen asks of Wi-Fi sharing. */
export interface PartageEquipe {
  /** Base address of the join links now. */
  adresseBase(): string;
  /** A collaborator or an invitation was created: push a fresh snapshot while sharing runs. */
  pousser(): void;
  /**
   * An account was revoked or reactivated: push and pull at once while sharing runs; a revoked
   * account (`compteRevoque`, its id) is refused by the server at once.
   */
  synchroniser(compteRevoque?: string): void;
  /** Whether the server runs now (unknown: taken as running). */
  actif?(): boolean;
  /** Calls `rappel` whenever the server starts, stops or changes address; answers the function that stops it. */
  abonner?(rappel: () => void): () => void;
}

/** A card mounted on the screen, writing to the screen's message box. */
export type CarteMontee = (afficherMessage: (message: string) => void) => ComponentChildren;

export interface PropsEcranEquipe {
  services: ServicesEquipe;
  nomApplication: string;
  /** Identifier of the current account: the acting user of the journal entries. */
  utilisateur: string;
  /** Full name of the current account, signing the invitation text. */
  nomProprietaire: string;
  /** Prefill of the WhatsApp number: the dialling prefix of the organisation's country. */
  prefixeTelephone: string;
  invitationAffichee: InvitationAffichee;
  partage?: PartageEquipe;
  /** The sharing card (first card of the screen). */
  carteWifi?: CarteMontee;
  /** The sync package actions (last card of the screen). */
  carteSync?: CarteMontee;
  /** Raised when accounts changed elsewhere (pulled from the server): the table reads them again. */
  revisionComptes?: number;
  /** A message from outside the screen (a conflict resolved in the dialog); a new object shows it again. */
  messageExterne?: { texte: string } | null;
  copier?: (texte: string) => Promise<void>;
  envoyerWhatsApp?: (texte: string, destinataire: string) => Promise<void>;
}

const FORMULAIRE_VIDE = { nomComplet: '', identifiant: '', motDePasse: '', pin: '' };

export function EcranEquipe(p: PropsEcranEquipe) {
  const [message, setMessage] = useState<string | null>(null);
  const [comptes, setComptes] = useState<Compte[]>([]);
  const [enCours, setEnCours] = useState(false);
  const [champs, setChamps] = useState(FORMULAIRE_VIDE);
  const [role, setRole] = useState<string>(ROLE_COLLABORATEUR_DEFAUT);
  const [telephone, setTelephone] = useState(p.prefixeTelephone);
  const [nomWifi, setNomWifi] = useState(NOM_WIFI_PAR_DEFAUT);
  const [code, setCode] = useState('');
  const [invitation, setInvitation] = useState<Invitation | null>(() => p.invitationAffichee.lire());
  const copier = p.copier ?? copierTexte;
  const envoyer = p.envoyerWhatsApp ?? ((texte: string, destinataire: string) => ouvrirWhatsApp(texte, destinataire));

  const recharger = () =>
    p.services
      .lireComptes()
      .then(setComptes, (e: unknown) => setMessage('Lecture des comptes impossible : ' + (e instanceof Error ? e.message : String(e))));

  useEffect(() => p.invitationAffichee.abonner(setInvitation), [p.invitationAffichee]);
  // The invitation shown follows the server: its link is rebuilt on the address in use now.
  const [, setRevisionPartage] = useState(0);
  useEffect(() => p.partage?.abonner?.(() => setRevisionPartage((n) => n + 1)), [p.partage]);
  const adresseEnUsage = () => p.partage?.adresseBase() ?? '';
  useEffect(() => void recharger(), [p.revisionComptes]);
  useEffect(() => {
    if (p.messageExterne) setMessage(p.messageExterne.texte);
  }, [p.messageExterne]);
  // The identity may arrive after the screen opened: follow its prefix until the user types a number.
  useEffect(() => setTelephone((t) => (t.trim() === '' || /^\+\d+ $/.test(t) ? p.prefixeTelephone : t)), [p.prefixeTelephone]);

  /** Runs one action at a time; its answer goes to the message box. */
  const agir = async (action: () => Promise<ResultatEquipe>, apres?: (r: ResultatEquipe) => void) => {
    if (enCours) return;
    setEnCours(true);
    try {
      const r = await action();
      setMessage(r.message);
      if (r.ok) apres?.(r);
    } finally {
      setEnCours(false);
    }
  };

  const montrer = (r: ResultatEquipe) => {
    if (r.invitation) p.invitationAffichee.definir(r.invitation);
  };

  const creer = () =>
    agir(
      () => p.services.creerCollaborateur({ ...champs, role, telephoneWhatsapp: telephone }, p.utilisateur, p.partage?.adresseBase() ?? ''),
      (r) => {
        montrer(r);
        setChamps(FORMULAIRE_VIDE);
        void recharger();
        p.partage?.pousser();
      },
    );

  const inviter = (compte: Compte) =>
    agir(
      () => p.services.inviter(compte, p.partage?.adresseBase() ?? ''),
      (r) => {
        montrer(r);
        p.partage?.pousser();
      },
    );

  const basculer = (compte: Compte) =>
    agir(
      () => p.services.basculer(compte, p.utilisateur),
      () => {
        void recharger();
        p.partage?.synchroniser(compteActif(compte) ? compte.id : undefined);
      },
    );

  const changerRole = (compte: Compte, role: string) =>
    // Read back whatever the answer: a refused change puts the list back on the stored role.
    agir(
      () => p.services.changerRole(compte, role, p.utilisateur),
      () => p.partage?.pousser(),
    ).then(() => void recharger());

  const valider = () =>
    agir(
      () => p.services.validerCode(code),
      () => setCode(''),
    );

  const presse = (texte: string, succes: string) =>
    copier(texte).then(
      () => setMessage(succes),
      (e: unknown) => setMessage('Copie impossible : ' + (e instanceof Error ? e.message : String(e))),
    );

  const champ = (cle: keyof typeof FORMULAIRE_VIDE) => ({
    value: champs[cle],
    onInput: (e: Event) => {
      const valeur = (e.currentTarget as HTMLInputElement).value;
      setChamps((c) => ({ ...c, [cle]: valeur }));
    },
  });

  return (
    <section class="velkor-equipe" aria-labelledby="velkor-titre-equipe">
      <h2 id="velkor-titre-equipe">Équipe & Wi-Fi local</h2>
      {message !== null && (
        <div class="velkor-message velkor-equipe-message-zone" role="status">
          {message}
        </div>
      )}
      {p.carteWifi?.(setMessage)}

      <form
        class="velkor-carte velkor-equipe-formulaire"
        aria-labelledby="velkor-titre-collaborateur"
        onSubmit={(e) => {
          e.preventDefault();
          void creer();
        }}
      >
        <h3 id="velkor-titre-collaborateur">Créer un collaborateur & générer son invitation (15 min)</h3>
        <div class="velkor-equipe-grille">
          <div class="velkor-acces-champ">
            <label for="equipe-nom">Nom complet *</label>
            <input id="equipe-nom" class="velkor-controle" type="text" autoComplete="off" {...champ('nomComplet')} />
          </div>
          <div class="velkor-acces-champ">
            <label for="equipe-identifiant">Identifiant *</label>
            <input
              id="equipe-identifiant"
              class="velkor-controle"
              type="text"
              autoComplete="off"
              autoCapitalize="none"
              {...champ('identifiant')}
            />
          </div>
          <div class="velkor-acces-champ">
            <label for="equipe-mot-de-passe">Mot de passe *</label>
            <input
              id="equipe-mot-de-passe"
              class="velkor-controle"
              type="password"
              autoComplete="new-password"
              placeholder="6 caractères min."
              {...champ('motDePasse')}
            />
          </div>
          <div class="velkor-acces-champ">
            <label for="equipe-pin">PIN (6 chiffres) *</label>
            <ChampPin id="equipe-pin" valeur={champs.pin} onChange={(pin) => setChamps((c) => ({ ...c, pin }))} />
          </div>
          <div class="velkor-acces-champ">
            <label for="equipe-role">Rôle</label>
            <select id="equipe-role" class="velkor-controle" value={role} onChange={(e) => setRole(e.currentTarget.value)}>
              {ROLES_COLLABORATEUR.map(([valeur, libelle]) => (
                <option key={valeur} value={valeur}>
                  {libelle}
                </option>
              ))}
            </select>
          </div>
          <div class="velkor-acces-champ">
            <label for="equipe-whatsapp">N° WhatsApp</label>
            <input
              id="equipe-whatsapp"
              class="velkor-controle"
              type="tel"
              value={telephone}
              onInput={(e) => setTelephone(e.currentTarget.value)}
            />
          </div>
          <div class="velkor-acces-champ">
            <label for="equipe-wifi">Nom Wi-Fi</label>
            <input
              id="equipe-wifi"
              class="velkor-controle"
              type="text"
              value={nomWifi}
              onInput={(e) => setNomWifi(e.currentTarget.value)}
            />
          </div>
        </div>
        <div class="velkor-boutons">
          <button type="submit" class="velkor-bouton velkor-primaire" disabled={enCours}>
            Créer collaborateur & invitation 15 min
          </button>
        </div>
      </form>

      {invitation && (
        <BlocInvitation
          invitation={invitation}
          adresseBase={adresseEnUsage}
          partageActif={p.partage?.actif?.() ?? true}
          nomApplication={p.nomApplication}
          nomWifi={nomWifi}
          nomProprietaire={p.nomProprietaire}
          onCopierLien={(lien) => void presse(lien, MESSAGE_LIEN_COPIE)}
          onCopierMessage={(texte) => void presse(texte, MESSAGE_INVITATION_COPIEE)}
          onWhatsApp={(texte, destinataire) =>
            void envoyer(texte, destinataire).then(
              () => setMessage(MESSAGE_WHATSAPP_INVITATION),
              (e: unknown) => setMessage('Ouverture de WhatsApp impossible : ' + (e instanceof Error ? e.message : String(e))),
            )
          }
        />
      )}

      <form
        class="velkor-carte velkor-equipe-verification"
        aria-labelledby="velkor-titre-verification"
        onSubmit={(e) => {
          e.preventDefault();
          void valider();
        }}
      >
        <h3 id="velkor-titre-verification">Vérifier un code d'invitation (15 minutes)</h3>
        <div class="velkor-rangee-boutons">
          <ChampPin
            id="equipe-code-verification"
            visible
            libelleAccessible="Code d'invitation à vérifier"
            placeholder="Code à 6 chiffres"
            valeur={code}
            onChange={setCode}
          />
          <button type="submit" class="velkor-bouton" disabled={enCours}>
            Valider l'invitation
          </button>
        </div>
      </form>

      <section class="velkor-carte" aria-labelledby="velkor-titre-comptes">
        <h3 id="velkor-titre-comptes">Comptes de l'appareil</h3>
        <TableComptes
          comptes={comptes}
          enCours={enCours}
          onInviter={(c) => void inviter(c)}
          onBasculer={(c) => void basculer(c)}
          onChangerRole={(c, role) => void changerRole(c, role)}
        />
      </section>

      {p.carteSync?.(setMessage)}
    </section>
  );
}
