// The evaluation form of one module: five framed questions of three answers each.
import type { DefinitionModule } from '../catalogue';
import type { Reponses } from './progression';
import type { Question } from './questions';

export interface FormulaireEvaluationProps {
  module: DefinitionModule;
  questions: readonly Question[];
  reponses: Reponses;
  enCours: boolean;
  onRepondre(questionId: string, index: number): void;
  onCorriger(): void;
  onAnnuler(): void;
}

export function FormulaireEvaluation(p: FormulaireEvaluationProps) {
  const titre = `Évaluation vérifiée — ${p.module.nom} (notée sur 20)`;
  return (
    <form
      class="velkor-carte velkor-evaluation"
      aria-label={titre}
      onSubmit={(e) => {
        e.preventDefault();
        p.onCorriger();
      }}
    >
      <h3>{titre}</h3>
      {p.questions.map((q, i) => (
        <fieldset key={q.id} class="velkor-question">
          <legend>
            Question {i + 1}/{p.questions.length} — {q.enonce}
          </legend>
          {q.options.map((option, index) => (
            <label key={index} class="velkor-reponse">
              <input
                type="radio"
                name={`velkor-${p.module.id}-${q.id}`}
                checked={p.reponses[q.id] === index}
                onChange={() => p.onRepondre(q.id, index)}
              />
              <span>{option}</span>
            </label>
          ))}
        </fieldset>
      ))}
      <div class="velkor-boutons">
        <button type="submit" class="velkor-bouton velkor-primaire" disabled={p.enCours}>
          Corriger et noter (/20)
        </button>
        <button type="button" class="velkor-bouton" onClick={p.onAnnuler}>
          Annuler
        </button>
      </div>
    </form>
  );
}
