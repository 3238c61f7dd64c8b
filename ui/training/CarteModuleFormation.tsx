// One module's card on the training screen: its progress, its badge and its three actions.
import { HEX_BADGE, type DefinitionModule } from '../catalogue';
import { Icone } from '../commun/Icone';
import { badgeDuModule, estReussi, type Suivi } from './progression';

export interface CarteModuleFormationProps {
  module: DefinitionModule;
  suivi: Suivi | undefined;
  fiches: number;
  onEntrainer(): void;
  onEvaluer(): void;
  onCertificat(): void;
}

export function CarteModuleFormation({ module, suivi, fiches, ...p }: CarteModuleFormationProps) {
  const badge = badgeDuModule(suivi);
  const note = suivi?.note === undefined ? 'À évaluer' : `${suivi.note}/20`;
  return (
    <article class="velkor-carte velkor-carte-formation" aria-label={module.nom}>
      <header>
        <Icone nom={module.icone} taille={22} />
        <h3>{module.nom}</h3>
        <span class="velkor-badge" style={{ background: HEX_BADGE[badge.couleur] }}>
          {badge.texte}
        </span>
      </header>
      <p class="velkor-discret">
        Exercice guidé sur « {module.objetCentral} » · Fiches d'entraînement créées : {fiches} · Note : {note}
      </p>
      <div class="velkor-boutons">
        <button type="button" class="velkor-bouton" onClick={p.onEntrainer}>
          <Icone nom="formation" />
          S'entraîner en mode formation
        </button>
        <button type="button" class="velkor-bouton velkor-primaire" onClick={p.onEvaluer}>
          Passer l'évaluation (/20)
        </button>
        {estReussi(suivi) && (
          <button type="button" class="velkor-bouton" onClick={p.onCertificat}>
            Certificat officiel
          </button>
        )}
      </div>
    </article>
  );
}
