import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { chercherIdentifiantsDansTextes } from './identifiantsDansTextes';

// Starting the compiler and reading the whole of ui/ takes a few seconds on a busy machine.
const DELAI = 120_000;

const RACINE_PROJET = resolve(import.meta.dirname, '../..');

/** Texts that may name a compound code name on purpose, as "file: name", each with its reason.
 * None today: a product or brand name written like a type would go here. */
const PERMIS = new Set<string>([]);

const estTexteDuProduit = (chemin: string) =>
  chemin.startsWith('ui/') && !chemin.startsWith('ui/test-support/') && !/\.test\.tsx?$/.test(chemin);

describe('textes visibles sans nom de code', () => {
  it(
    "aucun texte de ui/ ne contient le nom d'un type ou d'un composant",
    () => {
      const { identifiants, fautifs } = chercherIdentifiantsDansTextes({
        racine: RACINE_PROJET,
        retenir: estTexteDuProduit,
        permis: PERMIS,
      });
      // The scan read the declarations: a component every list screen uses is among the names.
      expect(identifiants).toContain('VueListe');
      expect(fautifs.map((f) => `${f.fichier}:${f.ligne} « ${f.texte} » contient ${f.identifiant}`)).toEqual([]);
    },
    DELAI,
  );

  describe('sur un petit projet de démonstration', () => {
    const dossier = mkdtempSync(join(tmpdir(), 'textes-visibles-'));
    afterAll(() => rmSync(dossier, { recursive: true, force: true }));

    const declarations = [
      'export type LigneListe = Record<string, unknown>;',
      'export interface Enregistrement { id: string }',
      'export function VueListe() { return null; }',
      'export const BoutonRetour = () => null;',
    ].join('\n');

    const cas: { nom: string; source: string; attendus: string[] }[] = [
      {
        nom: "l'ancien texte cassé par le renommage",
        source: "export const MESSAGES = { refuse: 'LigneListe refusé par l\\'appareil maître.' };",
        attendus: ['LigneListe'],
      },
      {
        nom: "le texte corrigé (un nom d'un seul mot est un mot français)",
        source: "export const MESSAGES = { refuse: 'Enregistrement refusé par l\\'appareil maître.' };",
        attendus: [],
      },
      { nom: 'un texte JSX', source: 'export const x = <p>Aucune VueListe à afficher.</p>;', attendus: ['VueListe'] },
      {
        nom: 'un attribut JSX',
        source: 'export const x = <button title="Revenir avec BoutonRetour">ok</button>;',
        attendus: ['BoutonRetour'],
      },
      {
        nom: "le texte d'un gabarit",
        source: 'export const f = (n: number) => `${n} LigneListe envoyées, ${n} en attente`;',
        attendus: ['LigneListe'],
      },
      {
        nom: "un chemin d'import ou une clé ne sont pas des phrases",
        source: "import { VueListe } from './types';\nexport const cle = 'LigneListe';\nexport { VueListe };",
        attendus: [],
      },
      {
        nom: "un nom composé qui n'est pas déclaré dans le projet",
        source: "export const aide = 'Partagez la fiche par WhatsApp ou par courriel.';",
        attendus: [],
      },
      {
        nom: 'un texte permis par la liste',
        source: "export const note = 'VueListe est le nom de la vue, montré ici exprès.';",
        attendus: [],
      },
    ];

    const fichiers: Record<string, string> = {
      'tsconfig.json': JSON.stringify({
        compilerOptions: { jsx: 'react-jsx', jsxImportSource: 'preact', noEmit: true, types: [] },
        include: ['ui'],
      }),
      'ui/types.ts': declarations,
    };
    cas.forEach(({ source }, i) => {
      fichiers[`ui/cas${i}.tsx`] = source;
    });
    for (const [chemin, contenu] of Object.entries(fichiers)) {
      mkdirSync(dirname(join(dossier, chemin)), { recursive: true });
      writeFileSync(join(dossier, chemin), contenu);
    }

    it(
      'signale chaque texte qui nomme un type ou un composant, et ceux-là seulement',
      () => {
        const { fautifs } = chercherIdentifiantsDansTextes({
          racine: dossier,
          retenir: (chemin) => chemin.startsWith('ui/'),
          permis: new Set([`ui/cas${cas.findIndex((c) => c.nom === 'un texte permis par la liste')}.tsx: VueListe`]),
        });
        const trouves = cas.map((_, i) => fautifs.filter((f) => f.fichier === `ui/cas${i}.tsx`).map((f) => f.identifiant));
        expect(Object.fromEntries(cas.map((c, i) => [c.nom, trouves[i]]))).toEqual(Object.fromEntries(cas.map((c) => [c.nom, c.attendus])));
        expect(fautifs.find((f) => f.identifiant === 'LigneListe')).toMatchObject({
          fichier: 'ui/cas0.tsx',
          ligne: 1,
          texte: "LigneListe refusé par l'appareil maître.",
        });
      },
      DELAI,
    );
  });
});
