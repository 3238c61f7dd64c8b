// Audit journal screen: the latest entries, newest first, and the verification of the whole chain.

import { useEffect, useState } from 'preact/hooks';
import { empreinteJournal, heureJournal, LIMITE_ECRAN_JOURNAL, texteVerification } from './formatJournal';
import type { EntreeJournal } from '../store';
import type { ServicesEcrans } from './servicesEcrans';

function failure(prefix: string, e: unknown): string {
  return prefix + (e instanceof Error ? e.message : String(e));
}

export function EcranJournal(props: { services: Pick<ServicesEcrans, 'journalRecent' | 'verifierJournal'> }) {
  const [entries, setEntries] = useState<EntreeJournal[] | null>(null);
  const [result, setResult] = useState('');
  const [error, setError] = useState('');
  const [checking, setChecking] = useState(false);

  // Loaded once on opening; the list is not reloaded while the screen stays open.
  useEffect(() => {
    let live = true;
    props.services.journalRecent(LIMITE_ECRAN_JOURNAL).then(
      (list) => live && setEntries(list),
      (e) => live && (setEntries([]), setError(failure('Lecture du journal impossible : ', e))),
    );
    return () => {
      live = false;
    };
  }, []);

  async function verify() {
    setChecking(true);
    setError('');
    setResult('');
    try {
      setResult(texteVerification(await props.services.verifierJournal()));
    } catch (e) {
      setError(failure('Vérification impossible : ', e));
    } finally {
      setChecking(false);
    }
  }

  return (
    <section class="velkor-journal">
      <div class="velkor-journal-entete">
        <h2>Journal d'audit chaîné (SHA-256)</h2>
        <button type="button" class="velkor-bouton velkor-primaire" disabled={checking} onClick={verify}>
          Vérifier l'intégrité SHA-256
        </button>
      </div>
      {result && (
        <div class="velkor-message" role="status">
          {result}
        </div>
      )}
      {error && (
        <p class="velkor-erreur" role="alert">
          {error}
        </p>
      )}
      {/* a wide table scrolls inside its frame: the keyboard reaches it to scroll it */}
      <div class="velkor-table-cadre" style={{ marginTop: '12px' }} tabIndex={0} role="region" aria-label="Entrées du journal d'audit">
        <table class="velkor-table">
          <thead>
            <tr>
              <th scope="col">Horodatage UTC</th>
              <th scope="col">Utilisateur</th>
              <th scope="col">Action</th>
              <th scope="col">Cible</th>
              <th scope="col">Empreinte</th>
            </tr>
          </thead>
          <tbody>
            {(entries ?? []).map((entry) => (
              <tr key={entry.id}>
                <td>{heureJournal(entry.horodatage)}</td>
                <td>{entry.utilisateur}</td>
                <td>{entry.action}</td>
                <td>{entry.cible}</td>
                <td>
                  <code>{empreinteJournal(entry.hash_courant)}</code>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
