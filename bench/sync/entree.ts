// Browser side of the backup benchmark: 20 000 records, then export and restore with every phase
// timed, and the key derivation alone in the same run.
import { MODULES } from '../../ui/catalogue';
import { ecrireDirect, nouvelUuid, ouvrirBase, type Base, type Enregistrement } from '../../ui/store';
import { deriverCle } from '../../ui/sync/chiffrement';
import { encoderBase64 } from '../../ui/documents/enregistrer';
import { texteUtf8 } from '../../ui/sync/octetsJson';
import {
  chiffrerSauvegarde,
  construireContenuSauvegarde,
  dechiffrerSauvegarde,
  restaurerSauvegarde,
  serialiserSauvegarde,
} from '../../ui/sync/sauvegarde';

const NB_FICHES = 20_000;
const PHRASE = 'banc-de-sauvegarde';
const REPETITIONS = 3;

function mediane(valeurs: number[]): number {
  const v = [...valeurs].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}

function base_neuve(nom: string): Promise<Base> {
  return new Promise((ok, ko) => {
    const r = indexedDB.deleteDatabase(nom);
    r.onsuccess = () => ouvrirBase({ nom }).then(ok, ko);
    r.onerror = () => ko(r.error);
  });
}

/** Records of the five modules, their examples repeated with their own numbers. */
function fiches(module: (typeof MODULES)[number], nombre: number): Enregistrement[] {
  const maintenant = new Date().toISOString();
  return Array.from({ length: nombre }, (_, i) => ({
    ...module.exemples[i % module.exemples.length],
    id: nouvelUuid(),
    op_uuid: nouvelUuid(),
    version_enregistrement: 1 + (i % 4),
    cree_le: maintenant,
    modifie_le: maintenant,
    est_exemple: false,
    est_formation: false,
    observations: `Fiche ${i} — grille de fenêtre 120×100 cm, peinture antirouille, pose à Bacongo`,
  }));
}

async function chrono<T>(travail: () => Promise<T> | T): Promise<[number, T]> {
  const debut = performance.now();
  const r = await travail();
  return [performance.now() - debut, r];
}

async function mesurer() {
  const base = await base_neuve('banc_sauvegarde');
  for (const module of MODULES) await ecrireDirect(base, module.table, fiches(module, NB_FICHES / MODULES.length));
  const structure = { nomOrganisme: 'Atelier du banc' };

  const kdf: number[] = [];
  const exports: { total: number; lecture: number; chiffrement: number; ecriture: number; octets: number }[] = [];
  const restaurations: { total: number; analyse: number; dechiffrement: number; ecriture: number }[] = [];
  for (let i = 0; i < REPETITIONS; i++) {
    kdf.push((await chrono(() => deriverCle(PHRASE, new Uint8Array(16).fill(i), 600_000)))[0]);

    const [lecture, contenu] = await chrono(() => construireContenuSauvegarde(base, structure));
    const [chiffrement, fichier] = await chrono(() => chiffrerSauvegarde(contenu, PHRASE));
    const [ecriture, octets] = await chrono(() => {
      const o = serialiserSauvegarde(fichier);
      return { o, b64: encoderBase64(o) };
    });
    exports.push({ total: lecture + chiffrement + ecriture, lecture, chiffrement, ecriture, octets: octets.o.length });

    // what the file chooser hands over: the file's text
    const texte = texteUtf8(octets.o);
    const [analyse, objet] = await chrono(() => JSON.parse(texte));
    const [dechiffrement, clair] = await chrono(() => dechiffrerSauvegarde(objet, PHRASE));
    const [ecritureBase, r] = await chrono(() => restaurerSauvegarde(base, clair, 'banc'));
    if (r.lignesRestaurees !== NB_FICHES) throw new Error('restauration incomplète');
    restaurations.push({ total: analyse + dechiffrement + ecritureBase, analyse, dechiffrement, ecriture: ecritureBase });
  }
  base.close();
  const med = <T extends Record<string, number>>(liste: T[]): T =>
    Object.fromEntries(Object.keys(liste[0]).map((k) => [k, mediane(liste.map((x) => x[k]))])) as T;
  return { kdf: mediane(kdf), export: med(exports), restauration: med(restaurations), fiches: NB_FICHES };
}

Object.assign(globalThis, { __mesurer: mesurer, __pret: true });
