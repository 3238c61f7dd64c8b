// The "Formation" screen: the learner's progress per module, the evaluation form, the certificates
// and, once every module is passed, the diploma.
import { useEffect, useState } from 'preact/hooks';
import { APPLICATION, aujourdhui, type DefinitionModule } from '../catalogue';
import { MessageInformation } from '../commun/MessageInformation';
import { CarteModuleFormation } from './CarteModuleFormation';
import { DialogueTitre } from './DialogueTitre';
import { FormulaireEvaluation } from './FormulaireEvaluation';
import {
  NOTE_REUSSITE,
  corrigerEvaluation,
  estReussi,
  referenceDiplome,
  suiviDe,
  suivisDeApprenant,
  type Reponses,
  type Suivi,
} from './progression';
import { questionsDuModule } from './questions';
import type { ServicesFormation } from './servicesFormation';
import type { DonneesTitre } from './titre';
import type { StockageCleValeur } from '../platform/stockageLocal';
import { nomTitulaire, type CompteTitulaire } from './nomTitulaire';
import './formation.css';
import type { EnvironnementSortie } from '../commun/environnement';

export interface EcranFormationProps {
  apprenant: string;
  modules: readonly DefinitionModule[];
  services: ServicesFormation;
  /** "S'entraîner en mode formation": training mode on, then the module opens. */
  onEntrainer(moduleId: string): void;
  /**
   * The session's account, whose titles carry a person's name (its full name, or the one typed in
   * the title dialog), never its identifier.
   */
  compte?: CompteTitulaire | null;
  stockage?: StockageCleValeur | null;
  /** The clock (tests set it). */
  maintenant?: () => Date;
  sortie?: EnvironnementSortie;
}

interface EvaluationOuverte {
  moduleId: string;
  reponses: Reponses;
}

const horloge = () => new Date();

export function EcranFormation(p: EcranFormationProps) {
  const maintenant = p.maintenant ?? horloge;
  const [suivis, setSuivis] = useState<ReadonlyMap<string, Suivi>>(new Map());
  const [fiches, setFiches] = useState<Readonly<Record<string, number>>>({});
  const [message, setMessage] = useState<string | null>(null);
  const [evaluation, setEvaluation] = useState<EvaluationOuverte | null>(null);
  const [correction, setCorrection] = useState(false);
  const [titre, setTitre] = useState<DonneesTitre | null>(null);
  const [chargee, setChargee] = useState(false);

  // Read once when the screen opens; the counts are not refreshed while it stays open.
  useEffect(() => {
    let actif = true;
    Promise.all([p.services.lireProgressions(), p.services.compterFiches()]).then(
      ([entrees, comptes]) => {
        if (!actif) return;
        setSuivis(suivisDeApprenant(entrees, p.apprenant));
        setFiches(comptes);
        setChargee(true);
      },
      (e: unknown) => {
        if (!actif) return;
        setMessage('Lecture de la progression impossible : ' + (e instanceof Error ? e.message : String(e)));
        setChargee(true);
      },
    );
    return () => {
      actif = false;
    };
  }, []);

  const reussis = p.modules.filter((m) => estReussi(suivis.get(m.id))).length;
  const moduleEvalue = evaluation ? p.modules.find((m) => m.id === evaluation.moduleId) : undefined;

  const corriger = async () => {
    if (!evaluation || !moduleEvalue || correction) return;
    const r = corrigerEvaluation({
      apprenant: p.apprenant,
      module: moduleEvalue,
      questions: questionsDuModule(moduleEvalue),
      reponses: evaluation.reponses,
      stockee: suivis.get(moduleEvalue.id),
      maintenant: maintenant(),
    });
    if (!r.ok) {
      setMessage(r.message);
      return;
    }
    setCorrection(true);
    try {
      await p.services.ecrireProgression(r.progression);
    } catch (e) {
      // The answers stay in the form: the learner can try again.
      setMessage('Évaluation non enregistrée : ' + (e instanceof Error ? e.message : String(e)));
      return;
    } finally {
      setCorrection(false);
    }
    setSuivis((s) => new Map(s).set(moduleEvalue.id, suiviDe(r.progression)));
    setMessage(r.message);
    setEvaluation(null);
  };

  const titulaire = () => (p.compte === undefined ? p.apprenant : nomTitulaire(p.stockage ?? null, p.compte));

  const ouvrirCertificat = (m: DefinitionModule) => {
    const s = suivis.get(m.id);
    if (!s || !estReussi(s)) return;
    setTitre({
      typeTitre: 'certificat',
      apprenant: titulaire(),
      moduleNom: m.nom,
      note: s.note,
      dateReussite: s.dateReussite ?? '',
      dateDelivrance: s.dateDelivrance ?? '',
      reference: s.reference ?? '',
    });
  };

  const ouvrirDiplome = () => {
    const instant = maintenant();
    const jour = aujourdhui(instant);
    setTitre({
      typeTitre: 'diplome',
      apprenant: titulaire(),
      dateReussite: jour,
      dateDelivrance: jour,
      reference: referenceDiplome(instant.getTime()),
    });
  };

  return (
    <section class="velkor-formation">
      <h2>Formation officielle — {APPLICATION.nom}</h2>
      <p class="velkor-discret">
        Apprenant : <strong>{p.apprenant}</strong> · Progression : {reussis} module(s) réussi(s) sur {p.modules.length} (seuil de réussite :{' '}
        {NOTE_REUSSITE}/20).
      </p>
      {message !== null && <MessageInformation texte={message} onFermer={() => setMessage(null)} />}
      {evaluation && moduleEvalue && (
        <FormulaireEvaluation
          module={moduleEvalue}
          questions={questionsDuModule(moduleEvalue)}
          reponses={evaluation.reponses}
          enCours={correction}
          onRepondre={(q, i) => setEvaluation((e) => e && { ...e, reponses: { ...e.reponses, [q]: i } })}
          onCorriger={() => void corriger()}
          onAnnuler={() => setEvaluation(null)}
        />
      )}
      {!chargee && <p class="velkor-discret">Chargement de la progression...</p>}
      <div class="velkor-cartes-formation" hidden={!chargee}>
        {p.modules.map((m) => (
          <CarteModuleFormation
            key={m.id}
            module={m}
            suivi={suivis.get(m.id)}
            fiches={fiches[m.id] ?? 0}
            onEntrainer={() => p.onEntrainer(m.id)}
            onEvaluer={() => {
              setEvaluation({ moduleId: m.id, reponses: {} });
              globalThis.scrollTo?.({ top: 0, behavior: 'instant' });
            }}
            onCertificat={() => ouvrirCertificat(m)}
          />
        ))}
      </div>
      {chargee && p.modules.length > 0 && reussis === p.modules.length && (
        <article class="velkor-carte velkor-carte-diplome" aria-label="Diplôme officiel VELKOR">
          <h3>Diplôme officiel VELKOR de fin de formation acquis</h3>
          <p>
            Tous les {p.modules.length} modules ont atteint le seuil de {NOTE_REUSSITE}/20.
          </p>
          <button type="button" class="velkor-bouton velkor-primaire" onClick={ouvrirDiplome}>
            Ouvrir le diplôme officiel VELKOR
          </button>
        </article>
      )}
      {titre && (
        <DialogueTitre
          titre={titre}
          onFermer={() => setTitre(null)}
          onMessage={setMessage}
          env={p.sortie}
          compte={p.compte}
          stockage={p.stockage ?? null}
        />
      )}
    </section>
  );
}
