// @vitest-environment happy-dom
// The training screen over a real record store (fake-indexeddb): evaluations, stored progress,
// certificate dialog and its save, the diploma.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MODULES } from '../catalogue';
import { STORE_FORMATION, enregistrer, ouvrirBase, type Base } from '../store';
import { bouton, cliquer, jusqua } from '../workspace/outilsEssai';
import { EcranFormation } from './EcranFormation';
import { MESSAGE_EVALUATION_INCOMPLETE, type Progression } from './progression';
import { questionsDuModule } from './questions';
import { servicesFormationMagasin } from './servicesFormation';
import type { EnvironnementSortie } from '../commun/environnement';

// The real writer is exercised by the PDF tests; here it answers the document's title as its bytes.
vi.mock('../documents/ecrivainPdf', () => ({
  chargerEcrivainPdf: async () => ({
    ecrireBase64: async (d: { info?: { title?: string } }) => btoa(`%PDF- ${d.info?.title ?? ''}`),
  }),
}));

const APPRENANT = 'Awa Ngoma';
const racine = document.createElement('div');
document.body.appendChild(racine);
afterEach(() => render(null, racine));

const texte = () => racine.textContent!.replace(/\s+/g, ' ');
const carte = (nom: string) => racine.querySelector(`article[aria-label="${nom}"]`) as HTMLElement;
const message = () => racine.querySelector('.velkor-formation > [role="status"]')?.textContent ?? '';

function hote(): EnvironnementSortie & { noms: string[]; contenus: string[] } {
  const noms: string[] = [];
  const contenus: string[] = [];
  return {
    noms,
    contenus,
    hotePresent: () => true,
    invoquer: async <T,>(_: string, args: Record<string, unknown>) => {
      noms.push(String(args.nomFichier));
      contenus.push(atob(String(args.contenuBase64)));
      return `/docs/VELKOR Ferlando Pro/${String(args.nomFichier)}` as T;
    },
    URL,
    attendre: () => undefined,
  };
}

async function monter(base: Base, options: { maintenant?: () => Date } = {}) {
  const entrainements: string[] = [];
  const sortie = hote();
  await act(() =>
    render(
      <EcranFormation
        apprenant={APPRENANT}
        modules={MODULES}
        services={servicesFormationMagasin(async () => base)}
        onEntrainer={(id) => entrainements.push(id)}
        maintenant={options.maintenant}
        sortie={sortie}
      />,
      racine,
    ),
  );
  await jusqua(() => !texte().includes('Chargement de la progression'));
  return { entrainements, sortie };
}

/** Answers module `index`'s evaluation with the first `bonnes` answers right. */
async function repondre(bonnes: number, sauf?: string) {
  const questions = questionsDuModule(MODULES[0]);
  const groupes = [...racine.querySelectorAll('fieldset')];
  for (const [i, q] of questions.entries()) {
    if (q.id === sauf) continue;
    const choix = i < bonnes ? q.bonne : (q.bonne + 1) % 3;
    await cliquer(groupes[i].querySelectorAll('input[type="radio"]')[choix]);
  }
}

const corriger = () => cliquer(bouton(racine, 'Corriger et noter (/20)'));

describe('training screen', () => {
  it('shows each module "À commencer" with its count of training records', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    await enregistrer(base, MODULES[0].table, { nom_client: 'Exercice' }, 'atelier', true);
    await enregistrer(base, MODULES[0].table, { nom_client: 'Réel' }, 'atelier');
    const { entrainements } = await monter(base);
    expect(racine.querySelector('h2')!.textContent).toBe('Formation officielle — VELKOR Ferlando Pro');
    expect(texte()).toContain(`Apprenant : ${APPRENANT} · Progression : 0 module(s) réussi(s) sur 5 (seuil de réussite : 14/20).`);
    expect(carte(MODULES[0].nom).textContent).toContain(
      "Exercice guidé sur « Commande ferronnerie » · Fiches d'entraînement créées : 1 · Note : À évaluer",
    );
    expect(carte(MODULES[1].nom).textContent).toContain("Fiches d'entraînement créées : 0");
    expect(MODULES.map((m) => carte(m.nom).querySelector('.velkor-badge')!.textContent)).toEqual(Array(5).fill('À commencer'));
    expect(bouton(carte(MODULES[0].nom), 'Certificat officiel')).toBeNull();
    await cliquer(bouton(carte(MODULES[1].nom), "S'entraîner en mode formation"));
    expect(entrainements).toEqual(['module2']);
  });

  it('refuses an incomplete evaluation, then marks, stores and unlocks the certificate', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    const { sortie } = await monter(base, { maintenant: () => new Date(2026, 10, 3, 9, 0, 0, 7338) });
    await cliquer(bouton(carte(MODULES[0].nom), "Passer l'évaluation (/20)"));
    const formulaire = racine.querySelector('form')!;
    expect(formulaire.querySelector('h3')!.textContent).toBe(`Évaluation vérifiée — ${MODULES[0].nom} (notée sur 20)`);
    expect(formulaire.querySelector('legend')!.textContent).toBe(
      `Question 1/5 — Quel objet métier principal gère le module « ${MODULES[0].nom} » ?`,
    );

    await repondre(5, 'q5');
    await corriger();
    expect(message()).toContain(MESSAGE_EVALUATION_INCOMPLETE);
    expect(racine.querySelector('form')).not.toBeNull();
    expect(await base.getAll(STORE_FORMATION)).toEqual([]);

    await repondre(4);
    await corriger();
    expect(message()).toContain(
      `Évaluation réussie pour « ${MODULES[0].nom} » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !`,
    );
    expect(racine.querySelector('form')).toBeNull();
    const stockees = (await base.getAll(STORE_FORMATION)) as Progression[];
    expect(stockees).toEqual([
      {
        id: `${APPRENANT}::module1`,
        apprenant_id: APPRENANT,
        module_id: 'module1',
        etat: 'reussi',
        note: 16,
        date_reussite: '03/11/2026',
        date_delivrance: '03/11/2026',
        reference: 'CERT-ZQV-MODULE1-7338',
      },
    ]);
    expect(carte(MODULES[0].nom).querySelector('.velkor-badge')!.textContent).toBe('Réussi');
    expect(carte(MODULES[0].nom).textContent).toContain('Note : 16/20');
    expect(texte()).toContain('Progression : 1 module(s) réussi(s) sur 5');

    // The certificate: its dialog, and a save under the reference's name.
    await cliquer(bouton(carte(MODULES[0].nom), 'Certificat officiel'));
    const dialogue = racine.querySelector('[role="dialog"][aria-label="Titre officiel VELKOR"]')!;
    expect(dialogue.querySelector('h2')!.textContent).toBe('Certificat de réussite VELKOR');
    expect(dialogue.textContent).toContain(
      `VELKOR certifie que ${APPRENANT} a réussi le module « ${MODULES[0].nom} » de VELKOR Ferlando Pro avec la note vérifiée de 16/20.`,
    );
    expect(dialogue.textContent).toContain('Réf. : CERT-ZQV-MODULE1-7338');
    await cliquer(bouton(dialogue, 'Télécharger en PDF officiel'));
    await jusqua(() => message() !== '' && !message().includes('Évaluation réussie'), 30_000);
    expect(message()).toContain('Fichier enregistré dans : /docs/VELKOR Ferlando Pro/Certificat-VELKOR-CERT-ZQV-MODULE1-7338.pdf');
    expect(sortie.noms).toEqual(['Certificat-VELKOR-CERT-ZQV-MODULE1-7338.pdf']);
    expect(sortie.contenus).toEqual(['%PDF- CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE']);
    expect(racine.querySelector('[role="dialog"]')).not.toBeNull();
    await cliquer(bouton(dialogue, 'Fermer'));
    expect(racine.querySelector('[role="dialog"]')).toBeNull();
  }, 60_000);

  it('a lower retake keeps the best mark; the message speaks of this attempt', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    await monter(base);
    for (const bonnes of [4, 2]) {
      await cliquer(bouton(carte(MODULES[0].nom), "Passer l'évaluation (/20)"));
      await repondre(bonnes);
      await corriger();
    }
    expect(message()).toContain('Note obtenue : 8/20 (2/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.');
    expect(carte(MODULES[0].nom).textContent).toContain('Note : 16/20');
    expect(carte(MODULES[0].nom).querySelector('.velkor-badge')!.textContent).toBe('Réussi');
  });

  it('all five passed: the diploma card, a new reference at each opening', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    for (const m of MODULES) {
      await base.put(STORE_FORMATION, {
        id: `${APPRENANT}::${m.id}`,
        apprenant_id: APPRENANT,
        module_id: m.id,
        etat: 'reussi',
        note: 20,
        date_reussite: '01/11/2026',
        date_delivrance: '01/11/2026',
        reference: `CERT-ZQV-${m.id.toUpperCase()}-0001`,
      });
    }
    // Another learner's entry and one without a module are ignored.
    await base.put(STORE_FORMATION, { id: 'x', apprenant_id: 'Autre', module_id: 'module1', note: 4 });
    await base.put(STORE_FORMATION, { id: 'y', apprenant_id: APPRENANT, note: 4 });
    let ms = 1765000004821;
    await monter(base, { maintenant: () => new Date(ms) });
    const diplome = carte('Diplôme officiel VELKOR');
    expect(diplome.textContent).toContain('Diplôme officiel VELKOR de fin de formation acquis');
    expect(diplome.textContent).toContain('Tous les 5 modules ont atteint le seuil de 14/20.');

    const references: string[] = [];
    for (const suivant of [1765000009999, 0]) {
      await cliquer(bouton(diplome, 'Ouvrir le diplôme officiel VELKOR'));
      const dialogue = racine.querySelector('[role="dialog"]')!;
      expect(dialogue.querySelector('h2')!.textContent).toBe('Diplôme officiel VELKOR');
      references.push(/Réf\. : (DIPL-ZQV-\d{4})/.exec(dialogue.textContent!)![1]);
      await cliquer(bouton(dialogue, 'Fermer'));
      ms = suivant;
    }
    expect(references).toEqual(['DIPL-ZQV-4821', 'DIPL-ZQV-9999']);
  });
});
