// Figures of the module workspace with 5 000 records in module 1 (Chromium, 1280×800):
// time to open the module until its list is drawn, and time per search keystroke until the list
// is updated (after layout) and until the next frame.
import { it } from 'vitest';
import type { Page } from 'playwright-core';
import { base_application, page_proprietaire, servir_application, type ApplicationServie } from '../../e2e/support/application';
import { lancer_chromium } from '../../e2e/support/chromium';

const NOMBRE = 5000;
const OUVERTURES = 7;
const MODULE1 = 'Commandes portails, grilles, charrettes et devis clients';
const RECHERCHES = ['kibangou', 'mtn mobile', 'fer-zqv-4'];
const PAUSE_AVANT_FRAPPE_MS = 1000;

function mediane(valeurs: number[]): number {
  const v = [...valeurs].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}
function centile(valeurs: number[], p: number): number {
  const v = [...valeurs].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.ceil((p / 100) * v.length) - 1)];
}
const PETIT_NOMBRE = 500;
/** Headings clicked in turn (each twice: ascending, then descending). */
const ENTETES_TRI = ['Client / Propriétaire', 'Total commande', 'Date commande', 'N° devis / commande', 'Ouvrage métallique'];

/** Time from a click on a list heading until the sorted list is laid out, and until the next frame. */
async function mesurerTris(page: Page): Promise<{ rendu: number; image: number }[]> {
  // The store's fresh read applied first: the figure is the sort's, not the loading's.
  await page.waitForFunction(() => document.querySelector('.velkor-chargement-liste') === null);
  await page.waitForTimeout(PAUSE_AVANT_FRAPPE_MS);
  return page.evaluate(async (entetes) => {
    const tacheSuivante = () =>
      new Promise<void>((ok) => {
        const canal = new MessageChannel();
        canal.port1.onmessage = () => ok();
        canal.port2.postMessage(null);
      });
    const mesures: { rendu: number; image: number }[] = [];
    for (const entete of entetes) {
      for (let fois = 0; fois < 2; fois++) {
        const bouton = [...document.querySelectorAll<HTMLButtonElement>('button.velkor-entete-tri')].find((b) => b.textContent?.startsWith(entete))!;
        const premiere = document.querySelector('table tbody tr[data-ligne]')?.textContent;
        const debut = performance.now();
        bouton.click();
        await tacheSuivante();
        void document.body.offsetHeight;
        const rendu = performance.now() - debut;
        await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok)));
        mesures.push({ rendu, image: performance.now() - debut });
        if (document.querySelector('table tbody tr[data-ligne]')?.textContent === premiere && fois === 0) {
          // Not a failure of the figure, but worth seeing: the click changed nothing on top.
          console.warn(`tri « ${entete} » : première ligne inchangée`);
        }
        await new Promise((ok) => setTimeout(ok, 50));
      }
    }
    return mesures;
  }, ENTETES_TRI);
}

const ms = (n: number) => n.toFixed(1).padStart(7) + ' ms';

it('module workspace figures', async () => {
  const navigateur = await lancer_chromium();
  let serveur: ApplicationServie | null = null;
  try {
    serveur = await servir_application();
    const page = await page_proprietaire(navigateur, serveur.url);

    // Orders written straight into the application's database (the store the app opened):
    // 500 first, to time sorting at that size, then up to 5 000.
    const base = await base_application(page);
    const semer = (debutSemis: number, finSemis: number) => base.evaluate(async (base, [debutSemis, nombre]) => {
      const clients = ['M. Anselme Kibangou (Moungali)', 'Mme Prisca Mabiala', 'M. Fulbert (Marché Total)', 'Société Bâtir Plus', 'M. Ngoma Éloi', 'Mme Loemba Célestine'];
      const ouvrages = ['Portail coulissant / 2 battants', 'Grille anti-vol fenêtre / porte', 'Fenêtre ou Porte métallique', 'Charrette / Pousse-pousse renforcé'];
      const profils = ['Tube carré 40×40 + Tôle 15/10', 'Fer forgé plein / Barreaux Ø 14', 'Cornière 35 + Fer plat + Grillage'];
      const modes = ['Espèces', 'MTN Mobile Money', 'Airtel Money', 'Orange Money', 'Wave', 'Virement bancaire'];
      const statuts = ['Devis validé / Découpe fer', 'En soudure & meulage', 'Antirouille & Peinture', 'Posé, Livré & Soldé'];
      const deux = (n: number) => String(n).padStart(2, '0');
      const tx = base.transaction('commandes_ferronnerie', 'readwrite');
      const store = tx.objectStore('commandes_ferronnerie');
      for (let i = debutSemis; i < nombre; i++) {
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
    }, [debutSemis, finSemis] as const);

    await semer(0, PETIT_NOMBRE);
    await page.getByRole('button', { name: MODULE1, exact: true }).first().click();
    await page.waitForFunction((n) => document.querySelector('.velkor-espace-entete p')?.textContent === `${n} éléments`, PETIT_NOMBRE);
    const trisPetits = await mesurerTris(page);
    await page.getByRole('button', { name: 'Accueil', exact: true }).click();
    await page.getByRole('heading', { name: /^Tableau de bord/ }).waitFor();
    await semer(PETIT_NOMBRE, NOMBRE);

    // Reference: the bare IndexedDB read of the 5 000 records, which every first opening includes.
    const lecturesBrutes = await base.evaluate(async (base) => {
      const durees: number[] = [];
      for (let k = 0; k < 3; k++) {
        const debut = performance.now();
        await new Promise((ok) => {
          const r = base.transaction('commandes_ferronnerie').objectStore('commandes_ferronnerie').getAll();
          r.onsuccess = () => ok(r.result);
        });
        durees.push(performance.now() - debut);
      }
      base.close();
      return durees;
    });
    await base.dispose();

    // Opening: from the click on the module in the side bar until the list shows its rows, and
    // until the store's fresh read is in (the loading card gone). The first opening reads the
    // store before anything can be listed; later ones list the last read at once.
    const ouvertures: { liste: number; complet: number }[] = [];
    for (let n = 0; n < OUVERTURES; n++) {
      if (n > 0) {
        await page.getByRole('button', { name: 'Accueil', exact: true }).click();
        await page.getByRole('heading', { name: /^Tableau de bord/ }).waitFor();
      }
      // Arriving home recounts every module (a walk over every record); let it finish before the click.
      await page.waitForTimeout(2000);
      const duree = await page.evaluate(
        ({ nom, nombre }) =>
          new Promise<{ liste: number; complet: number }>((ok) => {
            const bouton = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === nom)!;
            const listee = () =>
              document.querySelector('.velkor-espace-entete p')?.textContent === `${nombre} éléments` &&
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
          }),
        { nom: MODULE1, nombre: NOMBRE },
      );
      ouvertures.push(duree);
    }

    // Keystrokes: each character goes through the search field's input event; timed until the
    // list is committed and laid out, and until the next frame.
    const apresRendu: number[] = [];
    const apresImage: number[] = [];
    // A user starts typing a moment after the list appears.
    await page.waitForTimeout(PAUSE_AVANT_FRAPPE_MS);
    for (const texte of RECHERCHES) {
      const mesures = await page.evaluate(
        async ({ texte, nom }) => {
          const champ = document.querySelector<HTMLInputElement>(`input[aria-label="Rechercher dans ${nom}"]`)!;
          champ.focus();
          const tacheSuivante = () =>
            new Promise<void>((ok) => {
              const canal = new MessageChannel();
              canal.port1.onmessage = () => ok();
              canal.port2.postMessage(null);
            });
          const resultats: { rendu: number; image: number; lignes: string }[] = [];
          champ.value = '';
          champ.dispatchEvent(new InputEvent('input', { bubbles: true }));
          await new Promise((ok) => setTimeout(ok, 50));
          for (const c of texte) {
            const debut = performance.now();
            champ.value += c;
            champ.dispatchEvent(new InputEvent('input', { bubbles: true, data: c, inputType: 'insertText' }));
            await tacheSuivante();
            void document.body.offsetHeight;
            const rendu = performance.now() - debut;
            await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok)));
            const image = performance.now() - debut;
            resultats.push({ rendu, image, lignes: document.querySelector('.velkor-espace-entete p')?.textContent ?? '' });
            await new Promise((ok) => setTimeout(ok, 30));
          }
          return resultats;
        },
        { texte, nom: MODULE1 },
      );
      console.log(`  « ${texte} » : ` + mesures.map((m) => `${m.rendu.toFixed(1)}`).join(' / ') + ` ms  → ${mesures.at(-1)?.lignes}`);
      for (const m of mesures) {
        apresRendu.push(m.rendu);
        apresImage.push(m.image);
      }
    }

    const trisGrands = await mesurerTris(page);

    console.log(`\nEspace de travail, ${NOMBRE} fiches dans le module 1 (Chromium, 1280×800)`);
    const [premiere, ...suivantes] = ouvertures;
    console.log(`  Lecture IndexedDB seule (getAll, 3 fois) : médiane ${ms(mediane(lecturesBrutes))}`);
    console.log(`  Première ouverture (lecture du magasin comprise) : liste dessinée ${ms(premiere.liste)}`);
    console.log(`  Réouvertures (${suivantes.length}) : liste dessinée médiane ${ms(mediane(suivantes.map((o) => o.liste)))}, max ${ms(Math.max(...suivantes.map((o) => o.liste)))}   [objectif ≤ 300 ms]`);
    console.log(`  Réouvertures : relecture du magasin appliquée, médiane ${ms(mediane(suivantes.map((o) => o.complet)))}, max ${ms(Math.max(...suivantes.map((o) => o.complet)))}`);
    console.log(`  Frappe dans la recherche (→ liste à jour, mise en page) sur ${apresRendu.length} frappes : médiane ${ms(mediane(apresRendu))}, 95e centile ${ms(centile(apresRendu, 95))}, max ${ms(Math.max(...apresRendu))}   [objectif ≤ 50 ms]`);
    for (const [n, tris, objectif] of [[PETIT_NOMBRE, trisPetits, 100], [NOMBRE, trisGrands, 300]] as const) {
      const rendus = tris.map((t) => t.rendu);
      console.log(`  Tri par un en-tête, ${n} fiches (→ liste triée, mise en page) sur ${tris.length} clics : médiane ${ms(mediane(rendus))}, max ${ms(Math.max(...rendus))}, image suivante médiane ${ms(mediane(tris.map((t) => t.image)))}   [objectif ≤ ${objectif} ms]`);
    }
    console.log(`  Frappe dans la recherche (→ image suivante) : médiane ${ms(mediane(apresImage))}, 95e centile ${ms(centile(apresImage, 95))}`);
  } finally {
    await navigateur.fermer();
    await serveur?.fermer();
  }
});
