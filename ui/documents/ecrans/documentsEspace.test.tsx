// @vitest-environment happy-dom
// The document entry points of the module workspace, with the host stood in for: what each
// button saves, prints, shares or shows, and the messages it leaves. The PDF writer is stood in
// for too (its rendering is checked on its own and in Chromium): the "PDF" carries the
// description it was given, so each test reads back what would have been printed.
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../../catalogue';
import type { DescriptionDocument } from '../index';
import { attendre, bouton, cliquer, jusqua, monter, SourceMemoire, type Montage } from '../../workspace/outilsEssai';
import type { EnvironnementSortie } from '../../commun/environnement';
import { structureParDefaut } from '../../commun/identite';

const module1 = moduleParId('module1')!;
const DELAI_PDF = 2000;

vi.mock('../pdf', () => ({
  rendrePdfBase64: async (d: DescriptionDocument) => {
    if (d.structure.nomOrganisme === 'Refus') throw new Error('image refusée');
    return Buffer.from(JSON.stringify(d)).toString('base64');
  },
}));

function descriptionEnvoyee(args: Record<string, unknown>): DescriptionDocument {
  return JSON.parse(Buffer.from(String(args.contenuBase64), 'base64').toString('utf8')) as DescriptionDocument;
}

interface Appel {
  commande: string;
  args: Record<string, unknown>;
}

/** The main device's host: records every command and answers a path under Documents. */
function hoteFactice() {
  const appels: Appel[] = [];
  const imprime: string[] = [];
  // The window's print record: a print() whose dialog opens counts in it, unless `sansDialogue`.
  const impression = { fenetres_ouvertes: 0, echecs: 0, derniere_erreur: '', sansDialogue: false };
  const env: EnvironnementSortie = {
    hotePresent: () => true,
    invoquer: async <T,>(commande: string, args: Record<string, unknown>) => {
      appels.push({ commande, args });
      if (commande === 'etat_impression') return { ...impression } as T;
      return (commande === 'enregistrer_fichier_local' ? `/home/a/Documents/VELKOR Ferlando Pro/${String(args.nomFichier)}` : null) as T;
    },
    // No page to write a print frame into: printing falls back to the whole window.
    document: undefined,
    fenetre: {
      print: () => {
        imprime.push('fenetre');
        if (!impression.sansDialogue) impression.fenetres_ouvertes++;
      },
      open: () => null,
    },
    URL,
    attendre: () => undefined,
  };
  return { env, appels, imprime, impression };
}

let montage: Montage | undefined;
let hote: ReturnType<typeof hoteFactice>;

async function monterModule1(options: { phone?: boolean; organisme?: string } = {}) {
  const source = new SourceMemoire();
  source.ajouterExemples(module1);
  const structure = { ...structureParDefaut(), nomOrganisme: options.organisme ?? 'Atelier Essai' };
  montage = await monter(module1, { source, phone: options.phone, props: { sortieDocuments: hote.env, structure } });
  await jusqua(() => montage!.racine.querySelectorAll('tbody tr[data-ligne]').length === 3);
  return montage;
}

const message = () => montage!.racine.querySelector('.velkor-espace > .velkor-message p')?.textContent ?? '';
const visualiseur = () => document.querySelector('[role="dialog"][aria-label^="Visualiseur PDF A4 : "]');
const radio = (groupe: string, nom: string) =>
  [...document.querySelectorAll(`[role="radiogroup"][aria-label="${groupe}"] [role="radio"]`)].find((b) => b.textContent === nom) ?? null;
const SELECTEUR = 'Orientation du document A4 (impression et PDF)';
const enregistrements = () => hote.appels.filter((a) => a.commande === 'enregistrer_fichier_local');

beforeEach(() => {
  localStorage.clear();
  hote = hoteFactice();
});
afterEach(() => {
  montage?.demonter();
  montage = undefined;
});

describe('list tools', () => {
  it('the blank form follows the list orientation chosen during the visit, else its own preference', async () => {
    await monterModule1();
    await cliquer(bouton(montage!.racine, 'Fiche vierge'));
    await jusqua(() => enregistrements().length === 1, DELAI_PDF);
    expect(enregistrements()[0].args).toMatchObject({
      dossierApp: 'VELKOR Ferlando Pro',
      nomFichier: 'fiche-vierge-module1-landscape.pdf',
      ouvrirApres: false,
    });

    await cliquer(radio(SELECTEUR, 'Portrait'));
    expect(JSON.parse(localStorage.getItem('velkor-doc-orientation-v1')!)).toMatchObject({ liste: 'portrait', vierge: 'landscape' });
    await cliquer(bouton(montage!.racine, 'Fiche vierge'));
    await jusqua(() => enregistrements().length === 2, DELAI_PDF);
    expect(enregistrements()[1].args.nomFichier).toBe('fiche-vierge-module1-portrait.pdf');
    await jusqua(() => message().endsWith('(Portrait (A4 vertical))'));
    expect(message()).toBe(
      'Fichier enregistré dans : /home/a/Documents/VELKOR Ferlando Pro/fiche-vierge-module1-portrait.pdf (Portrait (A4 vertical))',
    );

    // A new visit of the module forgets it: the stored blank-form preference applies again.
    montage!.demonter();
    await monterModule1();
    await cliquer(bouton(montage!.racine, 'Fiche vierge'));
    await jusqua(() => enregistrements().length === 3, DELAI_PDF);
    expect(enregistrements()[2].args.nomFichier).toBe('fiche-vierge-module1-landscape.pdf');
  });

  it('"Exporter PDF sélection" saves the selected rows the list shows, titled as a selection', async () => {
    const m = await monterModule1();
    const cases = m.racine.querySelectorAll<HTMLInputElement>('tbody tr[data-ligne] input[type="checkbox"]');
    await cliquer(cases[0]);
    await cliquer(cases[2]);
    await cliquer(bouton(m.racine, 'Exporter PDF sélection'));
    await jusqua(() => enregistrements().length === 1, DELAI_PDF);
    expect(enregistrements()[0].args.nomFichier).toMatch(/^module1-landscape-\d{13}\.pdf$/);
    const d = descriptionEnvoyee(enregistrements()[0].args);
    expect(d).toMatchObject({ type: 'liste', titre: `${module1.nom} — Sélection`, orientation: 'landscape' });
    expect(d.lignes.map((l) => l[0])).toEqual(['FER-ZQV-003', 'FER-ZQV-001']);
    expect(d.ligneTotaux?.[0]).toBe('TOTAL (2)');
    expect(d.structure.nomOrganisme).toBe('Atelier Essai');
  });

  it('"Aperçu" is disabled on an empty list; the viewer closes with the back request, then Escape', async () => {
    const m = await monter(module1, { props: { sortieDocuments: hote.env } });
    expect(bouton(m.racine, 'Aperçu')!.disabled).toBe(true);
    m.demonter();
    const plein = await monterModule1();
    await cliquer(bouton(plein.racine, 'Aperçu'));
    expect(visualiseur()?.getAttribute('aria-label')).toBe(`Visualiseur PDF A4 : État — ${module1.nom}`);
    await act(() => void plein.retour());
    expect(visualiseur()).toBeNull();
    await cliquer(bouton(plein.racine, 'Aperçu'));
    await act(() => void document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })));
    expect(visualiseur()).toBeNull();
  });
});

describe('record view and phone rows', () => {
  it('prints, exports and sends the WhatsApp summary, each with its message', async () => {
    const m = await monterModule1();
    await cliquer(m.racine.querySelector('tbody tr[data-ligne] .velkor-actions-ligne button'));
    await cliquer(bouton(m.racine, 'Imprimer'));
    expect(message()).toBe("Fenêtre d'impression ouverte. (Portrait (A4 vertical))");
    expect(hote.imprime).toEqual(['fenetre']);

    await cliquer(bouton(m.racine, 'WhatsApp'));
    await jusqua(() => message() === 'WhatsApp ouvert avec le récapitulatif de la fiche.');
    const url = String(hote.appels.find((a) => a.commande === 'ouvrir_url_externe')?.args.url);
    expect(decodeURIComponent(url.slice(url.indexOf('text=') + 5))).toMatch(
      /^\*Atelier Essai — Commande ferronnerie\*\n- N° devis \/ commande : FER-ZQV-003\n/,
    );

    await cliquer(radio(SELECTEUR, 'Paysage'));
    await cliquer(bouton(m.racine, 'Exporter PDF'));
    await jusqua(() => enregistrements().length === 1, DELAI_PDF);
    expect(enregistrements()[0].args.nomFichier).toMatch(/^module1-landscape-\d{13}\.pdf$/);
    await jusqua(() => message().startsWith('Fichier enregistré dans : '));
    expect(message()).toMatch(/\(Paysage \(A4 horizontal\)\)$/);
    expect(JSON.parse(localStorage.getItem('velkor-doc-orientation-v1')!)).toMatchObject({ fiche: 'landscape', derniere: 'landscape' });
  });

  it('on a phone, "PDF interne" and the row sheet\'s "Consulter / PDF A4 interne" open the viewer; "Imprimer A4" prints', async () => {
    const m = await monterModule1({ phone: true });
    await cliquer(bouton(m.racine, 'Actions pour FER-ZQV-002'));
    await cliquer(bouton(document.body, 'Consulter / PDF A4 interne'));
    expect(visualiseur()?.getAttribute('aria-label')).toBe('Visualiseur PDF A4 : Commande ferronnerie');
    expect(visualiseur()?.className).toContain('velkor-visualiseur-plein');
    await cliquer(bouton(visualiseur()!, 'Fermer le visualiseur documentaire'));
    await cliquer(bouton(m.racine, 'Actions pour FER-ZQV-002'));
    await cliquer(bouton(document.body, 'Imprimer A4'));
    expect(message()).toBe("Fenêtre d'impression ouverte. (Portrait (A4 vertical))");
    expect(hote.imprime).toEqual(['fenetre']);

    await cliquer(m.racine.querySelector('tbody tr[data-ligne] .velkor-cellule-touchable'));
    expect(bouton(m.racine, 'Exporter PDF')).toBeNull();
    await cliquer(bouton(m.racine, 'PDF interne'));
    expect(visualiseur()).not.toBeNull();
  });
});

describe('viewer', () => {
  it('fits a narrow stage, steps the zoom and pages; "Partager" saves a list under its share name', async () => {
    const m = await monterModule1();
    await cliquer(bouton(m.racine, 'Aperçu'));
    const v = visualiseur()!;
    // The test page lays nothing out: the stage measures 0, so the width fit takes 240 px.
    expect(v.querySelector('.velkor-zoom-valeur')?.textContent).toBe('21 %'); // 240 / 1123, landscape list
    await cliquer(bouton(v, 'Zoom avant'));
    expect(v.querySelector('.velkor-zoom-valeur')?.textContent).toBe('33 %');
    expect(bouton(v, 'Largeur')?.getAttribute('aria-pressed')).toBe('false');
    await cliquer(bouton(v, 'Largeur'));
    expect(v.querySelector('.velkor-zoom-valeur')?.textContent).toBe('21 %');
    expect(v.textContent).toContain('Page 1 / 1');

    await cliquer(bouton(v, 'Partager'));
    await jusqua(() => (v.querySelector('[role="status"]')?.textContent ?? '').startsWith('Fichier prêt à partager : '), DELAI_PDF);
    expect(v.querySelector('[role="status"]')?.textContent).toBe(
      'Fichier prêt à partager : /home/a/Documents/VELKOR Ferlando Pro/module1-landscape.pdf',
    );

    await cliquer(bouton(v, 'Externe'));
    await jusqua(() => enregistrements().length === 2, DELAI_PDF);
    expect(enregistrements()[1].args).toMatchObject({ ouvrirApres: true });
    await attendre();
    expect(message()).toMatch(/^Fichier enregistré dans : .*module1-landscape-\d{13}\.pdf \(Paysage \(A4 horizontal\)\)$/);
  });

  it("the viewer's status line never shows an older message about another document", async () => {
    const m = await monterModule1();
    await cliquer(bouton(m.racine, 'Fiche vierge'));
    await jusqua(() => message().startsWith('Fichier enregistré dans : '), DELAI_PDF);
    const ancien = message();
    expect(ancien).toContain('fiche-vierge-module1');
    await cliquer(bouton(m.racine, 'Aperçu'));
    const statut = () => visualiseur()?.querySelector('[role="status"]')?.textContent ?? null;
    expect(statut()).toBeNull();
    await cliquer(bouton(visualiseur()!, 'Enregistrer PDF'));
    await jusqua(() => (statut() ?? '').includes('module1-landscape-'), DELAI_PDF);
    // a change of orientation is another document: its status line starts empty
    await cliquer(radio('Orientation A4', 'Portrait'));
    await jusqua(() => statut() === null);
    expect(message()).not.toBe(ancien);
  });

  it('"Partager" on one record sends its WhatsApp summary', async () => {
    const m = await monterModule1();
    await cliquer(m.racine.querySelector('tbody tr[data-ligne] .velkor-actions-ligne button'));
    await cliquer(bouton(m.racine, 'Aperçu'));
    await cliquer(bouton(visualiseur()!, 'Partager'));
    await jusqua(() => message() === 'WhatsApp ouvert avec le récapitulatif de la fiche.');
    expect(enregistrements()).toHaveLength(0);
    expect(visualiseur()?.querySelector('[role="status"]')?.textContent).toBe('WhatsApp ouvert avec le récapitulatif de la fiche.');
  });
});

describe('failures', () => {
  it('a print whose dialog never opened is an error, in the viewer and in the workspace', async () => {
    hote.impression.sansDialogue = true;
    const m = await monterModule1();
    await cliquer(m.racine.querySelector('tbody tr[data-ligne] .velkor-actions-ligne button'));
    await cliquer(bouton(m.racine, 'Aperçu'));
    await cliquer(bouton(visualiseur()!, 'Imprimer'));
    const erreur = "Erreur impression : la fenêtre d'impression du système ne s'est pas ouverte";
    await jusqua(() => message() === erreur);
    expect(visualiseur()?.querySelector('[role="status"]')?.textContent).toBe(erreur);
    expect(hote.imprime).toEqual(['fenetre']);
  });

  it('a PDF the writer refuses is reported, nothing is saved, the viewer stays open', async () => {
    const m = await monterModule1({ organisme: 'Refus' });
    await cliquer(bouton(m.racine, 'Aperçu'));
    await cliquer(bouton(visualiseur()!, 'Partager'));
    await jusqua(() => visualiseur()?.querySelector('[role="status"]')?.textContent === 'Partage PDF impossible.');
    await cliquer(bouton(visualiseur()!, 'Enregistrer PDF'));
    await jusqua(() => message() === 'Erreur export PDF : image refusée');
    expect(visualiseur()?.querySelector('[role="status"]')?.textContent).toBe('Erreur export PDF : image refusée');
    expect(enregistrements()).toHaveLength(0);
  });
});

describe('alignment editor on the list', () => {
  it('targets the first cell, aligns it, then a whole column from its header; the phone shows the full table meanwhile', async () => {
    const m = await monterModule1({ phone: true });
    expect(m.racine.querySelector('.velkor-table-telephone')).not.toBeNull();
    await cliquer(bouton(m.racine, /^Outils/));
    await cliquer(bouton(m.racine, 'Alignement'));
    const barre = () => m.racine.querySelector('[role="toolbar"]')!;
    expect(barre().querySelector('strong')?.textContent).toBe('Ligne 1 · N° devis / commande');
    expect(m.racine.querySelector('.velkor-table-telephone')).toBeNull();
    await cliquer(bouton(barre(), 'Droite'));
    const premiereCellule = () => m.racine.querySelector<HTMLElement>('tbody tr[data-ligne] td:nth-child(2)')!;
    expect(premiereCellule().style.textAlign).toBe('right');
    expect(bouton(barre(), 'Droite')?.getAttribute('aria-pressed')).toBe('true');

    await cliquer(m.racine.querySelector('thead th:nth-child(3) button'));
    expect(barre().querySelector('strong')?.textContent).toBe('En-tête · Date commande');
    expect(bouton(barre(), 'Colonne')?.getAttribute('aria-pressed')).toBe('true');
    await cliquer(bouton(barre(), 'Bas'));
    const colonne = [...m.racine.querySelectorAll<HTMLElement>('tbody tr[data-ligne] td:nth-child(3)')].map((td) => td.style.verticalAlign);
    expect(colonne).toEqual(['bottom', 'bottom', 'bottom']);
    expect(JSON.parse(localStorage.getItem('velkor-table-align-v1')!).module1).toEqual({
      densiteGlobale: 'normal',
      colonnes: { date_commande: { v: 'bottom' } },
      cellules: { 'ex-module1-3::numero_commande': { h: 'right' } },
    });
    await cliquer(bouton(m.racine, /^Outils/));
    expect(bouton(m.racine, 'Alignement (2)')).not.toBeNull();
    await cliquer(bouton(barre(), 'Réinitialiser'));
    expect(bouton(m.racine, 'Alignement')).not.toBeNull();
  });
});
