// "Aide interactive": getting started, then one tab per module generated from the catalogue.
import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { APPLICATION, type DefinitionModule } from '../catalogue';
import { Icone } from '../workspace/Icone';
import { EDITEUR } from '../training/editeur';
import { champsAide, documentAide, libelleOnglet } from './aide';
import './aide.css';

export interface EcranAideProps {
  modules: readonly DefinitionModule[];
  onOuvrirModule(moduleId: string): void;
  onOuvrirFormation(): void;
}

const PRISE_EN_MAIN = 'prise-en-main';

export function EcranAide(p: EcranAideProps) {
  // Each opening of the screen starts on "Prise en main" (the state lives with the screen).
  const [onglet, setOnglet] = useState<string>(PRISE_EN_MAIN);
  const module = p.modules.find((m) => m.id === onglet);
  return (
    <section class="velkor-aide">
      <div class="velkor-aide-entete">
        <div>
          <h2>Aide interactive hors ligne — {APPLICATION.nom}</h2>
          <p class="velkor-discret">
            Guide pas-à-pas disponible sans Internet · Assistance WhatsApp : <strong>{EDITEUR.assistance}</strong>
          </p>
        </div>
        <button type="button" class="velkor-bouton velkor-primaire" onClick={p.onOuvrirFormation}>
          <Icone nom="formation" />
          Ouvrir la Formation
        </button>
      </div>
      <div class="velkor-aide-onglets" role="tablist" aria-label="Rubriques de l'aide">
        <Onglet actif={onglet === PRISE_EN_MAIN} onChoisir={() => setOnglet(PRISE_EN_MAIN)}>
          Prise en main
        </Onglet>
        {p.modules.map((m) => (
          <Onglet key={m.id} actif={onglet === m.id} onChoisir={() => setOnglet(m.id)}>
            <Icone nom={m.icone} />
            {libelleOnglet(m)}
          </Onglet>
        ))}
      </div>
      <div role="tabpanel">
        {module ? <AideModule module={module} onOuvrir={() => p.onOuvrirModule(module.id)} /> : <PriseEnMain />}
      </div>
    </section>
  );
}

function Onglet(p: { actif: boolean; onChoisir(): void; children: ComponentChildren }) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={p.actif}
      class={'velkor-bouton' + (p.actif ? ' velkor-primaire' : '')}
      onClick={p.onChoisir}
    >
      {p.children}
    </button>
  );
}

function PriseEnMain() {
  return (
    <div class="velkor-aide-cartes">
      <article class="velkor-carte">
        <h3>
          <span class="velkor-aide-numero">1.</span> Travail 100 % hors ligne et données locales
        </h3>
        <p>
          Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet n'est requise pour
          saisir, rechercher, filtrer, imprimer ou exporter vos documents PDF et CSV.
        </p>
      </article>
      <article class="velkor-carte">
        <h3>
          <span class="velkor-aide-numero">2.</span> Sauvegardes chiffrées et sécurité
        </h3>
        <p>
          Dans <strong>Paramètres</strong>, exportez régulièrement une sauvegarde chiffrée AES-256-GCM protégée par votre
          phrase secrète. Verrouillez votre session en un clic avec le bouton cadenas dans la barre supérieure.
        </p>
      </article>
    </div>
  );
}

function AideModule({ module, onOuvrir }: { module: DefinitionModule; onOuvrir(): void }) {
  return (
    <article class="velkor-carte velkor-aide-module">
      <h3>Module : {module.nom}</h3>
      <p>
        Objet géré : <strong>{module.objetCentral}</strong> · Document associé : <strong>{documentAide(module)}</strong>.
      </p>
      <ol>
        <li>
          Touchez le bouton carré <strong>« + »</strong> en haut à droite de la liste pour ouvrir le formulaire de création.
        </li>
        <li>
          Renseignez les champs obligatoires : <strong>{champsAide(module).join(', ')}</strong>.
        </li>
        <li>
          Cliquez sur <strong>Ouvrir</strong> sur n'importe quelle ligne pour consulter la fiche complète, modifier, partager
          sur WhatsApp, afficher l'<strong>Aperçu A4</strong>, <strong>Imprimer</strong> ou <strong>Exporter en PDF</strong>.
        </li>
        <li>
          Utilisez <strong>Fiche vierge</strong> pour imprimer un relevé papier à remplir sur le terrain puis reporter sans
          doublon, ou <strong>CSV</strong> pour exporter / importer vos tableaux.
        </li>
      </ol>
      <button type="button" class="velkor-bouton velkor-primaire" onClick={onOuvrir}>
        <Icone nom={module.icone} />
        Ouvrir {module.nom}
      </button>
    </article>
  );
}
