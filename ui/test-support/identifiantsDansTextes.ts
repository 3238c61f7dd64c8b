// Finds code names that leaked into user-visible texts: a renaming that also rewrote a sentence
// ("LigneListe refusé par l'appareil maître.") is invisible to the type checker, and only the
// person holding the phone would see it. The sources are read with the TypeScript compiler
// (the native compiler's API), so a string literal, a template's text and JSX text are told
// apart from the code around them without guessing from the raw text.
import { relative } from 'node:path';
import { API } from 'typescript/unstable/sync';
import { SyntaxKind, type Node, type SourceFile } from 'typescript/unstable/ast';

export interface TexteFautif {
  fichier: string;
  ligne: number;
  texte: string;
  identifiant: string;
}

/** A name of two or more words stuck together (`LigneListe`, `PropsVueListe`, `EtatQR`): no
 * French sentence writes one. A one-word type or component (`Enregistrement`, `Suppression`,
 * `Orientation`, `Pays`, `Saisie`…) is also the ordinary word that opens many of our messages, so
 * it is not looked for; a renaming that leaks into a text leaks a compound name, as `LigneListe` did. */
const NOM_COMPOSE = /^[A-Z][\p{Ll}\d]+(?:[A-Z][\p{Ll}\d]*)+$/u;

/** A phrase a person reads has a space and two words of letters or more; a key, a module path
 * or a lone identifier has no space. */
function estPhrase(texte: string): boolean {
  return /\s/u.test(texte) && (texte.match(/\p{L}{2,}/gu)?.length ?? 0) >= 2;
}

const MOT = /[\p{L}\p{N}_]+/gu;

const TEXTES = new Set<SyntaxKind>([
  SyntaxKind.StringLiteral,
  SyntaxKind.NoSubstitutionTemplateLiteral,
  SyntaxKind.TemplateHead,
  SyntaxKind.TemplateMiddle,
  SyntaxKind.TemplateTail,
  SyntaxKind.JsxText,
]);

const DECLARATIONS_NOMMEES = new Set<SyntaxKind>([
  SyntaxKind.InterfaceDeclaration,
  SyntaxKind.TypeAliasDeclaration,
  SyntaxKind.ClassDeclaration,
  SyntaxKind.FunctionDeclaration,
  SyntaxKind.EnumDeclaration,
]);

interface NoeudNomme extends Node {
  readonly name?: { readonly kind: SyntaxKind; readonly text: string };
}
interface NoeudVariables extends Node {
  readonly declarationList: { readonly declarations: readonly NoeudNomme[] };
}
interface NoeudTexte extends Node {
  readonly text: string;
}

/** The compound PascalCase names declared at the top level of a file (types, components, classes). */
function nomsDeclares(fichier: SourceFile): string[] {
  const noms: string[] = [];
  const garder = (nom: NoeudNomme['name']) => {
    if (nom?.kind === SyntaxKind.Identifier && NOM_COMPOSE.test(nom.text)) noms.push(nom.text);
  };
  for (const instruction of fichier.statements) {
    if (DECLARATIONS_NOMMEES.has(instruction.kind)) garder((instruction as NoeudNomme).name);
    else if (instruction.kind === SyntaxKind.VariableStatement) {
      for (const declaration of (instruction as unknown as NoeudVariables).declarationList.declarations) {
        garder(declaration.name);
      }
    }
  }
  return noms;
}

function textesDe(fichier: SourceFile): { texte: string; position: number }[] {
  const textes: { texte: string; position: number }[] = [];
  const visiter = (noeud: Node): undefined => {
    if (TEXTES.has(noeud.kind)) textes.push({ texte: (noeud as NoeudTexte).text, position: noeud.getStart(fichier) });
    noeud.forEachChild(visiter);
    return undefined;
  };
  visiter(fichier);
  return textes;
}

export interface OptionsRecherche {
  /** Folder holding the tsconfig.json whose files are read. */
  racine: string;
  /** Which of the project's files are scanned (paths relative to `racine`, with `/`). */
  retenir: (chemin: string) => boolean;
  /** Pairs "file path: name" that may appear in a text (see the allow-list's reasons). */
  permis?: ReadonlySet<string>;
}

export interface ResultatRecherche {
  /** Every compound name declared in the kept files (what was looked for). */
  identifiants: ReadonlySet<string>;
  fautifs: TexteFautif[];
}

/** The texts of the kept files that hold a compound PascalCase name declared in those files. */
export function chercherIdentifiantsDansTextes({ racine, retenir, permis = new Set() }: OptionsRecherche): ResultatRecherche {
  const api = new API({ cwd: racine });
  try {
    const projet = api.updateSnapshot({ openProject: 'tsconfig.json' }).getProjects()[0];
    if (!projet) throw new Error(`Aucun projet TypeScript dans ${racine}`);
    const fichiers = projet.program
      .getSourceFileNames()
      .map((nom) => ({ nom, chemin: relative(racine, nom).split('\\').join('/') }))
      .filter(({ chemin }) => !chemin.startsWith('..') && retenir(chemin))
      .map(({ nom, chemin }) => {
        const source = projet.program.getSourceFile(nom);
        if (!source) throw new Error(`Fichier illisible par le compilateur : ${chemin}`);
        return { chemin, source };
      });
    const identifiants = new Set(fichiers.flatMap(({ source }) => nomsDeclares(source)));
    const fautifs: TexteFautif[] = [];
    for (const { chemin, source } of fichiers) {
      for (const { texte, position } of textesDe(source)) {
        if (!estPhrase(texte)) continue;
        for (const mot of texte.match(MOT) ?? []) {
          if (identifiants.has(mot) && !permis.has(`${chemin}: ${mot}`)) {
            fautifs.push({ fichier: chemin, ligne: source.getLineAndCharacterOfPosition(position).line + 1, texte, identifiant: mot });
          }
        }
      }
    }
    return { identifiants, fautifs };
  } finally {
    api.close();
  }
}
