// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { act } from 'preact/test-utils';
import { moduleParId, type DefinitionModule } from '../catalogue';
import { oublierEtatsListe } from './memoireEtatListe';
import { oublierListes } from './memoireListes';
import { cleBrouillon } from './brouillons';
import {
  SourceMemoire,
  attendre,
  bouton,
  choisir,
  cliquer,
  monter,
  parLibelle,
  premieresCellules,
  saisir,
  taper,
  type Montage,
} from './outilsEssai';

const m1 = moduleParId('module1') as DefinitionModule;
const m2 = moduleParId('module2') as DefinitionModule;
const m3 = moduleParId('module3') as DefinitionModule;
const m4 = moduleParId('module4') as DefinitionModule;
const m5 = moduleParId('module5') as DefinitionModule;
const NBSP = '\u00a0';

let montages: Montage[] = [];
async function ouvrir(
  module: DefinitionModule,
  options: { role?: string; phone?: boolean; trainingMode?: boolean; source?: SourceMemoire } = {},
) {
  const source = options.source ?? new SourceMemoire();
  if (!options.source) source.ajouterExemples(module);
  const m = await monter(module, { ...options, source });
  montages.push(m);
  return m;
}

beforeEach(() => {
  oublierEtatsListe();
  oublierListes();
  localStorage.clear();
});
afterEach(() => {
  montages.forEach((m) => m.demonter());
  montages = [];
});

function entete(m: Montage) {
  return m.racine.querySelector('.velkor-espace-entete p')?.textContent;
}
function recherche(m: Montage) {
  return m.racine.querySelector('input[type="search"]');
}
function message(m: Montage) {
  return m.racine.querySelector('.velkor-message p')?.textContent;
}

describe('list', () => {
  it('shows the examples of module 1 in delivery-date order, marked as examples, with their indicators', async () => {
    const m = await ouvrir(m1);
    expect(entete(m)).toBe('3 éléments (exemples)');
    expect(premieresCellules(m.racine)).toEqual(['EXEMPLE FER-ZQV-003', 'EXEMPLE FER-ZQV-002', 'EXEMPLE FER-ZQV-001']);
    const valeurs = [...m.racine.querySelectorAll('.velkor-indicateur-valeur')].map((e) => e.textContent);
    expect(valeurs).toEqual([`765${NBSP}000 FCFA`, `280${NBSP}000 FCFA`, '2', '3']);
    const entetes = [...m.racine.querySelectorAll('thead th')].map((t) => t.textContent);
    expect(entetes).toContain('Date pose / livraison [A-Z]');
    expect(m.vues).toEqual(['liste']);
  });

  it('on phones shows three columns, EX marks and the totals row of module 1', async () => {
    const m = await ouvrir(m1, { phone: true });
    const entetes = [...m.racine.querySelectorAll('thead th')].map((t) => t.textContent);
    expect(entetes).toEqual(['', 'Réf.', 'Date', 'Total', '⋮']);
    expect(premieresCellules(m.racine)).toEqual(['EX FER-ZQV-003', 'EX FER-ZQV-002', 'EX FER-ZQV-001']);
    const totaux = [...m.racine.querySelectorAll('tfoot td')].map((t) => t.textContent);
    expect(totaux).toEqual(['', 'Total (3)', '', `765${NBSP}000 FCFA`, '']);
  });

  it('on phones module 4 shows its status badge third and no totals row', async () => {
    const m = await ouvrir(m4, { phone: true });
    expect([...m.racine.querySelectorAll('thead th')].map((t) => t.textContent)).toEqual([
      '',
      'Code fiche',
      'Nom / Raison ▲',
      'Statut',
      '⋮',
    ]);
    expect(m.racine.querySelector('tbody tr td:nth-child(4) .velkor-badge')).not.toBeNull();
    expect(m.racine.querySelector('tfoot')).toBeNull();
  });

  it('searches every property without accents or case', async () => {
    const m = await ouvrir(m1);
    await saisir(recherche(m), 'espece');
    expect(premieresCellules(m.racine)).toEqual(['EXEMPLE FER-ZQV-003', 'EXEMPLE FER-ZQV-002']);
    await saisir(recherche(m), 'MTN');
    expect(premieresCellules(m.racine)).toEqual(['EXEMPLE FER-ZQV-001']);
    await saisir(recherche(m), 'ex-module1');
    expect(premieresCellules(m.racine)).toHaveLength(3);
  });

  it('indicators follow the rows a search keeps, stay the same through a sort, and come back whole', async () => {
    const indicateurs = (m: Montage) => [...m.racine.querySelectorAll('.velkor-indicateur-valeur')].map((e) => e.textContent);
    const m = await ouvrir(m1);
    const entiers = indicateurs(m);
    await saisir(recherche(m), 'MTN');
    const mtn = indicateurs(m);
    expect(mtn).not.toEqual(entiers);
    expect(mtn.at(-1)).toBe('1');
    await cliquer(bouton(m.racine, /^Total commande/));
    expect(indicateurs(m)).toEqual(mtn);
    await saisir(recherche(m), 'MTN mobile');
    expect(indicateurs(m)).toEqual(mtn);
    await saisir(recherche(m), '');
    expect(indicateurs(m)).toEqual(entiers);
    await cliquer(bouton(m.racine, /^Total commande/));
    expect(indicateurs(m)).toEqual(entiers);
  });

  it('filters module 3 on a missing status, then clears the filters and keeps the sort', async () => {
    const m = await ouvrir(m3);
    await cliquer(bouton(m.racine, /^Code matière/));
    await choisir(m.racine.querySelector('select[aria-label="Filtrer par statut"]'), 'Rupture');
    expect(m.racine.querySelector('.velkor-liste-vide p')?.textContent).toBe(
      'Aucun résultat ne correspond à votre recherche ou à vos filtres.',
    );
    await cliquer(bouton(m.racine, 'Effacer les filtres'));
    expect(premieresCellules(m.racine)).toEqual(['EXEMPLE FER-MAT-001', 'EXEMPLE FER-MAT-002', 'EXEMPLE FER-MAT-003']);
    expect(bouton(m.racine, 'Code matière [A-Z]')).not.toBeNull();
  });

  it('sorts the module 2 margin as text and toggles the direction', async () => {
    const m = await ouvrir(m2);
    const marges = () => [...m.racine.querySelectorAll('tbody tr[data-ligne]')].map((tr) => tr.children[6].textContent);
    await cliquer(bouton(m.racine, 'Marge nette atelier'));
    expect(marges()).toEqual(['145000', '19000', '41000']);
    await cliquer(bouton(m.racine, 'Marge nette atelier [A-Z]'));
    expect(marges()).toEqual(['41000', '19000', '145000']);
  });

  it('opens module 5 by date descending, equal dates keeping the most recent first', async () => {
    const m = await ouvrir(m5);
    const dates = [...m.racine.querySelectorAll('tbody tr[data-ligne]')].map((tr) => tr.children[2].textContent);
    expect(dates).toEqual(['29/11/2026', '29/11/2026', '28/11/2026']);
    // Example 2 was written after example 1, so it comes first among equal dates.
    expect(premieresCellules(m.racine).slice(0, 2)).toEqual(['EXEMPLE CAI-ZQV-302', 'EXEMPLE CAI-ZQV-301']);
  });

  it('remembers search and sort per module for the run', async () => {
    const a = await ouvrir(m1);
    await saisir(recherche(a), 'mtn');
    await cliquer(bouton(a.racine, /^Client/));
    a.demonter();
    const b = await ouvrir(m1);
    expect((recherche(b) as HTMLInputElement).value).toBe('mtn');
    expect(bouton(b.racine, 'Client / Propriétaire [A-Z]')).not.toBeNull();
    const autre = await ouvrir(m2);
    expect((recherche(autre) as HTMLInputElement).value).toBe('');
  });
});

describe('loading', () => {
  it('reopening shows the last list at once while the store is read again, then the fresh list', async () => {
    const source = new SourceMemoire();
    source.ajouterExemples(m1);
    const premier = await ouvrir(m1, { source });
    premier.demonter();
    let liberer = () => {};
    const lecture = source.lireTout.bind(source);
    source.lireTout = (table: string) => new Promise((ok) => (liberer = () => ok(lecture(table))));
    await source.supprimerGroupe(m1.table, ['ex-module1-1'], 'autre');
    const second = await ouvrir(m1, { source });
    expect(second.racine.textContent).toContain('Chargement des données locales...');
    expect(premieresCellules(second.racine)).toHaveLength(3);
    liberer();
    await attendre();
    expect(second.racine.textContent).not.toContain('Chargement des données locales...');
    expect(premieresCellules(second.racine)).toEqual(['EXEMPLE FER-ZQV-003', 'EXEMPLE FER-ZQV-002']);
  });

  it('a slow earlier read does not bring back an older list', async () => {
    const source = new SourceMemoire();
    source.ajouterExemples(m1);
    const lecture = source.lireTout.bind(source);
    let premiere: (() => void) | null = null;
    source.lireTout = (table: string) => {
      if (premiere === null) {
        const ancienne = lecture(table); // the list as it is now, delivered late
        return new Promise((ok) => (premiere = () => ok(ancienne)));
      }
      return lecture(table);
    };
    const m = await ouvrir(m1, { source });
    expect(m.racine.textContent).toContain('Chargement des données locales...');
    await cliquer(bouton(m.racine, 'Ajouter Commande ferronnerie'));
    for (const [libelle, valeur] of [
      ['Client', 'Rapide'],
      ['Nb ouvrages', '1'],
      ['Prix unitaire', '5'],
      ['Avance reçue', '0'],
    ]) {
      await saisir(parLibelle(m.racine, libelle), valeur);
    }
    await cliquer(bouton(m.racine, 'Enregistrer'));
    expect(entete(m)).toBe('4 éléments');
    premiere!();
    await attendre();
    expect(entete(m)).toBe('4 éléments');
  });

  it('a failed read leaves the previous list and ends the loading', async () => {
    const source = new SourceMemoire();
    source.lireTout = async () => {
      throw new Error('lecture impossible');
    };
    const m = await ouvrir(m1, { source });
    expect(m.racine.textContent).not.toContain('Chargement des données locales...');
    expect(m.racine.querySelector('.velkor-liste-vide p')?.textContent).toBe(`Aucun élément enregistré dans ${m1.nom}.`);
  });
});

describe('selection and deletion', () => {
  it('keeps hidden records selected and deletes all of them after confirmation', async () => {
    const m = await ouvrir(m1);
    await cliquer(m.racine.querySelector('input[aria-label="Tout sélectionner"]'));
    await saisir(recherche(m), 'mtn');
    expect(premieresCellules(m.racine)).toHaveLength(1);
    await cliquer(bouton(m.racine, 'Supprimer (3)'));
    const dialogue = m.racine.querySelector('[role="alertdialog"]') as HTMLElement;
    expect(dialogue.textContent).toContain('Voulez-vous supprimer définitivement 3 élément(s) sélectionné(s) ?');
    await cliquer(bouton(dialogue, 'Confirmer la suppression'));
    expect(m.source.suppressions).toHaveLength(1);
    expect(m.source.suppressions[0].ids.slice().sort()).toEqual(['ex-module1-1', 'ex-module1-2', 'ex-module1-3']);
    expect(m.source.suppressions[0].utilisateur).toBe('patron');
    expect(message(m)).toBe('3 élément(s) supprimé(s) définitivement.');
    expect(m.changements).toBe(1);
    await saisir(recherche(m), '');
    expect(m.racine.querySelector('.velkor-liste-vide p')?.textContent).toBe(`Aucun élément enregistré dans ${m1.nom}.`);
  });

  it('deleting the record shown in the record view returns to the list', async () => {
    const m = await ouvrir(m1);
    await cliquer(m.racine.querySelector('tbody tr[data-ligne] .velkor-actions-ligne button'));
    expect(m.racine.querySelector('.velkor-fiche h3')?.textContent).toBe('Fiche Commande ferronnerie — FER-ZQV-003');
    await cliquer(bouton(m.racine.querySelector('.velkor-fiche')!, 'Supprimer'));
    expect(m.racine.querySelector('[role="alertdialog"]')?.textContent).toContain('cette fiche (Commande ferronnerie)');
    await cliquer(bouton(m.racine, 'Confirmer la suppression'));
    expect(m.racine.querySelector('.velkor-fiche')).toBeNull();
    expect(premieresCellules(m.racine)).toHaveLength(2);
    expect(m.vues.at(-1)).toBe('liste');
  });

  it('the phone action sheet names the record and deletes it under its label', async () => {
    const m = await ouvrir(m4, { phone: true });
    await cliquer(bouton(m.racine, /^Actions pour Dépôt Acier/));
    const feuille = m.racine.querySelector('[role="dialog"]') as HTMLElement;
    expect(feuille.getAttribute('aria-label')).toBe('Actions — Dépôt Acier & Métallurgie Centrale (Grossiste)');
    expect(m.retour()).toBe(true); // back closes the sheet first
    await attendre();
    expect(m.racine.querySelector('[role="dialog"]')).toBeNull();
    await cliquer(bouton(m.racine, /^Actions pour Dépôt Acier/));
    await cliquer(bouton(m.racine, 'Supprimer'));
    expect(m.racine.querySelector('[role="alertdialog"] strong')?.textContent).toBe('Dépôt Acier & Métallurgie Centrale (Grossiste)');
  });
});

describe('rights', () => {
  it('a reader sees no write or delete control and is told the list is read-only', async () => {
    const m = await ouvrir(m1, { role: 'lecteur' });
    expect(entete(m)).toBe('3 éléments (exemples) · Lecture seule');
    expect(bouton(m.racine, 'Ajouter Commande ferronnerie')).toBeNull();
    expect(bouton(m.racine, 'Modifier')).toBeNull();
    await cliquer(m.racine.querySelector('input[aria-label="Tout sélectionner"]'));
    expect(bouton(m.racine, /^Supprimer/)).toBeNull();
    await cliquer(bouton(m.racine, 'Ouvrir'));
    expect(m.racine.querySelector('.velkor-fiche')).not.toBeNull();
    expect(bouton(m.racine, 'Modifier')).toBeNull();
    expect(bouton(m.racine, 'Supprimer')).toBeNull();
  });

  it('an operator may write but finds no delete button anywhere', async () => {
    const m = await ouvrir(m1, { role: 'operateur', phone: true });
    await cliquer(m.racine.querySelector('input[aria-label="Tout sélectionner"]'));
    expect(bouton(m.racine, /^Supprimer/)).toBeNull();
    await cliquer(bouton(m.racine, /^Actions pour FER-ZQV-001/));
    expect(bouton(m.racine, "Modifier l'enregistrement")).not.toBeNull();
    expect(bouton(m.racine, 'Supprimer')).toBeNull();
  });
});

describe('entry form', () => {
  async function nouveau(m: Montage) {
    await cliquer(bouton(m.racine, 'Ajouter Commande ferronnerie'));
  }
  const champ = (m: Montage, libelle: string) => parLibelle(m.racine, libelle);

  it('proposes the defaults of module 1', async () => {
    const m = await ouvrir(m1);
    await nouveau(m);
    const annee = new Date().getFullYear();
    expect(champ(m, 'N° devis / commande')!.value).toMatch(new RegExp(`^COM-${annee}-\\d{4}$`));
    const aujourdhui = new Date().toLocaleDateString('fr-FR', { day: '2-digit', month: '2-digit', year: 'numeric' });
    expect(champ(m, 'Date commande')!.value).toBe(aujourdhui);
    expect(champ(m, 'Date pose / livraison')!.value).toBe(aujourdhui);
    expect(champ(m, 'Ouvrage métallique')!.value).toBe('Portail coulissant / 2 battants');
    expect(champ(m, 'Paiement')!.value).toBe('Espèces');
    expect(champ(m, 'Avancement atelier')!.value).toBe('Devis validé / Découpe fer');
    expect(champ(m, 'Nb ouvrages')!.value).toBe('');
    expect(champ(m, 'Total commande')!.value).toBe('0 FCFA');
    expect(champ(m, 'Solde à percevoir')!.value).toBe('0 FCFA');
    expect(m.racine.querySelector('h3')?.textContent).toBe('Enregistrer — Commande ferronnerie');
    expect(m.vues.at(-1)).toBe('formulaire');
  });

  it('recomputes the totals on every keystroke and refuses a missing advance', async () => {
    const m = await ouvrir(m1);
    await nouveau(m);
    await taper(champ(m, 'Nb ouvrages'), '2');
    await taper(champ(m, 'Prix unitaire'), '45 000');
    expect(champ(m, 'Total commande')!.value).toBe(`90${NBSP}000 FCFA`);
    expect(champ(m, 'Solde à percevoir')!.value).toBe(`90${NBSP}000 FCFA`);
    await saisir(champ(m, 'Client'), 'M. Test');
    await cliquer(bouton(m.racine, 'Enregistrer'));
    expect(m.racine.textContent).toContain('Le champ « Avance reçue » est obligatoire.');
    expect(m.source.sauvegardes).toHaveLength(0);
    await taper(champ(m, 'Avance reçue'), '100000');
    expect(champ(m, 'Solde à percevoir')!.value).toBe('0 FCFA');
    await cliquer(bouton(m.racine, 'Enregistrer'));
    expect(m.source.sauvegardes).toHaveLength(1);
    const { enregistrement, utilisateur, formation } = m.source.sauvegardes[0];
    expect(enregistrement).toMatchObject({ quantite: 2, prix_unitaire: 45000, montant_total: 90000, reste_a_payer: 0, est_exemple: false });
    expect(enregistrement).not.toHaveProperty('op_uuid');
    expect(enregistrement).not.toHaveProperty('id');
    expect([utilisateur, formation]).toEqual(['patron', false]);
    expect(message(m)).toBe('Enregistrement créé avec succès.');
    expect(entete(m)).toBe('4 éléments');
    // Indicators now count the real order only.
    expect(m.racine.querySelector('.velkor-indicateur-valeur')?.textContent).toBe(`90${NBSP}000 FCFA`);
    expect(m.changements).toBe(1);
  });

  it('refuses an impossible date and a negative amount, each under its field', async () => {
    const m = await ouvrir(m1);
    await nouveau(m);
    const date = champ(m, 'Date commande')!;
    await saisir(date, '');
    await taper(date, '31022026');
    expect(date.value).toBe('31/02/2026');
    expect(date.closest('.velkor-champ')!.textContent).toContain("La date 31/02/2026 n'existe pas dans le calendrier.");
    const prix = champ(m, 'Prix unitaire')!;
    await taper(prix, '-5');
    expect(prix.value).toBe('-5');
    await taper(prix, '00');
    expect(prix.value).toBe('-500');
    await taper(champ(m, 'Nb ouvrages'), '1');
    await taper(champ(m, 'Avance reçue'), '0');
    await saisir(champ(m, 'Client'), 'X');
    await cliquer(bouton(m.racine, 'Enregistrer'));
    expect(prix.closest('.velkor-champ')!.textContent).toContain('Le champ « Prix unitaire ouvrage » ne peut pas être négatif.');
    expect(date.closest('.velkor-champ')!.textContent).toContain("La date 31/02/2026 n'existe pas dans le calendrier.");
    expect(m.source.sauvegardes).toHaveLength(0);
  });

  it('shows live date messages while typing and converts a pasted ISO date', async () => {
    const m = await ouvrir(m1);
    await nouveau(m);
    const date = champ(m, 'Date commande')!;
    const zone = () => date.closest('.velkor-champ')!.textContent;
    await saisir(date, '');
    await taper(date, '3', false);
    expect(zone()).not.toContain('doit être');
    await taper(date, '2', false);
    expect(zone()).toContain('Le jour doit être compris entre 01 et 31.');
    await saisir(date, '');
    await taper(date, '1213', false);
    expect(date.value).toBe('12/13');
    expect(zone()).toContain('Le mois doit être compris entre 01 et 12.');
    await taper(date, '', true);
    expect(zone()).toContain('Format attendu : JJ/MM/AAAA (ex. 20/11/2026).');
    await saisir(date, '2026-11-20T10:00:00Z');
    expect(date.value).toBe('20/11/2026');
    expect(zone()).not.toContain('doit être');
  });

  it('keeps an abandoned new record as a draft and forgets it once saved', async () => {
    const m = await ouvrir(m1);
    await nouveau(m);
    await saisir(champ(m, 'Client'), 'Mme Brouillon');
    await taper(champ(m, 'Nb ouvrages'), '3');
    expect(m.nonEnregistre.at(-1)).toBe(true);
    expect(JSON.parse(localStorage.getItem(cleBrouillon('module1', false))!)).toMatchObject({ nom_client: 'Mme Brouillon', quantite: 3 });
    await cliquer(bouton(m.racine, 'Annuler'));
    const dialogue = m.racine.querySelector('[role="alertdialog"]') as HTMLElement;
    expect(dialogue.querySelector('h3')?.textContent).toBe('Modifications non enregistrées');
    expect(m.retour()).toBe(true); // back closes the dialog and stays on the form
    await attendre();
    expect(m.racine.querySelector('[role="alertdialog"]')).toBeNull();
    expect(m.vues.at(-1)).toBe('formulaire');
    await cliquer(bouton(m.racine, 'Annuler'));
    await cliquer(bouton(m.racine, 'Abandonner'));
    expect(m.vues.at(-1)).toBe('liste');
    expect(m.nonEnregistre.at(-1)).toBe(false);
    await nouveau(m);
    expect(champ(m, 'Client')!.value).toBe('Mme Brouillon');
    expect(champ(m, 'Nb ouvrages')!.value).toBe('3');
    await taper(champ(m, 'Prix unitaire'), '1000');
    await taper(champ(m, 'Avance reçue'), '0');
    await cliquer(bouton(m.racine, 'Enregistrer'));
    expect(m.source.sauvegardes).toHaveLength(1);
    expect(localStorage.getItem(cleBrouillon('module1', false))).toBeNull();
    await nouveau(m);
    expect(champ(m, 'Client')!.value).toBe('');
  });

  it('modifies an example: values filled in, no draft, saved with its id as a real record', async () => {
    const m = await ouvrir(m1);
    await cliquer(bouton(m.racine, 'Modifier'));
    expect(m.racine.querySelector('h3')?.textContent).toBe('Modifier — Commande ferronnerie');
    expect(champ(m, 'N° devis / commande')!.value).toBe('FER-ZQV-003');
    expect(champ(m, 'Prix unitaire')!.value).toBe(`115\u202f000`);
    await saisir(champ(m, 'Client'), 'M. Fulbert fils');
    expect(localStorage.getItem(cleBrouillon('module1', false))).toBeNull();
    await cliquer(bouton(m.racine, 'Mettre à jour'));
    expect(m.source.sauvegardes[0].enregistrement).toMatchObject({ id: 'ex-module1-3', nom_client: 'M. Fulbert fils', est_exemple: false });
    expect(message(m)).toBe('Modifications enregistrées.');
    expect(premieresCellules(m.racine)).toContain('FER-ZQV-003');
  });

  it('writes a training draft under its own key and saves as training', async () => {
    const m = await ouvrir(m1, { trainingMode: true });
    expect(entete(m)).toBe('0 élément');
    await cliquer(bouton(m.racine, 'Créer le premier élément'));
    await saisir(champ(m, 'Client'), 'Apprenti');
    expect(localStorage.getItem(cleBrouillon('module1', true))).toContain('Apprenti');
    expect(localStorage.getItem(cleBrouillon('module1', false))).toBeNull();
    expect(bouton(m.racine, "S'entraîner sur ce formulaire")).toBeNull();
  });

  it('a failed save keeps the form and its values and says the save was not applied', async () => {
    const m = await ouvrir(m1);
    await nouveau(m);
    m.source.echecEnregistrement = true;
    await saisir(champ(m, 'Client'), 'Client échec');
    await taper(champ(m, 'Nb ouvrages'), '1');
    await taper(champ(m, 'Prix unitaire'), '10');
    await taper(champ(m, 'Avance reçue'), '0');
    await cliquer(bouton(m.racine, 'Enregistrer'));
    expect(m.vues.at(-1)).toBe('formulaire');
    expect(champ(m, 'Client')!.value).toBe('Client échec');
    expect(message(m)).toBe('Enregistrement non appliqué.');
    expect(m.changements).toBe(0);
  });
});

describe('scroll position', () => {
  it('returning from a record scrolls the window back to where the list was left', async () => {
    const m = await ouvrir(m1);
    const appels: number[] = [];
    const origine = window.scrollTo;
    Object.defineProperty(window, 'scrollY', { configurable: true, value: 420 });
    window.scrollTo = ((options: ScrollToOptions) => appels.push(options.top ?? -1)) as typeof window.scrollTo;
    try {
      await cliquer(bouton(m.racine, 'Ouvrir'));
      expect(appels).toEqual([0]);
      Object.defineProperty(window, 'scrollY', { configurable: true, value: 0 });
      await cliquer(bouton(m.racine, 'Retour à la liste'));
      await act(async () => new Promise((r) => requestAnimationFrame(() => r(undefined))));
      expect(appels).toEqual([0, 420]);
    } finally {
      window.scrollTo = origine;
      Object.defineProperty(window, 'scrollY', { configurable: true, value: 0 });
    }
  });
});

describe('back request', () => {
  it('returns from the record view to the list, then leaves the request to the shell', async () => {
    const m = await ouvrir(m1);
    await cliquer(bouton(m.racine, 'Ouvrir'));
    expect(m.vues.at(-1)).toBe('fiche');
    expect(m.retour()).toBe(true);
    await attendre();
    expect(m.vues.at(-1)).toBe('liste');
    expect(m.retour()).toBe(false);
  });
});
