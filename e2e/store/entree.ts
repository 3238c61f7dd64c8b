// Browser entry of the store suite: exposes the shared scenarios to the Chromium run.
import { ouvrirBase } from '../../ui/store/schema';
import { SCENARIOS } from '../../ui/store/scenarios';

let compteur = 0;

async function executer(nom: string): Promise<string | null> {
  const scenario = SCENARIOS.find((s) => s.nom === nom);
  if (!scenario) return `scénario inconnu : ${nom}`;
  const bases: string[] = [];
  try {
    await scenario.executer({
      ouvrir: () => {
        const base = `essai_magasin_${++compteur}`;
        bases.push(base);
        return ouvrirBase({ nom: base });
      },
    });
    return null;
  } catch (erreur) {
    return erreur instanceof Error ? `${erreur.name}: ${erreur.message}` : String(erreur);
  }
}

Object.assign(globalThis, { __executer_scenario: executer, __pret: true });
