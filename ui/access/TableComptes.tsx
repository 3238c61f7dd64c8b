// The accounts of the device, in store order, with their role, first-access and status badges and
// the owner's actions on each collaborator.
import { HEX_BADGE } from '../catalogue/badges';
import { ROLES_COLLABORATEUR } from './collaborateur';
import { compteActif, parOrdreDuStore, type Compte } from './compte';
import { libelleDuRole } from '../commun/roles';

function Badge({ texte, couleur }: { texte: string; couleur: keyof typeof HEX_BADGE }) {
  return (
    <span class="velkor-badge" style={{ background: HEX_BADGE[couleur] }}>
      {texte}
    </span>
  );
}

export interface PropsTableComptes {
  comptes: readonly Compte[];
  enCours: boolean;
  onInviter(compte: Compte): void;
  onBasculer(compte: Compte): void;
  /** The owner gives a collaborator another role. */
  onChangerRole(compte: Compte, role: string): void;
}

export function TableComptes(p: PropsTableComptes) {
  return (
    <div class="velkor-table-cadre" tabIndex={0} role="region" aria-label="Comptes de l'équipe">
      <table class="velkor-table velkor-equipe-comptes">
        <thead>
          <tr>
            <th scope="col">Identifiant</th>
            <th scope="col">Nom</th>
            <th scope="col">Rôle</th>
            <th scope="col">Premier accès</th>
            <th scope="col">Statut</th>
            <th scope="col">Actions</th>
          </tr>
        </thead>
        <tbody>
          {parOrdreDuStore(p.comptes).map((compte) => {
            const maitre = compte.role === 'proprietaire';
            const actif = compteActif(compte);
            return (
              <tr key={compte.id} data-identifiant={compte.identifiant}>
                <td>{compte.identifiant}</td>
                <td>{compte.nom_complet}</td>
                <td>
                  {maitre ? (
                    libelleDuRole(compte.role)
                  ) : (
                    <select
                      class="velkor-controle velkor-equipe-role"
                      aria-label={`Rôle de ${compte.identifiant}`}
                      value={compte.role}
                      disabled={p.enCours}
                      onChange={(e) => p.onChangerRole(compte, e.currentTarget.value)}
                    >
                      {ROLES_COLLABORATEUR.map(([code]) => (
                        <option key={code} value={code}>
                          {libelleDuRole(code)}
                        </option>
                      ))}
                    </select>
                  )}
                </td>
                <td>
                  {maitre ? (
                    '—'
                  ) : compte.premier_acces === true ? (
                    <Badge texte="À personnaliser" couleur="orange" />
                  ) : (
                    <Badge texte="Personnalisé" couleur="green" />
                  )}
                </td>
                <td>{actif ? <Badge texte="Actif" couleur="green" /> : <Badge texte="Révoqué" couleur="red" />}</td>
                <td>
                  {maitre ? (
                    'Maître'
                  ) : (
                    <div class="velkor-rangee-boutons">
                      {actif && (
                        <button type="button" class="velkor-bouton velkor-petit" disabled={p.enCours} onClick={() => p.onInviter(compte)}>
                          Inviter (15 min)
                        </button>
                      )}
                      <button
                        type="button"
                        class={'velkor-bouton velkor-petit' + (actif ? ' velkor-destructif' : '')}
                        disabled={p.enCours}
                        onClick={() => p.onBasculer(compte)}
                      >
                        {actif ? 'Révoquer' : 'Réactiver'}
                      </button>
                    </div>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
