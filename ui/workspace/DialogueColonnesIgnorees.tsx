// The question asked before an import that would leave some of the file's columns aside.
import { useEffect, useRef } from 'preact/hooks';
import type { QuestionImport } from './csv';

export function DialogueColonnesIgnorees(props: { question: QuestionImport; onAnnuler: () => void; onImporter: () => void }) {
  const { ignorees, aImporter, refusees } = props.question;
  // The keyboard starts on the choice that writes nothing.
  const annuler = useRef<HTMLButtonElement>(null);
  useEffect(() => annuler.current?.focus(), []);
  return (
    <div class="velkor-voile">
      <div class="velkor-dialogue" role="alertdialog" aria-modal="true" aria-labelledby="velkor-colonnes-ignorees-titre">
        <h3 id="velkor-colonnes-ignorees-titre">Colonnes ignorées</h3>
        <p>{ignorees.length} colonne(s) de ce fichier ne correspondent à aucun champ du module et ne seront pas importées :</p>
        <ul class="velkor-colonnes-ignorees">
          {ignorees.map((c, i) => (
            <li key={i}>« {c} »</li>
          ))}
        </ul>
        <p>
          {aImporter} ligne(s) prête(s) à importer
          {refusees > 0 ? `, ${refusees} ligne(s) refusée(s) (détail à la fin de l'import)` : ''}. Vérifiez l'orthographe des titres de
          colonnes si l'une d'elles devait être importée.
        </p>
        <div class="velkor-boutons">
          <button ref={annuler} type="button" class="velkor-bouton" onClick={props.onAnnuler}>
            Annuler
          </button>
          <button type="button" class="velkor-bouton velkor-primaire" onClick={props.onImporter}>
            Importer sans ces colonnes
          </button>
        </div>
      </div>
    </div>
  );
}
