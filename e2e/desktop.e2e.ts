// The program users run, end to end: the real desktop window (GTK + WebKitGTK, interface served by
// the executable itself) driven through WebKitWebDriver under a virtual display, on a fresh device.
import { execFile } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { basename, dirname, join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { beforeAll, describe, expect, it } from 'vitest';
import { litteral_xpath, type Element, type SessionWebDriver } from './support/webdriver';
import { champEtiquete, fenetrePourLaSuite, textesRendus } from './support/webdriver_bureau';

const RACINE = resolve(import.meta.dirname, '..');
const EXECUTABLE = resolve(RACINE, process.env.VELKOR_EXE ?? 'build/velkor');
const EXECUTABLE_PRESENT = existsSync(EXECUTABLE);
if (!EXECUTABLE_PRESENT) {
  console.warn(`Fenêtre de bureau non testée : ${EXECUTABLE} introuvable (construisez-le d'abord avec « make build »).`);
}

const ORIGINE = 'velkor://app';
const IDENTIFIANT = 'Atelier';
const CLIENT = 'M. Bureau (Moungali)';
/** A client text long enough to squeeze a landscape list's other columns. */
const CLIENT_LONG =
  'M. Bureau (Moungali) pour la Société des établissements métalliques réunis de Pointe-Noire et du Kouilou, portail double battant';
const NBSP = '\u00a0';
/** The interface reacts within this delay even on two loaded cores (PIN hashing included). */
const ATTENTE = { timeout: 30_000, interval: 200 };

let wd: SessionWebDriver;

const xpath = (x: string) => ({ xpath: x });
const bouton = (nom: string) => xpath(`//button[normalize-space()=${litteral_xpath(nom)} or @aria-label=${litteral_xpath(nom)}]`);

const champ = (libelle: string) => champEtiquete(wd, libelle);
const textes = (x: string) => textesRendus(wd, x);

const valeur = async (element: Element) => String(await wd.propriete(element, 'value'));

const INDICATEUR_TOTAL =
  "//div[@role='group'][div[normalize-space()='Total enregistrements']]/div[contains(@class,'velkor-indicateur-valeur')]";
const DECOMPTE_LISTE = "//header[contains(@class,'velkor-espace-entete')]//p";
const MESSAGE = "//*[@role='status']";
const MESSAGE_PARAMETRES = "//section[contains(@class,'velkor-parametres')]/*[@role='status']/p";
const AVIS_SAUVEGARDE = "//*[contains(@class,'velkor-avis-sauvegarde')]/*[@role='status']/p";

describe.skipIf(!EXECUTABLE_PRESENT)('the desktop window under WebKitWebDriver (fresh device)', () => {
  const fenetre = fenetrePourLaSuite(EXECUTABLE, 'desktop-e2e-echec');
  beforeAll(() => {
    wd = fenetre().session;
  });

  it('opens on the application origin, in a secure context, with the setup screen', async () => {
    await wd.trouver({ css: '#installation-identifiant' });
    const page = await wd.executer<{ origine: string; adresse: string; sure: boolean; titre: string }>(
      'return { origine: location.origin, adresse: location.href, sure: isSecureContext, titre: document.title };',
    );
    expect(page.origine).toBe(ORIGINE);
    expect(page.adresse.startsWith(ORIGINE + '/')).toBe(true);
    expect(page.sure).toBe(true);
    expect(page.titre).toBe('VELKOR Ferlando Pro — Application hors ligne VELKOR');
    expect(await textes('//*[normalize-space()="Initialisation de l\'appareil maître"]')).toHaveLength(1);
  });

  it('keeps the host out of reach of frames: a sandboxed frame finds no handler and cannot reach the relay', async () => {
    // What a hostile frame would try: the handler itself, the top document's events, its own document's events.
    const scriptCadre = `
      const demande = () => new CustomEvent('velkor-pont-requete', { detail: JSON.stringify({ id: 1, commande: 'etat_serveur_wifi', args: {} }) });
      const poignee = !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velkor);
      let hautAtteint = true;
      try { window.parent.document.dispatchEvent(demande()); } catch (e) { hautAtteint = false; }
      let repondu = false;
      document.addEventListener('velkor-pont-reponse', () => { repondu = true; });
      document.dispatchEvent(demande());
      setTimeout(() => window.parent.postMessage({ essai: 'pont', poignee, hautAtteint, repondu }, '*'), 1000);`;
    const resultat = await wd.executer<Record<string, unknown>>(
      `const scriptCadre = arguments[0];
      return new Promise((fin) => {
        let requetesVues = 0;
        const noter = () => { requetesVues += 1; };
        document.addEventListener('velkor-pont-requete', noter);
        window.addEventListener('message', function recu(e) {
          if (!e.data || e.data.essai !== 'pont') return;
          window.removeEventListener('message', recu);
          document.removeEventListener('velkor-pont-requete', noter);
          cadre.remove();
          const page = !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velkor);
          fin({ poigneeDansLaPage: page, requetesVues, ...e.data });
        });
        const cadre = document.createElement('iframe');
        cadre.setAttribute('sandbox', 'allow-scripts');
        cadre.srcdoc = '<script>' + scriptCadre + '<' + '/script>';
        document.body.appendChild(cadre);
      });`,
      scriptCadre,
    );
    expect(resultat).toEqual({
      essai: 'pont',
      poigneeDansLaPage: false,
      poignee: false,
      hautAtteint: false,
      repondu: false,
      requetesVues: 0,
    });
  });

  it('creates the owner account with a six-digit PIN and shows the home dashboard', async () => {
    const identifiant = await champ('Identifiant du Propriétaire *');
    expect(await valeur(identifiant)).toBe('proprietaire');
    await wd.effacer(identifiant);
    await wd.saisir(identifiant, IDENTIFIANT);
    const pin = await champ('Code PIN personnel (6 chiffres) *');
    await wd.saisir(pin, '24a6810'); // real key events: the letter is dropped as it is typed
    expect(await valeur(pin)).toBe('246810');

    await wd.cliquer(await wd.trouver(bouton('Créer le compte et démarrer')));
    await expect.poll(() => textes('//h2'), ATTENTE).toContain('Tableau de bord — Mon Entreprise');
    expect(await textes("//*[contains(@class,'velkor-accueil-session')]")).toEqual([
      'République du Congo · FCFA · Session : Atelier (Propriétaire)',
    ]);
    expect(await textes(INDICATEUR_TOTAL)).toEqual(['0']);
    expect(await wd.executer<string | null>("return sessionStorage.getItem('velkor-session-uid');")).toMatch(/^[0-9a-f-]{36}$/);
  });

  it('loads the examples of the five modules: the total shows 15 and the button goes away', async () => {
    await wd.cliquer(await wd.trouver(bouton('Charger des exemples (5 modules)')));
    await expect.poll(() => textes(INDICATEUR_TOTAL), ATTENTE).toEqual(['15']);
    await expect.poll(async () => (await wd.trouverTous(bouton('Charger des exemples (5 modules)'))).length, ATTENTE).toBe(0);
  });

  it('takes a new order in module 1 through the entry form and lists it', async () => {
    const acces = await wd.trouver(
      xpath(
        "//section[contains(@class,'velkor-accueil')]//button[span[normalize-space()='Commandes portails, grilles, charrettes et devis clients']]",
      ),
    );
    await wd.cliquer(acces);
    await expect.poll(() => textes(DECOMPTE_LISTE), ATTENTE).toEqual(['3 éléments (exemples)']);

    await wd.cliquer(await wd.trouver(bouton('Ajouter Commande ferronnerie')));
    await expect.poll(() => textes('//form//h3'), ATTENTE).toEqual(['Enregistrer — Commande ferronnerie']);
    expect(await valeur(await champ('N° devis / commande *'))).toMatch(/^COM-\d{4}-\d{4}$/);
    await wd.saisir(await champ('Client / Propriétaire *'), CLIENT);
    await wd.saisir(await champ('Nb ouvrages *'), '2');
    await wd.saisir(await champ('Prix unitaire ouvrage (FCFA) *'), '45000');
    await wd.saisir(await champ('Avance reçue (FCFA) *'), '50000');
    expect(await valeur(await champ('Total commande (FCFA)'))).toBe(`90${NBSP}000 FCFA`);
    expect(await valeur(await champ('Solde à percevoir (FCFA)'))).toBe(`40${NBSP}000 FCFA`);

    await wd.cliquer(await wd.trouver(xpath("//form//button[@type='submit' and normalize-space()='Enregistrer']")));
    await expect.poll(async () => (await textes(MESSAGE)).join(' | '), ATTENTE).toContain('Enregistrement créé avec succès.');
    await expect.poll(() => textes(DECOMPTE_LISTE), ATTENTE).toEqual(['4 éléments']);
    const ligne = await textes(`//table//tbody/tr[@data-ligne][contains(., ${litteral_xpath(CLIENT)})]`);
    expect(ligne).toHaveLength(1);
    expect(ligne[0]).toContain('90 000 FCFA'); // the row's text comes with its spaces made plain
  });

  it("previews the new order's sheet and saves its PDF through the host into the documents folder", async () => {
    const ligne = `//table//tbody/tr[@data-ligne][contains(., ${litteral_xpath(CLIENT)})]`;
    await wd.cliquer(await wd.trouver(xpath(`${ligne}//button[normalize-space()='Ouvrir' or @aria-label='Ouvrir']`)));
    await wd.cliquer(await wd.trouver(bouton('Aperçu')));
    const visualiseur = "//*[@role='dialog'][@aria-label='Visualiseur PDF A4 : Commande ferronnerie']";
    await wd.trouver(xpath(visualiseur));
    await expect.poll(() => textes(`${visualiseur}//*[contains(@class,'velkor-page-valeur')]`), ATTENTE).toEqual(['Page 1 / 1']);
    expect((await textes(`${visualiseur}//*[contains(@class,'velkor-feuille-table')]`)).join(' ')).toContain(CLIENT);

    await wd.cliquer(
      await wd.trouver(xpath(`${visualiseur}//button[normalize-space()='Enregistrer PDF' or @aria-label='Enregistrer PDF']`)),
    );
    const statut = () => textes(`${visualiseur}//*[@role='status']`).then((t) => t.join(' | '));
    await expect.poll(statut, ATTENTE).toMatch(/Fichier enregistré dans : /);
    const message = await statut();
    const chemin = /Fichier enregistré dans : (.+\.pdf) \(Portrait \(A4 vertical\)\)$/.exec(message)?.[1];
    expect(chemin, message).toBeDefined();
    const dossier = join(fenetre().dossier, 'documents', 'VELKOR Ferlando Pro');
    expect(dirname(chemin!)).toBe(dossier);
    expect(basename(chemin!)).toMatch(/^module1-portrait-\d{13}\.pdf$/);
    expect(readdirSync(dossier)).toEqual([basename(chemin!)]);
    expect(readFileSync(chemin!).subarray(0, 5).toString('latin1')).toBe('%PDF-');
    const executer = promisify(execFile);
    const info = (await executer('pdfinfo', [chemin!])).stdout;
    expect(Number(/^Pages:\s+(\d+)/m.exec(info)?.[1])).toBeGreaterThanOrEqual(1);
    const texte = (await executer('pdftotext', ['-layout', '-enc', 'UTF-8', chemin!, '-'])).stdout;
    expect(texte).toContain('COMMANDE FERRONNERIE');
    expect(texte).toContain(CLIENT);

    await wd.cliquer(await wd.trouver(bouton('Fermer le visualiseur documentaire')));
    await expect.poll(async () => (await wd.trouverTous(xpath(visualiseur))).length, ATTENTE).toBe(0);
  });

  it("prints the order's sheet through the system print dialog, answered here with GTK's print-to-file printer", async () => {
    const pdf = fenetre().impressionPdf;
    expect(existsSync(pdf)).toBe(false);
    // A print() that opens no dialog is reported as such, never as sent to the printer.
    await wd.cliquer(await wd.trouver(bouton('Imprimer')));
    await expect
      .poll(async () => (await textes(MESSAGE)).join(' | '), ATTENTE)
      .toContain("Erreur impression : la fenêtre d'impression du système ne s'est pas ouverte");
    expect(existsSync(pdf)).toBe(false);

    // WebKit ignores window.print() in a page that WebDriver drives. The engine's own print command
    // asks the window for the same dialog, for the same frame: the print frame uses it here.
    await wd.executer(`new MutationObserver((changements) => {
      for (const c of changements) for (const n of c.addedNodes) {
        const fenetre = n instanceof HTMLIFrameElement ? n.contentWindow : null;
        if (fenetre) fenetre.print = () => void fenetre.document.execCommand('print');
      }
    }).observe(document.body, { childList: true });`);
    await wd.cliquer(await wd.trouver(bouton('Imprimer')));
    // The message comes once print() has returned and the host has seen its dialog open.
    await expect
      .poll(async () => (await textes(MESSAGE)).join(' | '), ATTENTE)
      .toContain("Aperçu d'impression A4 envoyé vers l'imprimante. (Portrait (A4 vertical))");
    // GTK's file printer writes the file once the page has been drawn: read it when it is whole.
    await expect.poll(() => (existsSync(pdf) ? readFileSync(pdf).subarray(-8).toString('latin1') : ''), ATTENTE).toContain('%%EOF');
    expect(readFileSync(pdf).subarray(0, 5).toString('latin1')).toBe('%PDF-');
    const texte = (await promisify(execFile)('pdftotext', ['-layout', '-enc', 'UTF-8', pdf, '-'])).stdout;
    // The print frame's page, not the window around it.
    expect(texte).toContain('COMMANDE FERRONNERIE');
    expect(texte).toContain(CLIENT);
    expect(texte).not.toContain('Paramètres');
    expect(texte).not.toContain('WhatsApp');
  });

  it('lists the journal newest first and verifies the SHA-256 chain as intact', async () => {
    await wd.cliquer(await wd.trouver(xpath("//nav[@aria-label='Navigation latérale']//button[normalize-space()='Audit']")));
    await expect.poll(() => textes('//h2'), ATTENTE).toContain("Journal d'audit chaîné (SHA-256)");
    const lignes = "//section[contains(@class,'velkor-journal')]//tbody/tr";
    await expect.poll(() => textes(`${lignes}/td[3]`), ATTENTE).toEqual(['CREATION', 'GENERATION_EXEMPLES', 'INITIALISATION']);
    expect(await textes(`${lignes}/td[2]`)).toEqual([IDENTIFIANT, IDENTIFIANT, IDENTIFIANT]);
    expect((await textes(`${lignes}/td[4]`))[0]).toMatch(/^commandes_ferronnerie:[0-9a-f-]{36}$/);

    await wd.cliquer(await wd.trouver(bouton("Vérifier l'intégrité SHA-256")));
    await expect.poll(() => textes(MESSAGE), ATTENTE).toEqual(['Chaîne SHA-256 intacte (3 entrées).']);
  });

  it('selects a filled amount when Tab reaches it in the form, so the typed keys replace it', async () => {
    await wd.cliquer(await wd.trouver(xpath("//nav[@aria-label='Navigation latérale']//button[contains(normalize-space(), 'Commandes')]")));
    const ligne = `//table//tbody/tr[@data-ligne][contains(., ${litteral_xpath(CLIENT)})]`;
    await wd.cliquer(await wd.trouver(xpath(`${ligne}//button[@aria-label='Modifier']`)));
    await expect.poll(() => textes('//form//h3'), ATTENTE).toEqual(['Modifier — Commande ferronnerie']);
    await wd.cliquer(await champ('Nb ouvrages *'));
    await wd.touches('\uE004' + '50000'); // Tab into "45 000", then real key presses
    expect(await valeur(await champ('Prix unitaire ouvrage (FCFA) *'))).toBe('50000');
    await wd.cliquer(await champ('Avance reçue (FCFA) *')); // a click selects as well
    await wd.touches('60000');
    expect(await valeur(await champ('Avance reçue (FCFA) *'))).toBe('60000');
    expect(await valeur(await champ('Total commande (FCFA)'))).toBe(`100${NBSP}000 FCFA`);
    const client = await champ('Client / Propriétaire *');
    await wd.effacer(client);
    await wd.saisir(client, CLIENT_LONG);
    await wd.cliquer(await wd.trouver(xpath("//form//button[@type='submit' and normalize-space()='Mettre à jour']")));
    await expect.poll(async () => (await textes(MESSAGE)).join(' | '), ATTENTE).toContain('Modifications enregistrées.');
    await expect.poll(() => textes(`//table//tbody/tr[@data-ligne][contains(., 'Pointe-Noire')]`), ATTENTE).toHaveLength(1);
    expect((await textes(`//table//tbody/tr[@data-ligne][contains(., 'Pointe-Noire')]`))[0]).toContain('100 000 FCFA');
  });

  it('prints a list set to "Paysage" on landscape paper, no amount split by a long client text', async () => {
    const pdf = fenetre().impressionPdf;
    rmSync(pdf, { force: true });
    await wd.cliquer(
      await wd.trouver(
        xpath(`//*[@role='radiogroup'][@aria-label='Orientation du document A4 (impression et PDF)']//button[normalize-space()='Paysage']`),
      ),
    );
    await wd.cliquer(await wd.trouver(bouton('Aperçu')));
    const visualiseur = `//*[@role='dialog'][starts-with(@aria-label, 'Visualiseur PDF A4 : État')]`;
    await wd.trouver(xpath(visualiseur));
    try {
      await wd.cliquer(await wd.trouver(xpath(`${visualiseur}//button[normalize-space()='Imprimer']`)));
      await expect.poll(() => (existsSync(pdf) ? readFileSync(pdf).subarray(-8).toString('latin1') : ''), ATTENTE).toContain('%%EOF');
      const executer = promisify(execFile);
      const info = (await executer('pdfinfo', [pdf])).stdout;
      expect(/^Page size:\s+(.*)$/m.exec(info)?.[1]).toMatch(/^841\.89 x 595\.276? pts|^842 x 595 pts/);
      expect(/^Page rot:\s+(\d+)/m.exec(info)?.[1] ?? '0').toBe('0');

      // every amount's digits and its currency sit on one line, side by side
      const bbox = (await executer('pdftotext', ['-bbox', '-enc', 'UTF-8', pdf, '-'])).stdout;
      const mots = [...bbox.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
        (m) => ({
          x: Number(m[1]),
          y: Number(m[2]),
          xMax: Number(m[3]),
          texte: m[5],
        }),
      );
      mkdirSync(join(RACINE, 'build', 'artefacts'), { recursive: true });
      copyFileSync(pdf, join(RACINE, 'build', 'artefacts', 'impression-liste-paysage.pdf')); // kept for a look
      expect(mots.map((m) => m.texte).join(' '), bbox.slice(0, 600)).toContain('Pointe-Noire');
      // each "FCFA" with the digit groups just left of it on its line; a digit group on the line
      // above, in the same column, would be the start of the amount broken onto two lines
      const montants: string[] = [];
      const coupes: string[] = [];
      mots.forEach((m, i) => {
        if (m.texte !== 'FCFA' || mots[i - 1]?.texte === ':') return; // "Devise : FCFA" in the header
        const groupe = [m];
        for (let j = i - 1; j >= 0 && /^\d{1,3}$/.test(mots[j].texte); j--) {
          const p = mots[j];
          const c = groupe[0];
          if (Math.abs(p.y - c.y) < 1 && c.x - p.xMax < 8) {
            groupe.unshift(p);
            continue;
          }
          if (p.y < c.y && c.y - p.y < 25 && p.xMax > c.x - 2 && p.x < m.xMax)
            coupes.push(`${p.texte} / ${groupe.map((g) => g.texte).join(' ')}`);
          break;
        }
        montants.push(groupe.map((g) => g.texte).join(' '));
      });
      expect(montants.length).toBeGreaterThanOrEqual(4);
      expect(montants.filter((t) => !/^\d{1,3}( \d{3})* FCFA$/.test(t))).toEqual([]);
      expect(coupes).toEqual([]);
      expect(mots.filter((m) => /^(F|FC|CFA|FA|CF)$/.test(m.texte))).toEqual([]);
    } finally {
      // the next tests start from the list, whatever became of this one
      await wd.cliquer(await wd.trouver(bouton('Fermer le visualiseur documentaire')));
    }
  });

  it('saves an encrypted backup into the documents folder and restores it after the data were cleared', async () => {
    const phrase = 'Forge-Bacongo 2026';
    await wd.cliquer(await wd.trouver(bouton('Paramètres')));
    await expect.poll(() => textes('//h2'), ATTENTE).toContain('Paramètres');
    await wd.cliquer(await wd.trouver(bouton('Exporter sauvegarde AES-256-GCM')));
    await wd.saisir(await champ('Phrase secrète *'), phrase);
    await wd.cliquer(await wd.trouver(bouton('Chiffrer et enregistrer')));
    await expect
      .poll(async () => (await textes(AVIS_SAUVEGARDE)).join(' | '), ATTENTE)
      .toContain('Sauvegarde chiffrée AES-256-GCM créée. ');
    const message = (await textes(AVIS_SAUVEGARDE)).join(' | ');
    const chemin = /Fichier enregistré dans : (.+\.velkor\.json)/.exec(message)?.[1];
    expect(chemin, message).toBeDefined();
    expect(dirname(chemin!)).toBe(join(fenetre().dossier, 'documents', 'VELKOR Ferlando Pro'));
    expect(basename(chemin!)).toMatch(/^zqv-sauvegarde-\d{13}\.velkor\.json$/);
    const fichier = JSON.parse(readFileSync(chemin!, 'utf8'));
    expect(Object.keys(fichier)).toEqual(['version', 'algorithme', 'kdf', 'iterations', 'sel', 'iv', 'donnees']);

    await wd.cliquer(await wd.trouver(bouton('Effacer les exemples')));
    await expect.poll(() => textes(MESSAGE_PARAMETRES), ATTENTE).toEqual(['15 exemples supprimés (vos fiches réelles sont préservées).']);

    // the chooser's file input takes the path as typed keys, as a person picking the file would
    await wd.saisir(await wd.trouver({ css: 'input[type="file"][aria-label="Fichier de sauvegarde à restaurer"]' }), chemin!);
    await wd.trouver(xpath("//*[@role='dialog'][@aria-label='Sauvegarde chiffrée AES-256-GCM']"));
    await wd.saisir(await champ('Phrase secrète *'), phrase);
    await wd.cliquer(await wd.trouver(bouton('Déchiffrer et restaurer')));
    await expect.poll(() => textes(AVIS_SAUVEGARDE), ATTENTE).toEqual(['Sauvegarde restaurée : 5 module(s), 16 fiche(s).']);

    await wd.cliquer(await wd.trouver(xpath("//nav[@aria-label='Navigation latérale']//button[normalize-space()='Accueil']")));
    await expect.poll(() => textes(INDICATEUR_TOTAL), ATTENTE).toEqual(['16']);
  });

  it('takes a screenshot of the window that is not blank', async () => {
    const image = await wd.capture();
    const nom = join(fenetre().dossier, 'journal.png');
    await writeFile(nom, image);
    const [largeur, hauteur] = await wd.executer<[number, number]>('return [innerWidth, innerHeight];');
    expect(image.readUInt32BE(16)).toBe(largeur);
    expect(image.readUInt32BE(20)).toBe(hauteur);
    // Exits non-zero (and the call throws) when the picture is blank.
    await promisify(execFile)(process.execPath, [join(RACINE, 'scripts/screenshot-is-not-blank.mjs'), nom]);
  });

  it('passes the evaluation of module 1 and saves its certificate through the host into the documents folder', async () => {
    await wd.cliquer(await wd.trouver(xpath("//nav[@aria-label='Navigation latérale']//button[normalize-space()='Formation']")));
    await expect.poll(() => textes('//h2'), ATTENTE).toContain('Formation officielle — VELKOR Ferlando Pro');
    const carte = "//article[@aria-label='Commandes portails, grilles, charrettes et devis clients']";
    await wd.cliquer(await wd.trouver(xpath(`${carte}//button[normalize-space()="Passer l'évaluation (/20)"]`)));
    // The right answers stand in positions 1, 2, 2, 1, 2.
    for (const [i, position] of [1, 2, 2, 1, 2].entries()) {
      await wd.cliquer(await wd.trouver(xpath(`(//form//fieldset)[${i + 1}]//label[${position}]//input`)));
    }
    await wd.cliquer(await wd.trouver(bouton('Corriger et noter (/20)')));
    await expect
      .poll(async () => (await textes(MESSAGE)).join(' | '), ATTENTE)
      .toContain('20/20 (5/5 bonnes réponses). Certificat officiel débloqué !');
    expect(await textes(`${carte}//*[contains(@class,'velkor-badge')]`)).toEqual(['Réussi']);

    await wd.cliquer(await wd.trouver(xpath(`${carte}//button[normalize-space()='Certificat officiel']`)));
    const dialogue = "//*[@role='dialog'][@aria-label='Titre officiel VELKOR']";
    expect(await textes(`${dialogue}//h2`)).toEqual(['Certificat de réussite VELKOR']);
    await wd.saisir(await champ("Nom de l'apprenant inscrit sur le titre *"), 'Awa Ngoma');
    await wd.cliquer(await wd.trouver(xpath(`${dialogue}//button[normalize-space()='Télécharger en PDF officiel']`)));
    const statut = () => textes(`${dialogue}//*[@role='status']`).then((t) => t.join(' | '));
    await expect.poll(statut, ATTENTE).toMatch(/Fichier enregistré dans : /);
    const message = await statut();
    const chemin = /Fichier enregistré dans : (.+\.pdf)$/.exec(message)?.[1];
    expect(chemin, message).toBeDefined();
    expect(dirname(chemin!)).toBe(join(fenetre().dossier, 'documents', 'VELKOR Ferlando Pro'));
    expect(basename(chemin!)).toMatch(/^Certificat-VELKOR-CERT-ZQV-MODULE1-\d{4}\.pdf$/);
    const executer = promisify(execFile);
    const info = (await executer('pdfinfo', [chemin!])).stdout;
    expect(Number(/^Pages:\s+(\d+)/m.exec(info)?.[1])).toBe(1);
    const texte = (await executer('pdftotext', ['-layout', '-enc', 'UTF-8', chemin!, '-'])).stdout.replace(/\s+/g, ' ');
    expect(texte).toContain('CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE');
    expect(texte).toContain('Note 20/20');
    expect(texte).toContain('Décerné à Awa Ngoma');
    expect(texte).toContain(`Réf. : ${basename(chemin!).slice('Certificat-VELKOR-'.length, -'.pdf'.length)}`);

    await wd.cliquer(await wd.trouver(xpath(`${dialogue}//button[normalize-space()='Fermer']`)));
    await expect.poll(async () => (await wd.trouverTous(xpath(dialogue))).length, ATTENTE).toBe(0);
  });
});
