// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { avecLibelleOrientation, imprimer } from './actions';
import { construireFiche } from './construire';
import { decoderBase64, encoderBase64, enregistrerFichier } from './enregistrer';
import type { EnvironnementSortie } from '../commun/environnement';
import { structureParDefaut } from '../commun/identite';
import {
  imprimerPage,
  MESSAGE_FENETRE_IMPRESSION,
  MESSAGE_IMPRESSION_ENVOYEE,
  RAISON_DIALOGUE_ABSENT,
  RAISON_ECHEC_INCONNU,
  RAISON_SANS_FENETRE,
} from './imprimer';
import { avecExtensionPdf, nomDossierApplication, nomFichierPartage, nomFichierPdf, nomFichierVierge } from './nomsFichiers';
import { partagerFicheWhatsApp, resumeWhatsApp } from './whatsapp';
import { adresseWhatsApp, ouvrirWhatsApp } from '../commun/whatsapp';
import { exemples, module } from './test-support/enregistrements';

interface Temporisation {
  ms: number;
  action: () => void;
}

function environnement(options: { hote?: boolean; reponse?: (commande: string, args: Record<string, unknown>) => unknown } = {}) {
  const appels: { commande: string; args: Record<string, unknown> }[] = [];
  const temporisations: Temporisation[] = [];
  const adressesLiberees: string[] = [];
  const ouvertures: unknown[][] = [];
  const fenetre = { print: vi.fn(), open: vi.fn((...a: unknown[]) => (ouvertures.push(a), null)) };
  const env: EnvironnementSortie = {
    hotePresent: () => options.hote ?? false,
    invoquer: async <T>(commande: string, args: Record<string, unknown>) => {
      appels.push({ commande, args });
      return (options.reponse?.(commande, args) ?? undefined) as T;
    },
    document,
    fenetre: fenetre as unknown as Window,
    URL: {
      createObjectURL: () => 'blob:velkor/1',
      revokeObjectURL: (a: string) => {
        adressesLiberees.push(a);
      },
    },
    attendre: (ms, action) => {
      temporisations.push({ ms, action });
    },
  };
  const avancer = () => {
    while (temporisations.length) temporisations.shift()!.action();
  };
  return { env, appels, temporisations, adressesLiberees, ouvertures, fenetre, avancer };
}

afterEach(() => {
  document.body.innerHTML = '';
});

describe('file names', () => {
  it('as written', () => {
    expect(nomFichierPdf('module1', 'portrait', 1764590400000)).toBe('module1-portrait-1764590400000.pdf');
    expect(nomFichierPartage('module1', 'landscape')).toBe('module1-landscape.pdf');
    expect(nomFichierVierge('module3', 'landscape')).toBe('fiche-vierge-module3-landscape.pdf');
    expect(avecExtensionPdf('etat')).toBe('etat.pdf');
    expect(avecExtensionPdf('etat.PDF')).toBe('etat.PDF');
  });

  it('application folder: accents dropped, other characters removed, "VELKOR" when nothing is left', () => {
    expect(nomDossierApplication()).toBe('VELKOR Ferlando Pro');
    expect(nomDossierApplication('  Atelier Élégant/Frères & Cie ')).toBe('Atelier ElegantFreres  Cie');
    expect(nomDossierApplication('€€ ')).toBe('VELKOR');
  });
});

describe('save routine', () => {
  it('on the main device: host command with the folder, name, content and open-after flag', async () => {
    const { env, appels } = environnement({ hote: true, reponse: () => 'C:\\Users\\a\\Documents\\VELKOR Ferlando Pro\\x.pdf' });
    const r = await enregistrerFichier('x.pdf', 'application/pdf', 'JVBERg==', true, env);
    expect(appels).toEqual([
      {
        commande: 'enregistrer_fichier_local',
        args: { dossierApp: 'VELKOR Ferlando Pro', nomFichier: 'x.pdf', contenuBase64: 'JVBERg==', ouvrirApres: true },
      },
    ]);
    expect(r).toEqual({
      succes: true,
      chemin: 'C:\\Users\\a\\Documents\\VELKOR Ferlando Pro\\x.pdf',
      message: 'Fichier enregistré dans : C:\\Users\\a\\Documents\\VELKOR Ferlando Pro\\x.pdf',
    });
  });

  it('a host failure is reported, never as success', async () => {
    const { env } = environnement({
      hote: true,
      reponse: () => {
        throw new Error('Écriture fichier impossible : disque plein');
      },
    });
    const r = await enregistrerFichier('x.pdf', 'application/pdf', 'JVBERg==', false, env);
    expect(r).toEqual({
      succes: false,
      chemin: '',
      message: "Échec d'enregistrement Windows : Écriture fichier impossible : disque plein",
    });
  });

  it("in a collaborator's browser: a download, the address released 1.5 s later", async () => {
    const { env, temporisations, adressesLiberees, avancer } = environnement();
    let telecharge: { nom: string; href: string } | undefined;
    document.addEventListener('click', (e) => {
      const a = e.target as HTMLAnchorElement;
      telecharge = { nom: a.download, href: a.href };
      e.preventDefault();
    });
    const r = await enregistrerFichier('module2-landscape-1.pdf', 'application/pdf', 'JVBERg==', false, env);
    expect(r).toEqual({ succes: true, chemin: 'module2-landscape-1.pdf', message: 'Fichier « module2-landscape-1.pdf » téléchargé.' });
    expect(telecharge).toEqual({ nom: 'module2-landscape-1.pdf', href: 'blob:velkor/1' });
    expect(temporisations.map((t) => t.ms)).toEqual([1500]);
    expect(adressesLiberees).toEqual([]);
    avancer();
    expect(adressesLiberees).toEqual(['blob:velkor/1']);
    expect(document.querySelectorAll('a').length).toBe(0);
  });

  it('an undecodable content fails the download with its reason', async () => {
    const { env } = environnement();
    const r = await enregistrerFichier('x.csv', 'text/csv;charset=utf-8', '@@@', false, env);
    expect(r.succes).toBe(false);
    expect(r.message).toMatch(/^Échec du téléchargement : .+/);
  });
});

/** A page whose frames record what is written into them and whether they print. */
function documentAvecCadres(options: { sansDocument?: boolean } = {}) {
  const cadres: {
    style: { cssText: string };
    ecrit: string;
    ferme: boolean;
    retire: boolean;
    imprime: number;
    imprimer: () => void;
  }[] = [];
  const doc = {
    body: { appendChild: () => undefined },
    createElement: () => {
      const cadre = {
        style: { cssText: '' },
        tabIndex: 0,
        ecrit: '',
        ferme: false,
        retire: false,
        imprime: 0,
        imprimer: () => {
          cadre.imprime++;
        },
        setAttribute: () => undefined,
        remove: () => {
          cadre.retire = true;
        },
        contentDocument: options.sansDocument
          ? null
          : {
              open: () => undefined,
              write: (html: string) => {
                cadre.ecrit += html;
              },
              close: () => {
                cadre.ferme = true;
              },
            },
        contentWindow: { focus: () => undefined, print: () => cadre.imprimer(), document: null },
      };
      cadres.push(cadre);
      return cadre;
    },
  };
  return { doc: doc as unknown as Document, cadres };
}

describe('base64 of saved contents', () => {
  // Node has no native Uint8Array base64 methods: this runs the fallback, sliced, against Buffer's.
  it.each([0, 1, 2, 3, 32766, 32767, 100_001])('%d bytes encode as Buffer does and decode back', (taille) => {
    const octets = Uint8Array.from({ length: taille }, (_, i) => (i * 131 + 7) % 256);
    const texte = encoderBase64(octets);
    expect(texte).toBe(Buffer.from(octets).toString('base64'));
    expect(decoderBase64(texte.replace(/(.{76})/g, '$1\n'))).toEqual(octets);
  });
});

/** What a print call does in the fake window: what the real dialog would have left in the host's record. */
type Issue = 'dialogue' | 'sans-dialogue' | 'exception' | { echec: string };

/**
 * A page that prints: a frame and a window whose print() ends as `cadre` and `fenetre` say, and a
 * host (or none, or one without the print record) whose record those prints update.
 */
function pageQuiImprime(o: { hote: 'avec-etat' | 'sans-etat' | 'absent'; cadre?: Issue; fenetre: Issue; sansDocument?: boolean }) {
  const etat = { fenetres_ouvertes: 2, echecs: 1, derniere_erreur: 'ancienne erreur' };
  const journal: string[] = [];
  const imprimerSelon = (qui: string, issue: Issue) => () => {
    journal.push(qui);
    if (issue === 'exception') throw new Error(`${qui} bloqué`);
    if (issue === 'sans-dialogue') return;
    etat.fenetres_ouvertes++;
    if (typeof issue === 'object') {
      etat.echecs++;
      etat.derniere_erreur = issue.echec;
    }
  };
  const base = environnement({ hote: o.hote !== 'absent' });
  const { doc, cadres } = documentAvecCadres();
  const env: EnvironnementSortie = {
    ...base.env,
    document: o.sansDocument ? undefined : doc,
    fenetre: { print: imprimerSelon('fenêtre', o.fenetre), open: () => null },
    invoquer: async <T>(commande: string) => {
      journal.push(commande);
      if (o.hote === 'sans-etat') throw new Error(`Commande hôte inconnue : ${commande}`);
      return { ...etat } as T;
    },
    attendre: (_ms, action) => {
      setTimeout(action, 0);
    },
  };
  const creer = doc.createElement.bind(doc);
  (doc as { createElement: unknown }).createElement = (nom: string) => {
    const cadre = creer(nom) as unknown as { imprimer: () => void };
    cadre.imprimer = imprimerSelon('cadre', o.cadre ?? 'dialogue');
    return cadre;
  };
  return { env, journal, cadres };
}

describe('printing', () => {
  it('writes the page into a hidden frame, prints it 180 ms later, answers once print() returned and removes it 3 s after', async () => {
    const { env, temporisations, fenetre } = environnement();
    const { doc, cadres } = documentAvecCadres();
    let message: string | undefined;
    const resultat = imprimerPage('<p>Bon</p>', { ...env, document: doc }).then((m) => (message = m));
    expect(cadres).toHaveLength(1);
    const [cadre] = cadres;
    expect(cadre.style.cssText).toContain('visibility:hidden');
    expect(cadre.style.cssText).toContain('width:0');
    expect(cadre.ecrit).toBe('<p>Bon</p>');
    expect(cadre.ferme).toBe(true);
    expect(cadre.imprime).toBe(0);
    expect(temporisations.map((t) => t.ms)).toEqual([180]);
    await Promise.resolve();
    expect(message).toBeUndefined(); // nothing is claimed before print() has run
    temporisations.shift()!.action();
    await resultat;
    expect(message).toBe(MESSAGE_IMPRESSION_ENVOYEE);
    expect(cadre.imprime).toBe(1);
    expect(fenetre.print).not.toHaveBeenCalled();
    expect(temporisations.map((t) => t.ms)).toEqual([3000]);
    expect(cadre.retire).toBe(false);
    temporisations.shift()!.action();
    expect(cadre.retire).toBe(true);
  });

  // The message says only what happened: in a browser, that print() returned; in the desktop
  // window, that the host saw the dialog open (and the print not fail).
  it.each<[string, Parameters<typeof pageQuiImprime>[0], string, string[]]>([
    ['browser: the frame prints', { hote: 'absent', fenetre: 'dialogue' }, MESSAGE_IMPRESSION_ENVOYEE, ['cadre']],
    [
      'browser: a frame that throws falls back to the window',
      { hote: 'absent', cadre: 'exception', fenetre: 'dialogue' },
      MESSAGE_FENETRE_IMPRESSION,
      ['cadre', 'fenêtre'],
    ],
    [
      'browser: window alone when there is no document',
      { hote: 'absent', sansDocument: true, fenetre: 'dialogue' },
      MESSAGE_FENETRE_IMPRESSION,
      ['fenêtre'],
    ],
    [
      "host: the frame's dialog opened",
      { hote: 'avec-etat', fenetre: 'dialogue' },
      MESSAGE_IMPRESSION_ENVOYEE,
      ['etat_impression', 'cadre', 'etat_impression'],
    ],
    [
      "host: no dialog for the frame, the window's opened",
      { hote: 'avec-etat', cadre: 'sans-dialogue', fenetre: 'dialogue' },
      MESSAGE_FENETRE_IMPRESSION,
      ['etat_impression', 'cadre', 'etat_impression', 'etat_impression', 'fenêtre', 'etat_impression'],
    ],
    [
      'host without the print record: print() returning is all that is known',
      { hote: 'sans-etat', fenetre: 'dialogue' },
      MESSAGE_IMPRESSION_ENVOYEE,
      ['etat_impression', 'cadre'],
    ],
  ])('%s', async (_cas, options, attendu, appels) => {
    const { env, journal, cadres } = pageQuiImprime(options);
    await expect(imprimerPage('<p>x</p>', env)).resolves.toBe(attendu);
    expect(journal).toEqual(appels);
    await vi.waitFor(() => expect(cadres.every((c) => c.retire)).toBe(true));
  });

  it.each<[string, Parameters<typeof pageQuiImprime>[0], string, string[]]>([
    [
      'no dialog anywhere',
      { hote: 'avec-etat', cadre: 'sans-dialogue', fenetre: 'sans-dialogue' },
      RAISON_DIALOGUE_ABSENT,
      ['cadre', 'fenêtre'],
    ],
    [
      'the print failed after its dialog: the window is not printed again',
      { hote: 'avec-etat', cadre: { echec: 'Imprimante hors ligne' }, fenetre: 'dialogue' },
      'Imprimante hors ligne',
      ['cadre'],
    ],
    ['the window fails too', { hote: 'absent', cadre: 'exception', fenetre: 'exception' }, 'fenêtre bloqué', ['cadre', 'fenêtre']],
    [
      'no document and a window that fails after its dialog',
      { hote: 'avec-etat', sansDocument: true, fenetre: { echec: '' } },
      RAISON_ECHEC_INCONNU,
      ['fenêtre'],
    ],
  ])('fails with its reason when %s', async (_cas, options, raison, impressions) => {
    const { env, journal } = pageQuiImprime(options);
    await expect(imprimerPage('<p>x</p>', env)).rejects.toThrow(raison);
    expect(journal.filter((j) => j !== 'etat_impression')).toEqual(impressions);
  });

  it.each<[string, boolean, ((commande: string) => unknown) | undefined, string[]]>([
    [
      'the desktop host is told the paper orientation before the print',
      true,
      undefined,
      ['preparer_impression:landscape', 'etat_impression'],
    ],
    [
      'a host without that command still prints',
      true,
      (c) => {
        if (c === 'preparer_impression') throw new Error('Commande hôte inconnue : preparer_impression');
        return undefined;
      },
      ['preparer_impression:landscape', 'etat_impression'],
    ],
    ['a browser has no host to tell', false, undefined, []],
  ])('%s', async (_cas, hote, reponse, commandes) => {
    const d = construireFiche(module('module1'), exemples('module1')[0], 'landscape', structureParDefaut());
    const { env, appels, avancer } = environnement({ hote, reponse });
    const { doc, cadres } = documentAvecCadres();
    const resultat = imprimer(d, { ...env, document: doc });
    await vi.waitFor(() => expect(cadres).toHaveLength(1));
    avancer();
    expect((await resultat).message).toBe("Aperçu d'impression A4 envoyé vers l'imprimante. (Paysage (A4 horizontal))");
    expect(
      appels.map((a) => (a.commande === 'preparer_impression' ? `${a.commande}:${a.args.orientation}` : a.commande)).slice(0, 2),
    ).toEqual(commandes);
    expect(cadres[0].imprime).toBe(1);
  });

  it('without a document nor a window, nothing can print', async () => {
    const { env } = environnement();
    await expect(
      imprimerPage('<p>x</p>', { ...env, document: documentAvecCadres({ sansDocument: true }).doc, fenetre: undefined }),
    ).rejects.toThrow(RAISON_SANS_FENETRE);
  });

  it('workspace message carries the orientation label; a print that fails entirely is an error', async () => {
    const d = construireFiche(module('module1'), exemples('module1')[0], 'portrait', structureParDefaut());
    const { env, temporisations } = environnement();
    const { doc, cadres } = documentAvecCadres();
    const resultat = imprimer(d, { ...env, document: doc });
    temporisations.shift()!.action();
    expect((await resultat).message).toBe("Aperçu d'impression A4 envoyé vers l'imprimante. (Portrait (A4 vertical))");
    expect(cadres[0].ecrit).toContain('<title>Commande ferronnerie</title>');
    const casse = {
      ...env,
      document: undefined,
      fenetre: {
        print: () => {
          throw new Error('pas d’imprimante');
        },
        open: () => null,
      },
    };
    expect(await imprimer(d, casse as EnvironnementSortie)).toEqual({ succes: false, message: 'Erreur impression : pas d’imprimante' });
    expect(await imprimer(d, { ...env, document: undefined, fenetre: undefined })).toEqual({
      succes: false,
      message: `Erreur impression : ${RAISON_SANS_FENETRE}`,
    });
    expect(avecLibelleOrientation('Fichier enregistré dans : C:\\x.pdf', 'landscape')).toBe(
      'Fichier enregistré dans : C:\\x.pdf (Paysage (A4 horizontal))',
    );
  });
});

describe('WhatsApp record summary', () => {
  const m1 = module('module1');
  const [commande] = exemples('module1');

  it('bold first line, one line per non-blank field, money text for amounts', () => {
    const texte = resumeWhatsApp(m1, { ...commande, observations: '  ' }, { ...structureParDefaut(), nomOrganisme: 'Atelier K' });
    const lignes = texte.split('\n');
    expect(lignes[0]).toBe('*Atelier K — Commande ferronnerie*');
    expect(lignes).toContain('- Prix unitaire ouvrage : 380\u00A0000 FCFA');
    expect(lignes).toContain('- Nb ouvrages : 1');
    expect(lignes).toContain('- Solde à percevoir : 160\u00A0000 FCFA');
    expect(texte).not.toContain('Cotes (L×H cm), serrure & lieu pose');
    expect(lignes).toHaveLength(14);
  });

  it('click-to-chat address: recipient digits only, text URL-encoded', () => {
    expect(adresseWhatsApp('*A & B*\nL2', '+242 06 111-22-33')).toBe('https://wa.me/242061112233?text=*A%20%26%20B*%0AL2');
    // No digit given (or none left): the support number, never the bare address.
    expect(adresseWhatsApp('x')).toBe('https://wa.me/242055550000?text=x');
    expect(adresseWhatsApp('x', 'sans numéro')).toBe('https://wa.me/242055550000?text=x');
  });

  it('through the host when present, else (or when it refuses) a new window without opener', async () => {
    const hote = environnement({ hote: true });
    expect(await partagerFicheWhatsApp(m1, commande, structureParDefaut(), hote.env)).toBe(
      'WhatsApp ouvert avec le récapitulatif de la fiche.',
    );
    expect(hote.appels[0].commande).toBe('ouvrir_url_externe');
    expect(String(hote.appels[0].args.url)).toMatch(/^https:\/\/wa\.me\/242055550000\?text=/);
    expect(hote.ouvertures).toEqual([]);

    const refus = environnement({
      hote: true,
      reponse: () => {
        throw new Error('refusé');
      },
    });
    await ouvrirWhatsApp('x', '', refus.env);
    expect(refus.ouvertures).toEqual([['https://wa.me/242055550000?text=x', '_blank', 'noopener,noreferrer']]);

    const navigateur = environnement();
    await ouvrirWhatsApp('x', '06', navigateur.env);
    expect(navigateur.appels).toEqual([]);
    expect(navigateur.ouvertures).toEqual([['https://wa.me/06?text=x', '_blank', 'noopener,noreferrer']]);
  });
});
