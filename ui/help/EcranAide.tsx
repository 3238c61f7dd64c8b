// "Aide interactive": getting started, then one tab per module generated from the catalogue.
import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { APPLICATION, type DefinitionModule } from '../catalogue';
import { Icone } from '../commun/Icone';
import { EDITEUR } from '../catalogue/application';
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
      <div role="tabpanel">{module ? <AideModule module={module} onOuvrir={() => p.onOuvrirModule(module.id)} /> : <PriseEnMain />}</div>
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
          Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet n'est requise pour saisir,
          rechercher, filtrer, imprimer ou exporter vos documents PDF et CSV.
        </p>
      </article>
      <article class="velkor-carte">
        <h3>
          <span class="velkor-aide-numero">2.</span> Sauvegardes chiffrées et sécurité
        </h3>
        <p>
          Dans <strong>Paramètres</strong>, exportez régulièrement une sauvegarde chiffrée AES-256-GCM protégée par votre phrase secrète.
          Verrouillez votre session en un clic avec le bouton cadenas dans la barre supérieure.
        </p>
      </article>
      <AideCsv />
    </div>
  );
}

/** How CSV files are written and what the import reads, for a person preparing one in a spreadsheet. */
function AideCsv() {
  return (
    <article class="velkor-carte velkor-aide-csv" aria-labelledby="velkor-aide-csv-titre">
      <h3 id="velkor-aide-csv-titre">
        <span class="velkor-aide-numero">3.</span> Format des fichiers CSV (export et import)
      </h3>
      <ul>
        <li>
          <strong>Encodage :</strong> UTF-8 (les accents sont conservés). Dans un tableur, choisissez « Unicode (UTF-8) » à l'ouverture
          comme à l'enregistrement.
        </li>
        <li>
          <strong>Séparateur :</strong> le point-virgule <strong>« ; »</strong>. À l'import, un fichier séparé par des virgules est aussi
          accepté.
        </li>
        <li>
          <strong>Première ligne :</strong> les en-têtes de colonnes, avec les libellés des champs du module (par exemple « Client /
          Propriétaire ») ou leurs clés (par exemple « nom_client »). Les colonnes inconnues sont signalées avant l'import.
        </li>
        <li>
          <strong>Dates :</strong> au format <strong>JJ/MM/AAAA</strong> (par exemple 05/12/2026). À l'import, JJ/MM/AA (05/12/26, lu 2026)
          et AAAA-MM-JJ (2026-12-05) sont aussi lus.
        </li>
        <li>
          <strong>Montants :</strong> en nombres entiers de FCFA, sans décimales (par exemple 115000). À l'import, les séparateurs de
          milliers et la mention « FCFA » sont acceptés (« 115 000 FCFA »).
        </li>
        <li>
          <strong>Textes commençant par =, +, - ou @ :</strong> l'export les fait précéder d'une apostrophe
          <strong> « ' »</strong>, pour qu'un tableur ne les exécute pas comme une formule ; l'import retire cette apostrophe. Faites de
          même si vous saisissez un tel texte dans votre tableur.
        </li>
      </ul>
    </article>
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
          Cliquez sur <strong>Ouvrir</strong> sur n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur WhatsApp,
          afficher l'<strong>Aperçu A4</strong>, <strong>Imprimer</strong> ou <strong>Exporter en PDF</strong>.
        </li>
        <li>
          Utilisez <strong>Fiche vierge</strong> pour imprimer un relevé papier à remplir sur le terrain puis reporter sans doublon, ou{' '}
          <strong>CSV</strong> pour exporter / importer vos tableaux.
        </li>
      </ol>
      <button type="button" class="velkor-bouton velkor-primaire" onClick={onOuvrir}>
        <Icone nom={module.icone} />
        Ouvrir {module.nom}
      </button>
    </article>
  );
}
