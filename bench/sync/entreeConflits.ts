// Browser side of the sync package benchmark: two installations in one page (two databases) that
// exchanged 20 000 records; 1 000 of them are then changed on both sides in the same field, and
// the import of the other side's package is timed until the conflict dialog is on screen.
import { h, render } from 'preact';
import { MODULES } from '../../ui/catalogue';
import { ecrireDirect, enregistrer } from '../../ui/store';
import { ajouterConflits, viderConflits } from '../../ui/sync/conflits';
import { DialogueConflit } from '../../ui/sync/DialogueConflit';
import { construirePaquet, importerPaquet, lirePaquet, retenirEchange, serialiserPaquet } from '../../ui/sync/paquetSync';
import { mediane } from '../support/statistiques';
import { baseNeuve, chrono, fiches } from './entreeCommune';

const NB_FICHES = 20_000;
const NB_CONFLITS = 1_000;
const REPETITIONS = 3;

/** Resolves once the dialog is in the page and a frame has been painted with it. */
function dialogueAffiche(): Promise<void> {
  return new Promise((ok) => {
    const verifier = () => {
      if (document.querySelector('[role="dialog"]')) requestAnimationFrame(() => ok());
      else requestAnimationFrame(verifier);
    };
    verifier();
  });
}

async function mesurer() {
  const ici = await baseNeuve('banc_sync_ici');
  const laBas = await baseNeuve('banc_sync_la_bas');
  for (const module of MODULES) await ecrireDirect(laBas, module.table, fiches(module, NB_FICHES / MODULES.length));

  // A first exchange: the common bases.
  const [tExport0, paquet0] = await chrono(async () => {
    const p = await construirePaquet(laBas, 'zqv-1a2b3c4d');
    await retenirEchange(laBas, p);
    return p;
  });
  const [premierImport] = await chrono(() => importerPaquet(ici, serialiserPaquet(paquet0), 'banc', 'zqv-9f8e7d6c'));
  void tExport0;

  // The same field of 1 000 orders changed on both sides, through the record store's save.
  const table = MODULES[0].table;
  const ids = paquet0.tables[table].slice(0, NB_CONFLITS).map((e) => String(e.id));
  for (const id of ids) {
    await enregistrer(laBas, table, { id, nom_client: `Client là-bas ${id.slice(0, 4)}` }, 'banc');
    await enregistrer(ici, table, { id, nom_client: `Client ici ${id.slice(0, 4)}` }, 'banc');
  }
  const [tExport, texte] = await chrono(async () => {
    const p = await construirePaquet(laBas, 'zqv-1a2b3c4d');
    await retenirEchange(laBas, p);
    return serialiserPaquet(p);
  });

  const racine = document.createElement('div');
  document.body.appendChild(racine);
  render(h(DialogueConflit, { resoudre: async () => '', onMessage: () => undefined, onResolu: () => undefined }), racine);

  // Reference on the same machine and moment: reading the 20 000 records alone, as any import must.
  const lectures: number[] = [];
  for (let i = 0; i < REPETITIONS; i++) {
    lectures.push((await chrono(() => Promise.all(MODULES.map((m) => ici.getAll(m.table)))))[0]);
  }

  const jusquAuDialogue: number[] = [];
  let detail = { analyse: 0, import: 0, affichage: 0 };
  let conflits = 0;
  for (let i = 0; i < REPETITIONS; i++) {
    viderConflits();
    await new Promise((ok) => setTimeout(ok, 50));
    const debut = performance.now();
    // What the import does with the file's text: read it whole first (as the first step of importerPaquet).
    const [analyse] = await chrono(() => lirePaquet(texte));
    const [tImport, r] = await chrono(() => importerPaquet(ici, texte, 'banc', 'zqv-9f8e7d6c'));
    const [affichage] = await chrono(async () => {
      ajouterConflits(r.conflits);
      await dialogueAffiche();
    });
    // The separate reading above is timed apart: the import reads the text again itself.
    jusquAuDialogue.push(performance.now() - debut - analyse);
    detail = { analyse, import: tImport, affichage };
    conflits = r.conflits.length;
  }
  if (conflits !== NB_CONFLITS) throw new Error(`${conflits} conflits au lieu de ${NB_CONFLITS}`);
  viderConflits();
  ici.close();
  laBas.close();
  return {
    fiches: NB_FICHES,
    conflits,
    preparation: { premierImport, export: tExport },
    lectureSeule: mediane(lectures),
    jusquAuDialogue,
    detail,
    octets: new TextEncoder().encode(texte).length,
  };
}

Object.assign(globalThis, { __mesurer: mesurer, __pret: true });
