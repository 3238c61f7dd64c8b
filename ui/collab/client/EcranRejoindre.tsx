// The collaborator's join and login screen: redeem the invitation code, then log in (and, at the
// first access, choose a personal password and PIN).
import { useState } from 'preact/hooks';
import '../../access/access.css';
import './collaborateur.css';
import { ChampPin } from '../../access/ChampPin';
import { Icone } from '../../commun/Icone';
import type { ApiWifi } from './apiWifi';
import {
  CONTEXTE_INITIAL,
  racheterCode,
  seConnecter,
  type ContexteConnexion,
  type SaisieConnexion,
  type SessionOuverte,
} from './connexion';
import { codePrerempli } from './detection';
import { ICONE_APPLICATION, LOGO_VELKOR } from '../../commun/imagesMarque';

export interface EcranRejoindreProps {
  applicationName: string;
  /** The main device's organisation name ('' when unknown). */
  structureNom: string;
  invite: string;
  /** The message handed in by the shell (why the last session ended). */
  messageInitial: string;
  api: Pick<ApiWifi, 'rejoindre' | 'sel' | 'login'>;
  deviceLabel: string;
  onConnecte(session: SessionOuverte): void | Promise<void>;
}

type Onglet = 'invitation' | 'connexion';

const SAISIE_VIDE: SaisieConnexion = {
  identifiant: '',
  motDePasse: '',
  pin: '',
  nouveauMotDePasse: '',
  confirmationMotDePasse: '',
  nouveauPin: '',
  confirmationPin: '',
};

function Champ(props: { id: string; libelle: string; children: preact.ComponentChildren }) {
  return (
    <div class="velkor-acces-champ">
      <label class="velkor-libelle" for={props.id}>
        {props.libelle}
      </label>
      {props.children}
    </div>
  );
}

/** A password field of the login tab, with its label. */
function ChampMotDePasse(props: { id: string; libelle: string; valeur: string; nouveau?: boolean; onChange(valeur: string): void }) {
  return (
    <Champ id={props.id} libelle={props.libelle}>
      <input
        id={props.id}
        class="velkor-controle"
        type="password"
        autoComplete={props.nouveau ? 'new-password' : 'current-password'}
        value={props.valeur}
        onInput={(e) => props.onChange(e.currentTarget.value)}
      />
    </Champ>
  );
}

export function EcranRejoindre(props: EcranRejoindreProps) {
  const [onglet, setOnglet] = useState<Onglet>('invitation');
  const [code, setCode] = useState(() => codePrerempli(props.invite));
  const [saisie, setSaisie] = useState<SaisieConnexion>(SAISIE_VIDE);
  const [contexte, setContexte] = useState<ContexteConnexion>(CONTEXTE_INITIAL);
  const [info, setInfo] = useState('');
  const [erreur, setErreur] = useState(props.messageInitial);
  const [attente, setAttente] = useState(false);

  const changer = (cle: keyof SaisieConnexion, valeur: string) => setSaisie((s) => ({ ...s, [cle]: valeur }));

  const choisirConnexionDirecte = () => {
    setOnglet('connexion');
    setContexte(CONTEXTE_INITIAL);
    setErreur('');
  };

  /** One submit at a time: answers false while the previous one is still waiting. */
  const commencer = (e: Event): boolean => {
    e.preventDefault();
    if (attente) return false;
    setAttente(true);
    setErreur('');
    return true;
  };

  const valider = async (e: Event) => {
    if (!commencer(e)) return;
    const issue = await racheterCode(code, props.api, props.deviceLabel);
    setAttente(false);
    if (!issue.ok) {
      setErreur(issue.erreur);
      return;
    }
    setContexte(issue.contexte);
    setSaisie((s) => ({ ...s, identifiant: issue.identifiant }));
    setInfo(issue.message);
    setOnglet('connexion');
  };

  const connecter = async (e: Event) => {
    if (!commencer(e)) return;
    const issue = await seConnecter(saisie, contexte, props.api, props.deviceLabel);
    if (!issue.ok) {
      setAttente(false);
      setContexte(issue.contexte);
      setErreur(issue.erreur);
      return;
    }
    await props.onConnecte(issue.session);
  };

  const rachete = contexte.codeInvite !== '';
  const premier = contexte.premierAcces;
  return (
    <section class="velkor-acces">
      <div class="velkor-carte velkor-acces-carte">
        <div class="velkor-acces-titre">
          <img src={ICONE_APPLICATION} alt="" aria-hidden="true" width={48} height={48} />
          <img class="velkor-rejoindre-logo" src={LOGO_VELKOR} alt="VELKOR" height={28} />
          <h2>{onglet === 'invitation' ? "Rejoindre l'équipe" : 'Connexion collaborateur'}</h2>
        </div>
        <p class="velkor-discret velkor-acces-sous-titre">
          {props.applicationName} · {props.structureNom || "Réseau Wi-Fi local de l'équipe"}
        </p>
        <div class="velkor-rejoindre-onglets" role="tablist">
          <button
            type="button"
            role="tab"
            aria-selected={onglet === 'invitation'}
            class={'velkor-bouton' + (onglet === 'invitation' ? ' velkor-primaire' : '')}
            onClick={() => setOnglet('invitation')}
          >
            <Icone nom="equipe" />
            Code d'invitation (15 min)
          </button>
          <button
            type="button"
            role="tab"
            aria-selected={onglet === 'connexion'}
            class={'velkor-bouton' + (onglet === 'connexion' ? ' velkor-primaire' : '')}
            onClick={choisirConnexionDirecte}
          >
            <Icone nom="cadenas" />
            Connexion directe
          </button>
        </div>
        {info && (
          <p class="velkor-rejoindre-info" role="status">
            {info}
          </p>
        )}
        {erreur && (
          <p class="velkor-erreur" role="alert">
            {erreur}
          </p>
        )}

        {onglet === 'invitation' ? (
          // Distinct keys: the two tabs never share their inputs (a reused code input would keep
          // its six-character limit and leave the identifier field impossible to type in).
          <form key="invitation" onSubmit={valider} noValidate>
            <p>Saisissez le code d'invitation à 6 chiffres (valable 15 minutes) communiqué par le Propriétaire de l'appareil maître.</p>
            <Champ id="rejoindre-code" libelle="Code d'invitation à 6 chiffres *">
              <ChampPin id="rejoindre-code" visible placeholder="000000" valeur={code} onChange={setCode} />
            </Champ>
            <div class="velkor-boutons">
              <button type="submit" class="velkor-bouton velkor-primaire" disabled={attente}>
                {attente ? 'Vérification en cours...' : "Valider le code d'invitation"}
              </button>
            </div>
          </form>
        ) : (
          <form key="connexion" onSubmit={connecter} noValidate>
            {contexte.nom && (
              <p>
                Collaborateur : <strong>{contexte.nom}</strong>
              </p>
            )}
            <Champ id="rejoindre-identifiant" libelle="Identifiant collaborateur *">
              <input
                id="rejoindre-identifiant"
                class="velkor-controle"
                type="text"
                autoComplete="username"
                autoCapitalize="none"
                readOnly={rachete}
                value={saisie.identifiant}
                onInput={(e) => {
                  changer('identifiant', e.currentTarget.value);
                  // Another account: its salt is asked for afresh.
                  setContexte((c) => ({ ...c, sel: null }));
                }}
              />
            </Champ>
            {contexte.aMotDePasse && (
              <ChampMotDePasse
                id="rejoindre-mot-de-passe"
                libelle={premier ? 'Mot de passe initial (remis par le Propriétaire) *' : 'Mot de passe personnel *'}
                valeur={saisie.motDePasse}
                onChange={(v) => changer('motDePasse', v)}
              />
            )}
            <Champ id="rejoindre-pin" libelle={premier ? 'Code PIN initial à 6 chiffres *' : 'Code PIN personnel à 6 chiffres *'}>
              <ChampPin id="rejoindre-pin" valeur={saisie.pin} placeholder="••••••" onChange={(p) => changer('pin', p)} />
            </Champ>
            {premier && (
              <fieldset class="velkor-rejoindre-premier-acces">
                <legend>Premier accès — Personnalisation obligatoire</legend>
                <ChampMotDePasse
                  id="rejoindre-nouveau-mdp"
                  libelle="Nouveau mot de passe personnel (6+ car.) *"
                  nouveau
                  valeur={saisie.nouveauMotDePasse}
                  onChange={(v) => changer('nouveauMotDePasse', v)}
                />
                <ChampMotDePasse
                  id="rejoindre-confirmation-mdp"
                  libelle="Confirmer le nouveau mot de passe *"
                  nouveau
                  valeur={saisie.confirmationMotDePasse}
                  onChange={(v) => changer('confirmationMotDePasse', v)}
                />
                <Champ id="rejoindre-nouveau-pin" libelle="Nouveau PIN (6 chiffres) *">
                  <ChampPin id="rejoindre-nouveau-pin" valeur={saisie.nouveauPin} onChange={(p) => changer('nouveauPin', p)} />
                </Champ>
                <Champ id="rejoindre-confirmation-pin" libelle="Confirmer le nouveau PIN *">
                  <ChampPin
                    id="rejoindre-confirmation-pin"
                    valeur={saisie.confirmationPin}
                    onChange={(p) => changer('confirmationPin', p)}
                  />
                </Champ>
              </fieldset>
            )}
            <div class="velkor-boutons">
              <button type="submit" class="velkor-bouton velkor-primaire" disabled={attente}>
                <Icone nom="cadenas" />
                {attente
                  ? 'Authentification sécurisée...'
                  : premier
                    ? "Enregistrer mes accès et ouvrir l'application"
                    : "Se connecter à l'équipe"}
              </button>
            </div>
          </form>
        )}
      </div>
    </section>
  );
}
