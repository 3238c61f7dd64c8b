// The evaluation's marking and the progress it keeps, played as the screen plays it: each attempt
// reads what the previous one stored.
import { describe, expect, it } from 'vitest';
import { MODULES, moduleParId } from '../catalogue';
import {
  MESSAGE_EVALUATION_INCOMPLETE,
  badgeDuModule,
  corrigerEvaluation,
  estReussi,
  referenceCertificat,
  referenceDiplome,
  suiviDe,
  suivisDeApprenant,
  type Progression,
  type Reponses,
} from './progression';
import { questionsDuModule } from './questions';

const APPRENANT = 'Awa Ngoma';
const m1 = moduleParId('module1')!;
const QUESTIONS = questionsDuModule(m1);
const JOUR_1 = new Date(2026, 10, 3, 10, 0, 0, 7338);
const JOUR_2 = new Date(2026, 10, 9, 15, 30);

/** Answers with the `bonnes` first questions right and the others wrong. */
function reponses(bonnes: number, questions = QUESTIONS): Reponses {
  return Object.fromEntries(questions.map((q, i) => [q.id, i < bonnes ? q.bonne : (q.bonne + 1) % 3]));
}

interface Tentative {
  bonnes: number;
  jour: Date;
}

/** Plays attempts one after the other; answers the stored entry and message after each. */
function jouer(tentatives: Tentative[], module = m1) {
  let stockee: Progression | undefined;
  const apres: { progression: Progression; message: string }[] = [];
  for (const t of tentatives) {
    const r = corrigerEvaluation({
      apprenant: APPRENANT,
      module,
      questions: questionsDuModule(module),
      reponses: reponses(t.bonnes, questionsDuModule(module)),
      stockee: stockee && suiviDe(stockee),
      maintenant: t.jour,
    });
    if (!r.ok) throw new Error(r.message);
    stockee = r.progression;
    apres.push({ progression: r.progression, message: r.message });
  }
  return apres;
}

const REUSSI = (note: number, bonnes: number) =>
  `Évaluation réussie pour « ${m1.nom} » : ${note}/20 (${bonnes}/5 bonnes réponses). Certificat officiel débloqué !`;
const ECHEC = (note: number, bonnes: number) =>
  `Note obtenue : ${note}/20 (${bonnes}/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.`;
const REF_JOUR_1 = 'CERT-ZQV-MODULE1-7338';

describe('marking an evaluation (× 4, best mark kept, first reference and first success dates kept)', () => {
  const cas: {
    nom: string;
    tentatives: Tentative[];
    message: string;
    attendu: Partial<Progression>;
    badge: string;
  }[] = [
    {
      nom: '5/5: 20, passed, both dates today',
      tentatives: [{ bonnes: 5, jour: JOUR_1 }],
      message: REUSSI(20, 5),
      attendu: { etat: 'reussi', note: 20, date_reussite: '03/11/2026', date_delivrance: '03/11/2026', reference: REF_JOUR_1 },
      badge: 'Réussi',
    },
    {
      nom: '4/5: 16, passed',
      tentatives: [{ bonnes: 4, jour: JOUR_1 }],
      message: REUSSI(16, 4),
      attendu: { etat: 'reussi', note: 16, date_reussite: '03/11/2026', date_delivrance: '03/11/2026' },
      badge: 'Réussi',
    },
    {
      nom: '3/5: 12, not passed, a reference and no dates',
      tentatives: [{ bonnes: 3, jour: JOUR_1 }],
      message: ECHEC(12, 3),
      attendu: { etat: 'en_cours', note: 12, reference: REF_JOUR_1, date_reussite: undefined, date_delivrance: undefined },
      badge: 'À reprendre',
    },
    {
      nom: 'passed at 16 then retaken at 8: the message gives 8, the entry keeps 16 and the first dates',
      tentatives: [
        { bonnes: 4, jour: JOUR_1 },
        { bonnes: 2, jour: JOUR_2 },
      ],
      message: ECHEC(8, 2),
      attendu: { etat: 'reussi', note: 16, date_reussite: '03/11/2026', date_delivrance: '03/11/2026', reference: REF_JOUR_1 },
      badge: 'Réussi',
    },
    {
      nom: 'failed at 12 one day, passed at 20 later: first reference, dates of the passing day',
      tentatives: [
        { bonnes: 3, jour: JOUR_1 },
        { bonnes: 5, jour: JOUR_2 },
      ],
      message: REUSSI(20, 5),
      attendu: { etat: 'reussi', note: 20, date_reussite: '09/11/2026', date_delivrance: '09/11/2026', reference: REF_JOUR_1 },
      badge: 'Réussi',
    },
    {
      nom: '0/5: 0, not passed',
      tentatives: [{ bonnes: 0, jour: JOUR_1 }],
      message: ECHEC(0, 0),
      attendu: { etat: 'en_cours', note: 0 },
      badge: 'À reprendre',
    },
  ];

  it.each(cas)('$nom', ({ tentatives, message, attendu, badge }) => {
    const apres = jouer(tentatives);
    const derniere = apres.at(-1)!;
    expect(derniere.message).toBe(message);
    expect(derniere.progression).toMatchObject({ id: `${APPRENANT}::module1`, apprenant_id: APPRENANT, module_id: 'module1' });
    for (const [cle, valeur] of Object.entries(attendu)) {
      expect(derniere.progression[cle as keyof Progression], cle).toBe(valeur);
    }
    // Absent dates are left out of the entry, not stored as empty values.
    if (attendu.date_reussite === undefined && 'date_reussite' in attendu) expect('date_reussite' in derniere.progression).toBe(false);
    expect(badgeDuModule(suiviDe(derniere.progression)).texte).toBe(badge);
    // The reference never changes once created.
    expect(new Set(apres.map((a) => a.progression.reference)).size).toBe(1);
  });

  it('the fifth module passed completes the set', () => {
    const entrees = MODULES.map((m, i) => jouer([{ bonnes: i === 4 ? 3 : 4, jour: JOUR_1 }], m)[0].progression);
    const avant = suivisDeApprenant(entrees, APPRENANT);
    expect(MODULES.filter((m) => estReussi(avant.get(m.id))).length).toBe(4);
    entrees[4] = jouer(
      [
        { bonnes: 3, jour: JOUR_1 },
        { bonnes: 5, jour: JOUR_2 },
      ],
      MODULES[4],
    ).at(-1)!.progression;
    const apres = suivisDeApprenant(entrees, APPRENANT);
    expect(MODULES.every((m) => estReussi(apres.get(m.id)))).toBe(true);
  });

  it('refuses an incomplete evaluation and stores nothing', () => {
    const partielles = { ...reponses(5) } as Record<string, number>;
    delete partielles.q4;
    const r = corrigerEvaluation({
      apprenant: APPRENANT,
      module: m1,
      questions: QUESTIONS,
      reponses: partielles,
      stockee: undefined,
      maintenant: JOUR_1,
    });
    expect(r).toEqual({ ok: false, message: MESSAGE_EVALUATION_INCOMPLETE });
  });
});

describe('references', () => {
  it.each([
    ['module1', 1765000007338, 'CERT-ZQV-MODULE1-7338'],
    ['module5', 1765000000042, 'CERT-ZQV-MODULE5-0042'],
  ])('certificate of %s at %d is %s', (module, ms, attendu) => {
    expect(referenceCertificat(module, ms)).toBe(attendu);
  });

  it('diploma: DIPL-ZQV- and the last four digits of the time', () => {
    expect(referenceDiplome(1765000004821)).toBe('DIPL-ZQV-4821');
  });
});

describe('progress kept for the screen', () => {
  it("keeps the learner's entries only, with a module id and a numeric mark", () => {
    const suivis = suivisDeApprenant(
      [
        {
          apprenant_id: APPRENANT,
          module_id: 'module1',
          note: 16,
          date_reussite: '03/11/2026',
          date_delivrance: '03/11/2026',
          reference: 'R1',
        },
        { apprenant_id: 'Autre', module_id: 'module2', note: 20 },
        { apprenant_id: APPRENANT, note: 20 },
        { apprenant_id: APPRENANT, module_id: 'module3', note: '20', reference: 'R3' },
        null,
        'texte',
      ],
      APPRENANT,
    );
    expect([...suivis.keys()]).toEqual(['module1', 'module3']);
    expect(suivis.get('module1')).toEqual({ note: 16, dateReussite: '03/11/2026', dateDelivrance: '03/11/2026', reference: 'R1' });
    expect(suivis.get('module3')?.note).toBeUndefined();
    expect(badgeDuModule(suivis.get('module3')).texte).toBe('À commencer');
    expect(badgeDuModule(undefined)).toEqual({ texte: 'À commencer', couleur: 'orange' });
  });
});
