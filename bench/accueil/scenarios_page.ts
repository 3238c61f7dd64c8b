// The home screen benchmark's scenarios, run inside the application's page by either engine
// (Chromium through Playwright, the WebKitGTK window through WebDriver). Each function is sent to
// the page as text: it may use only its argument and the page's globals.

/** What the seeder needs of one module: its store, its fields (formulas included) and its examples. */
export interface ModeleModule {
  table: string;
  champs: { cle: string; type: string; options?: readonly string[]; calcule?: unknown }[];
  exemples: readonly Record<string, unknown>[];
}

/**
 * Writes records `debut` to `fin` − 1 into each module store, straight into the application's database (a
 * connection of its own), shaped from the catalogue: dates spread over the fourteen months around
 * `maintenantMs` (one ahead), amounts, integers around the alert thresholds, every status option.
 */
export async function semerModules(arg: { modules: ModeleModule[]; debut: number; fin: number; maintenantMs: number }): Promise<void> {
  const nom = (await indexedDB.databases()).map((b) => b.name!).find((b) => b.startsWith('velkor_'))!;
  const base = await new Promise<IDBDatabase>((ok, ko) => {
    const r = indexedDB.open(nom);
    r.onsuccess = () => ok(r.result);
    r.onerror = () => ko(r.error);
  });
  type F = Record<string, unknown>;
  const valeur = (v: unknown) => {
    const n = typeof v === 'number' ? v : Number(typeof v === 'string' ? v.trim() : v);
    return v === null || v === undefined || !Number.isFinite(n) ? 0 : n;
  };
  const evaluer = (f: F, r: F): number => {
    if ('champ' in f) return valeur(r[f.champ as string]);
    if ('nombre' in f) return f.nombre as number;
    if ('produit' in f) return (f.produit as F[]).reduce((a, g) => a * evaluer(g, r), 1);
    if ('somme' in f) return (f.somme as F[]).reduce((a, g) => a + evaluer(g, r), 0);
    if ('difference' in f) return evaluer((f.difference as F[])[0], r) - evaluer((f.difference as F[])[1], r);
    return Math.max(0, evaluer(f.auMoinsZero as F, r));
  };
  const deux = (n: number) => String(n).padStart(2, '0');
  const maintenant = new Date(arg.maintenantMs);
  for (const m of arg.modules) {
    const tx = base.transaction(m.table, 'readwrite');
    const store = tx.objectStore(m.table);
    for (let i = arg.debut; i < arg.fin; i++) {
      const quand = new Date(arg.maintenantMs - i * 60_000).toISOString();
      const r: F = {
        ...m.exemples[i % m.exemples.length],
        id: `mesure-${m.table}-${i}`,
        op_uuid: `op-mesure-${m.table}-${i}`,
        version_enregistrement: 1,
        cree_le: quand,
        modifie_le: quand,
        est_exemple: false,
        est_formation: i % 50 === 0,
      };
      m.champs.forEach((c, k) => {
        if (c.type === 'date') {
          const d = new Date(maintenant.getFullYear(), maintenant.getMonth() + 1 - ((i + k) % 14), 1 + ((i * 7) % 28));
          r[c.cle] = `${deux(d.getDate())}/${deux(d.getMonth() + 1)}/${d.getFullYear()}`;
        } else if (c.type === 'montant') r[c.cle] = (((i + 1) * (7919 + k * 104729)) % 400) * 1000;
        else if (c.type === 'entier') r[c.cle] = ((i + 1) * (13 + k * 7)) % 30;
        else if ((c.type === 'statut' || c.type === 'select') && c.options?.length) r[c.cle] = c.options[i % c.options.length];
        else if (c.type === 'texte') r[c.cle] = `${String(r[c.cle] ?? c.cle)} n°${i}`;
      });
      for (const c of m.champs) if (c.type === 'calcule' && c.calcule) r[c.cle] = evaluer(c.calcule as F, r);
      store.put(r);
    }
    await new Promise<void>((ok, ko) => {
      tx.oncomplete = () => ok();
      tx.onerror = () => ko(tx.error);
    });
  }
  base.close();
}

/** One moment or stretch of the panels' work on the page's timeline, in ms from the counts shown. */
export interface Repere {
  nom: string;
  debut: number;
  duree: number;
}

/** The times (ms) from the counts shown to the panels drawn (laid out), and to the next frame. */
export interface MesurePanneaux {
  panneaux: number;
  image: number;
  /** Whether the panels were drawn before the frame that first shows the counts was painted. */
  memeImage: boolean;
  /** When the counts were shown, in ms from the start of the page's load. */
  comptes: number;
  /** The panels' marks and measures (and the fetch of their code) seen during the watch, start-up included. */
  reperes: Repere[];
  /** Set when the counts were already shown as the watch began: nothing measured. */
  tropTard?: boolean;
}

/** What starts a measured update once the watch is set. */
export type Declencheur =
  /** One cash record of today written through a connection of its own, then announced on the channel the pages of a profile tell each other their writes through. */
  | { genre: 'ecriture'; canal: string; numero: number }
  /** The module opened from the side bar, then the home screen again. */
  | { genre: 'aller_retour'; module: string };

/**
 * Watches the home screen from now on: the moment the "Total enregistrements" card shows `total`
 * (after it has first gone, with `apresDepart`), then the moment the three panels are in place
 * with their figures (`soldeDifferent`: the cash book's balance no longer reads as it did when the
 * watch began). `declencheur` starts what is measured once the watch is set.
 */
export function surveillerAccueil(arg: {
  total: number;
  soldeDifferent?: boolean;
  apresDepart?: boolean;
  declencheur?: Declencheur;
  delaiMs?: number;
}): Promise<MesurePanneaux> {
  const soldeInitial = document.querySelector('.velkor-tb-solde-valeur')?.textContent ?? null;
  const comptes = () =>
    [...document.querySelectorAll('.velkor-indicateurs .velkor-carte')].some(
      (c) => c.textContent === 'Total enregistrements' + String(arg.total),
    );
  const panneaux = () => {
    if (document.querySelectorAll('.velkor-tb-panneau').length !== 3) return false;
    if (!document.querySelector('.velkor-tb-graphique svg .velkor-tb-zone')) return false;
    const solde = document.querySelector('.velkor-tb-solde-valeur')?.textContent ?? null;
    return !arg.soldeDifferent || solde !== soldeInitial;
  };
  if (!arg.declencheur && comptes())
    return Promise.resolve({ panneaux: 0, image: 0, memeImage: false, comptes: 0, reperes: [], tropTard: true });
  // At start-up every entry of the new page counts; otherwise those of this watch only.
  const depart = arg.declencheur ? performance.now() : 0;
  const reperes = (origine: number): Repere[] =>
    performance
      .getEntries()
      .filter(
        (e) =>
          e.startTime >= depart &&
          (e.name.startsWith('velkor-tb-') || (e.entryType === 'resource' && e.name.includes('/PanneauxTableauBord'))),
      )
      .map((e) => ({
        nom: e.entryType === 'resource' ? 'code-transfert' : e.name.slice('velkor-tb-'.length),
        debut: e.startTime - origine,
        duree: e.duration,
      }));

  const bouton = (t: string) =>
    [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === t || b.getAttribute('aria-label') === t);
  const declencher = async (d: Declencheur) => {
    if (d.genre === 'aller_retour') {
      bouton(d.module)!.click();
      while (!document.querySelector('table tbody tr[data-ligne]')) await new Promise((r) => setTimeout(r, 10));
      bouton('Accueil')!.click();
      return;
    }
    const nom = (await indexedDB.databases()).map((b) => b.name!).find((b) => b.startsWith('velkor_'))!;
    const base = await new Promise<IDBDatabase>((ok, ko) => {
      const r = indexedDB.open(nom);
      r.onsuccess = () => ok(r.result);
      r.onerror = () => ko(r.error);
    });
    const d0 = new Date();
    const deux = (n: number) => String(n).padStart(2, '0');
    const tx = base.transaction('caisse_ferronnerie', 'readwrite');
    tx.objectStore('caisse_ferronnerie').put({
      id: `mesure-ecriture-${d.numero}`,
      op_uuid: `op-mesure-ecriture-${d.numero}`,
      version_enregistrement: 1,
      cree_le: d0.toISOString(),
      modifie_le: d0.toISOString(),
      est_exemple: false,
      est_formation: false,
      numero_piece: `CAI-MESURE-${d.numero}`,
      date_operation: `${deux(d0.getDate())}/${deux(d0.getMonth() + 1)}/${d0.getFullYear()}`,
      type_operation: 'Réparation soudure / Serrurerie rapide',
      libelle_operation: 'Mesure',
      mode_paiement: 'Espèces',
      montant_entree: 1_000_000 + d.numero * 1000,
      montant_sortie: 0,
      statut: 'Validé',
    });
    await new Promise<void>((ok, ko) => {
      tx.oncomplete = () => ok();
      tx.onerror = () => ko(tx.error);
    });
    base.close();
    const canal = new BroadcastChannel(d.canal + nom);
    canal.postMessage({ tables: ['caisse_ferronnerie'] });
    canal.close();
  };

  return new Promise((ok, ko) => {
    let parti = !arg.apresDepart;
    let debut = -1;
    let fini = false;
    let peinteAvecComptes = false;
    const minuterie = setTimeout(() => {
      observateur.disconnect();
      ko(new Error(`accueil : ${debut < 0 ? `les comptes n'affichent pas ${arg.total}` : 'panneaux non dessinés'}`));
    }, arg.delaiMs ?? 300_000);
    const examiner = () => {
      if (fini) return;
      const vus = comptes();
      if (!vus) parti = true;
      if (debut < 0 && parti && vus) {
        debut = performance.now();
        // Animation frame callbacks run just before a frame is painted.
        requestAnimationFrame(() => (peinteAvecComptes = true));
      }
      if (debut >= 0 && panneaux()) {
        fini = true;
        observateur.disconnect();
        void document.body.offsetHeight;
        const dessin = performance.now() - debut;
        const memeImage = !peinteAvecComptes;
        requestAnimationFrame(() =>
          setTimeout(() => {
            clearTimeout(minuterie);
            ok({ panneaux: dessin, image: performance.now() - debut, memeImage, comptes: debut, reperes: reperes(debut) });
          }),
        );
      }
    };
    const observateur = new MutationObserver(examiner);
    observateur.observe(document.body, { childList: true, subtree: true, characterData: true });
    if (arg.declencheur) declencher(arg.declencheur).catch((e: unknown) => ko(e));
    examiner();
  });
}
