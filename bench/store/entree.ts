// Browser side of the store benchmark: fills a database and times the operations that matter.
import { STORE_JOURNAL, dansTransaction, type Base } from '../../ui/store/base';
import { compterHorsFormation } from '../../ui/store/comptage';
import { CopieEnregistrements } from '../../ui/store/copieEnregistrements';
import { empreinteSha256Immediate } from '../../ui/store/empreinte';
import { ecrireDirect, enregistrer, lireEnregistrements, type Enregistrement } from '../../ui/store/enregistrements';
import { nouvelUuid } from '../../ui/store/identifiants';
import { HASH_ORIGINE, contenuChaine, lireJournal, verifierChaine, verifierJournal, type EntreeJournal } from '../../ui/store/journal';
import { ouvrirBase } from '../../ui/store/schema';
import { MODULES } from '../../ui/catalogue';

const TABLE = 'commandes_ferronnerie';
const NB_FICHES = 20_000;
const NB_ENTREES = 100_000;
const REPETITIONS = 5;
const SAUVEGARDES = 40;

function mediane(valeurs: number[]): number {
  const v = [...valeurs].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}

function centile(valeurs: number[], p: number): number {
  const v = [...valeurs].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.ceil((p / 100) * v.length) - 1)];
}

async function chronometre<T>(travail: () => Promise<T>): Promise<[number, T]> {
  const debut = performance.now();
  const r = await travail();
  return [performance.now() - debut, r];
}

function base_neuve(nom: string): Promise<Base> {
  return new Promise((ok, ko) => {
    const r = indexedDB.deleteDatabase(nom);
    r.onsuccess = () => ouvrirBase({ nom }).then(ok, ko);
    r.onerror = () => ko(r.error);
  });
}

function fiches(): Enregistrement[] {
  const exemples = MODULES[0].exemples;
  const maintenant = new Date().toISOString();
  return Array.from({ length: NB_FICHES }, (_, i) => ({
    ...exemples[i % exemples.length],
    id: nouvelUuid(),
    op_uuid: nouvelUuid(),
    version_enregistrement: 1,
    cree_le: maintenant,
    modifie_le: maintenant,
    est_exemple: false,
    est_formation: i % 50 === 0,
    numero_commande: `COM-2026-${String(i).padStart(5, '0')}`,
    date_livraison: `${String((i % 28) + 1).padStart(2, '0')}/${String((i % 12) + 1).padStart(2, '0')}/20${20 + (i % 7)}`,
    nom_client: `Client ${(i * 7919) % NB_FICHES} Élodie`,
    quantite: (i % 9) + 1,
    montant_total: ((i % 9) + 1) * 45000,
  }));
}

/** "JJ/MM/AAAA" as a sortable number (AAAAMMJJ). */
function cle_date(texte: unknown): number {
  const m = /^(\d\d)\/(\d\d)\/(\d{4})$/.exec(String(texte ?? ''));
  return m ? Number(m[3] + m[2] + m[1]) : 0;
}

function chaine(nombre: number): EntreeJournal[] {
  const debut = Date.parse('2025-01-01T00:00:00.000Z');
  const entrees: EntreeJournal[] = [];
  let precedent = HASH_ORIGINE;
  for (let i = 0; i < nombre; i++) {
    const partielle = {
      hash_precedent: precedent,
      horodatage: new Date(debut + i).toISOString(),
      utilisateur: 'proprietaire',
      action: i % 3 ? 'MODIFICATION' : 'CREATION',
      cible: `${TABLE}:${nouvelUuid()}`,
      details: `version=${(i % 5) + 1}`,
    };
    precedent = empreinteSha256Immediate(contenuChaine(partielle));
    entrees.push({ id: nouvelUuid(), ...partielle, hash_courant: precedent });
  }
  return entrees;
}

async function mesurer() {
  const base = await base_neuve('banc_magasin');
  // 20 000 records in every module store (the home counts cover all five)
  for (const m of MODULES) await ecrireDirect(base, m.table, fiches());

  const collateur = new Intl.Collator('fr', { sensitivity: 'base', numeric: true });
  const lectures: number[] = [];
  const lecturesSeules: number[] = [];
  for (let i = 0; i < REPETITIONS; i++) {
    const debut = performance.now();
    const toutes = await lireEnregistrements(base, TABLE);
    lecturesSeules.push(performance.now() - debut);
    // keys computed once per record, as a list screen would
    const liste = toutes
      .filter((r) => !r.est_formation)
      .map((r) => ({ r, date: cle_date(r.date_livraison), nom: String(r.nom_client) }))
      .sort((a, b) => a.date - b.date || collateur.compare(a.nom, b.nom))
      .map((x) => x.r);
    lectures.push(performance.now() - debut);
    if (liste.length !== NB_FICHES - NB_FICHES / 50) throw new Error('lecture incomplète');
  }

  // The home dashboard's counts: every record walked by cursor (what a recount costs), against the
  // in-memory copy, read once and then kept by the notices of the saves.
  const attendu = (NB_FICHES - NB_FICHES / 50) * MODULES.length;
  const total = (parTable: Record<string, number>) => Object.values(parTable).reduce((a, b) => a + b, 0);
  const comptesParCurseur: number[] = [];
  // (a comparison only: two walks are enough)
  for (let i = 0; i < 2; i++) {
    const [ms, n] = await chronometre(async () => total(await compterHorsFormation(base)));
    if (n !== attendu) throw new Error('comptage faux');
    comptesParCurseur.push(ms);
  }
  const copie = new CopieEnregistrements(async () => base);
  const [msChargementCopie, initial] = await chronometre(async () => total(await copie.nombresHorsFormation()));
  if (initial !== attendu) throw new Error('comptage de la copie faux');
  const comptesApresSauvegarde: number[] = [];
  const sauvegardesEtComptes: number[] = [];
  for (let i = 0; i < SAUVEGARDES; i++) {
    const debut = performance.now();
    await enregistrer(base, MODULES[i % MODULES.length].table, { id: `compte-${i}`, nom_client: `Compte ${i}` }, 'proprietaire');
    const sauvee = performance.now();
    const n = total(await copie.nombresHorsFormation());
    const fin = performance.now();
    if (n !== attendu + i + 1) throw new Error('comptage incrémental faux');
    comptesApresSauvegarde.push(fin - sauvee);
    sauvegardesEtComptes.push(fin - debut);
  }

  const sauvegardes: number[] = [];
  for (let i = 0; i < SAUVEGARDES; i++) {
    const [ms] = await chronometre(() =>
      enregistrer(base, TABLE, { id: `banc-${i % 4}`, nom_client: `Sauvegarde ${i}`, quantite: i }, 'proprietaire'),
    );
    sauvegardes.push(ms);
  }

  const journal = await base_neuve('banc_journal');
  const entrees = chaine(NB_ENTREES);
  for (let i = 0; i < entrees.length; i += 10_000) {
    await dansTransaction(journal, [STORE_JOURNAL], async (tx) => {
      await Promise.all(entrees.slice(i, i + 10_000).map((e) => tx.objectStore(STORE_JOURNAL).put(e)));
    });
  }
  const [msLecture, lues] = await chronometre(() => lireJournal(journal));
  const [msHachage, resultatChaine] = await chronometre(() => verifierChaine(lues));
  const [msVerification, resultat] = await chronometre(() => verifierJournal(journal));
  if (!resultat.intact || resultat.total !== NB_ENTREES || !resultatChaine.intact) throw new Error('chaîne du banc rompue');

  base.close();
  journal.close();
  return {
    lectureTri: { lectureSeule: mediane(lecturesSeules), mediane: mediane(lectures), premiere: lectures[0], max: Math.max(...lectures) },
    comptage: {
      parCurseur: mediane(comptesParCurseur),
      chargementCopie: msChargementCopie,
      apresSauvegarde: centile(comptesApresSauvegarde, 95),
      sauvegardeComprise: mediane(sauvegardesEtComptes),
    },
    sauvegarde: { mediane: mediane(sauvegardes), max: Math.max(...sauvegardes) },
    verification: { ms: msVerification, lectureMs: msLecture, hachageMs: msHachage, entrees: resultat.total },
  };
}

Object.assign(globalThis, { __mesurer: mesurer, __pret: true });
