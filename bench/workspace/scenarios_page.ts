// The workspace benchmark's scenarios, run inside the application's page by either engine
// (Chromium through Playwright, the WebKitGTK window through WebDriver). Each function is sent to
// the page as text: it may use only its argument and the page's globals.

export const TABLE = 'commandes_ferronnerie';
export const MODULE1 = 'Commandes portails, grilles, charrettes et devis clients';

/** Writes orders `debut` to `fin` − 1 straight into the application's database (a fresh connection of its own). */
export async function semerCommandes(arg: { debut: number; fin: number }): Promise<void> {
  const nom = (await indexedDB.databases()).map((b) => b.name!).find((b) => b.startsWith('velkor_'))!;
  const base = await new Promise<IDBDatabase>((ok, ko) => {
    const r = indexedDB.open(nom);
    r.onsuccess = () => ok(r.result);
    r.onerror = () => ko(r.error);
  });
  const clients = [
    'M. Anselme Kibangou (Moungali)',
    'Mme Prisca Mabiala',
    'M. Fulbert (Marché Total)',
    'Société Bâtir Plus',
    'M. Ngoma Éloi',
    'Mme Loemba Célestine',
  ];
  const ouvrages = [
    'Portail coulissant / 2 battants',
    'Grille anti-vol fenêtre / porte',
    'Fenêtre ou Porte métallique',
    'Charrette / Pousse-pousse renforcé',
  ];
  const profils = ['Tube carré 40×40 + Tôle 15/10', 'Fer forgé plein / Barreaux Ø 14', 'Cornière 35 + Fer plat + Grillage'];
  const modes = ['Espèces', 'MTN Mobile Money', 'Airtel Money', 'Orange Money', 'Wave', 'Virement bancaire'];
  const statuts = ['Devis validé / Découpe fer', 'En soudure & meulage', 'Antirouille & Peinture', 'Posé, Livré & Soldé'];
  const deux = (n: number) => String(n).padStart(2, '0');
  const tx = base.transaction('commandes_ferronnerie', 'readwrite');
  const store = tx.objectStore('commandes_ferronnerie');
  for (let i = arg.debut; i < arg.fin; i++) {
    const quantite = 1 + (i % 7);
    const prix = 25000 + ((i * 7919) % 400) * 1000;
    const verse = Math.min(quantite * prix, ((i * 104729) % 500) * 1000);
    const quand = new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString();
    store.put({
      id: `mesure-${i}`,
      op_uuid: `op-mesure-${i}`,
      version_enregistrement: 1,
      cree_le: quand,
      modifie_le: quand,
      est_exemple: false,
      est_formation: false,
      numero_commande: `FER-ZQV-${i}`,
      date_commande: `${deux(1 + (i % 28))}/${deux(1 + (i % 12))}/2026`,
      date_livraison: `${deux(1 + ((i * 13) % 28))}/${deux(1 + ((i * 5) % 12))}/${2025 + (i % 3)}`,
      nom_client: `${clients[i % clients.length]} n°${i}`,
      ouvrage_fer: ouvrages[i % ouvrages.length],
      profil_acier: profils[i % profils.length],
      quantite,
      prix_unitaire: prix,
      montant_total: quantite * prix,
      montant_verse: verse,
      reste_a_payer: quantite * prix - verse,
      mode_paiement: modes[i % modes.length],
      statut: statuts[i % statuts.length],
      observations: i % 3 === 0 ? 'Portail 2 battants 360×220 cm, serrure blindée et 2 couches antirouille.' : '',
    });
  }
  await new Promise<void>((ok, ko) => {
    tx.oncomplete = () => ok();
    tx.onerror = () => ko(tx.error);
  });
  base.close();
}

/** Durations (ms) of `fois` bare getAll of the orders store: the reference of the first screen. */
export async function lecturesBrutes(fois: number): Promise<number[]> {
  const nom = (await indexedDB.databases()).map((b) => b.name!).find((b) => b.startsWith('velkor_'))!;
  const base = await new Promise<IDBDatabase>((ok, ko) => {
    const r = indexedDB.open(nom);
    r.onsuccess = () => ok(r.result);
    r.onerror = () => ko(r.error);
  });
  const durees: number[] = [];
  for (let k = 0; k < fois; k++) {
    const debut = performance.now();
    await new Promise((ok, ko) => {
      const r = base.transaction('commandes_ferronnerie').objectStore('commandes_ferronnerie').getAll();
      r.onsuccess = () => ok(r.result);
      r.onerror = () => ko(r.error);
    });
    durees.push(performance.now() - debut);
  }
  base.close();
  return durees;
}

/**
 * From the click on the module's button until its list shows its first rows with the expected count
 * (after layout and the next frame), and until the loading card is gone.
 */
export function ouvrirModule(arg: { nom: string; nombre: number }): Promise<{ liste: number; complet: number }> {
  return new Promise((ok) => {
    const bouton = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === arg.nom)!;
    const listee = () =>
      document.querySelector('.velkor-espace-entete p')?.textContent === `${arg.nombre} éléments` &&
      document.querySelector('table tbody tr[data-ligne]') !== null;
    const chargee = () => listee() && document.querySelector('.velkor-chargement-liste') === null;
    let liste = -1;
    const debut = performance.now();
    const apresImage = (suite: (t: number) => void) => {
      void document.body.offsetHeight;
      requestAnimationFrame(() => setTimeout(() => suite(performance.now() - debut)));
    };
    const observateur = new MutationObserver(() => {
      if (liste < 0 && listee()) {
        liste = 0;
        apresImage((t) => (liste = t));
      }
      if (chargee()) {
        observateur.disconnect();
        apresImage((t) => {
          const attendre = () => (liste > 0 ? ok({ liste, complet: t }) : setTimeout(attendre, 5));
          attendre();
        });
      }
    });
    observateur.observe(document.body, { childList: true, subtree: true, characterData: true });
    bouton.click();
  });
}

/**
 * Each character of `texte` typed into the search field: time until the list is updated and laid
 * out, until the page's next task, and until the next frame. The interface redraws in a microtask
 * after the input event, so the list is up to date once the microtasks have run; WebKitGTK delivers
 * the next task only after its own rendering update, which the second figure therefore includes.
 */
export async function frapper(arg: {
  texte: string;
  nom: string;
}): Promise<{ rendu: number; tache: number; image: number; lignes: string }[]> {
  const champ = document.querySelector<HTMLInputElement>(`input[aria-label="Rechercher dans ${arg.nom}"]`)!;
  const etatListe = () =>
    (document.querySelector('.velkor-espace-entete p')?.textContent ?? '') +
    '|' +
    [...document.querySelectorAll('table tbody tr[data-ligne]')].map((l) => l.textContent).join('|');
  champ.focus();
  const tacheSuivante = () =>
    new Promise<void>((ok) => {
      const canal = new MessageChannel();
      canal.port1.onmessage = () => ok();
      canal.port2.postMessage(null);
    });
  const microtachesFaites = async () => {
    for (let k = 0; k < 10; k++) await Promise.resolve();
  };
  const resultats: { rendu: number; tache: number; image: number; lignes: string }[] = [];
  champ.value = '';
  champ.dispatchEvent(new InputEvent('input', { bubbles: true }));
  await new Promise((ok) => setTimeout(ok, 50));
  for (const c of arg.texte) {
    const debut = performance.now();
    champ.value += c;
    champ.dispatchEvent(new InputEvent('input', { bubbles: true, data: c, inputType: 'insertText' }));
    await microtachesFaites();
    void document.body.offsetHeight;
    const rendu = performance.now() - debut;
    const etat = etatListe();
    await tacheSuivante();
    void document.body.offsetHeight;
    const tache = performance.now() - debut;
    // the list measured as up to date must be the one the next task still shows
    if (etatListe() !== etat) throw new Error(`liste encore changée après les microtâches (« ${champ.value} »)`);
    await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok)));
    const image = performance.now() - debut;
    resultats.push({ rendu, tache, image, lignes: document.querySelector('.velkor-espace-entete p')?.textContent ?? '' });
    await new Promise((ok) => setTimeout(ok, 30));
  }
  return resultats;
}

/** Back to the home screen through the side bar, its counts shown. */
export async function revenirAccueil(total: number): Promise<void> {
  const accueil = [...document.querySelectorAll('button')].find(
    (b) => b.textContent?.trim() === 'Accueil' || b.getAttribute('aria-label') === 'Accueil',
  );
  accueil?.click();
  for (let i = 0; i < 6000; i++) {
    const valeurs = [...document.querySelectorAll('.velkor-indicateur-valeur')].map((v) => v.textContent);
    if (document.querySelector('h2, h1') && valeurs.includes(String(total))) return;
    await new Promise((ok) => setTimeout(ok, 10));
  }
  throw new Error(`l'accueil n'affiche pas ${total} enregistrements`);
}

/** Headings clicked in turn (each twice: ascending, then descending). */
export const ENTETES_TRI = ['Client / Propriétaire', 'Total commande', 'Date commande', 'N° devis / commande', 'Ouvrage métallique'];

/** Time from a click on each list heading until the sorted list is laid out, and until the next frame. */
export async function trier(entetes: string[]): Promise<{ rendu: number; image: number }[]> {
  // The store's fresh read applied first: the figure is the sort's, not the loading's.
  while (document.querySelector('.velkor-chargement-liste') !== null) await new Promise((ok) => setTimeout(ok, 10));
  await new Promise((ok) => setTimeout(ok, 1000));
  const tacheSuivante = () =>
    new Promise<void>((ok) => {
      const canal = new MessageChannel();
      canal.port1.onmessage = () => ok();
      canal.port2.postMessage(null);
    });
  const mesures: { rendu: number; image: number }[] = [];
  for (const entete of entetes) {
    for (let fois = 0; fois < 2; fois++) {
      const bouton = [...document.querySelectorAll<HTMLButtonElement>('button.velkor-entete-tri')].find((b) =>
        b.textContent?.startsWith(entete),
      );
      if (!bouton) throw new Error(`en-tête « ${entete} » introuvable`);
      const debut = performance.now();
      bouton.click();
      await tacheSuivante();
      void document.body.offsetHeight;
      const rendu = performance.now() - debut;
      await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok)));
      mesures.push({ rendu, image: performance.now() - debut });
      await new Promise((ok) => setTimeout(ok, 50));
    }
  }
  return mesures;
}
