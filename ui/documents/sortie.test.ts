// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { avecLibelleOrientation, imprimer } from './actions';
import { construireFiche } from './construire';
import { decoderBase64, encoderBase64, enregistrerFichier } from './enregistrer';
import type { EnvironnementSortie } from './environnement';
import { structureParDefaut } from './identite';
import { imprimerPage, MESSAGE_FENETRE_IMPRESSION, MESSAGE_IMPRESSION_ENVOYEE } from './imprimer';
import { avecExtensionPdf, nomDossierApplication, nomFichierPartage, nomFichierPdf, nomFichierVierge } from './nomsFichiers';
import { adresseWhatsApp, ouvrirWhatsApp, partagerFicheWhatsApp, resumeWhatsApp } from './whatsapp';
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
    invoquer: async <T,>(commande: string, args: Record<string, unknown>) => {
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
      { commande: 'enregistrer_fichier_local', args: { dossierApp: 'VELKOR Ferlando Pro', nomFichier: 'x.pdf', contenuBase64: 'JVBERg==', ouvrirApres: true } },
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
    expect(r).toEqual({ succes: false, chemin: '', message: "Échec d'enregistrement Windows : Écriture fichier impossible : disque plein" });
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

describe('printing', () => {
  it('writes the page into a hidden frame, prints it 180 ms later and removes it 3 s after', () => {
    const { env, temporisations, fenetre } = environnement();
    const { doc, cadres } = documentAvecCadres();
    const message = imprimerPage('<p>Bon</p>', { ...env, document: doc });
    expect(message).toBe(MESSAGE_IMPRESSION_ENVOYEE);
    expect(cadres).toHaveLength(1);
    const [cadre] = cadres;
    expect(cadre.style.cssText).toContain('visibility:hidden');
    expect(cadre.style.cssText).toContain('width:0');
    expect(cadre.ecrit).toBe('<p>Bon</p>');
    expect(cadre.ferme).toBe(true);
    expect(cadre.imprime).toBe(0);
    expect(temporisations.map((t) => t.ms)).toEqual([180]);
    temporisations.shift()!.action();
    expect(cadre.imprime).toBe(1);
    expect(fenetre.print).not.toHaveBeenCalled();
    expect(temporisations.map((t) => t.ms)).toEqual([3000]);
    expect(cadre.retire).toBe(false);
    temporisations.shift()!.action();
    expect(cadre.retire).toBe(true);
  });

  it('a frame that cannot print falls back to the whole window', () => {
    const { env, temporisations, fenetre } = environnement();
    const { doc, cadres } = documentAvecCadres();
    imprimerPage('<p>x</p>', { ...env, document: doc });
    cadres[0].imprimer = () => {
      throw new Error('bloqué');
    };
    temporisations.shift()!.action();
    expect(fenetre.print).toHaveBeenCalledTimes(1);
  });

  it('without a document to write into: the whole window, "Fenêtre d\'impression ouverte."', () => {
    for (const document of [undefined, documentAvecCadres({ sansDocument: true }).doc]) {
      const { env, fenetre, temporisations } = environnement();
      expect(imprimerPage('<p>x</p>', { ...env, document })).toBe(MESSAGE_FENETRE_IMPRESSION);
      expect(fenetre.print).toHaveBeenCalledTimes(1);
      expect(temporisations).toEqual([]);
    }
  });

  it('workspace message carries the orientation label; a print that fails entirely is an error', () => {
    const d = construireFiche(module('module1'), exemples('module1')[0], 'portrait', structureParDefaut());
    const { env } = environnement();
    const { doc, cadres } = documentAvecCadres();
    expect(imprimer(d, { ...env, document: doc }).message).toBe("Aperçu d'impression A4 envoyé vers l'imprimante. (Portrait (A4 vertical))");
    expect(cadres[0].ecrit).toContain('<title>Commande ferronnerie</title>');
    const casse = { ...env, document: undefined, fenetre: { print: () => { throw new Error('pas d’imprimante'); }, open: () => null } };
    expect(imprimer(d, casse as EnvironnementSortie)).toEqual({ succes: false, message: 'Erreur impression : pas d’imprimante' });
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
    expect(await partagerFicheWhatsApp(m1, commande, structureParDefaut(), hote.env)).toBe('WhatsApp ouvert avec le récapitulatif de la fiche.');
    expect(hote.appels[0].commande).toBe('ouvrir_url_externe');
    expect(String(hote.appels[0].args.url)).toMatch(/^https:\/\/wa\.me\/242055550000\?text=/);
    expect(hote.ouvertures).toEqual([]);

    const refus = environnement({ hote: true, reponse: () => { throw new Error('refusé'); } });
    await ouvrirWhatsApp('x', '', refus.env);
    expect(refus.ouvertures).toEqual([['https://wa.me/242055550000?text=x', '_blank', 'noopener,noreferrer']]);

    const navigateur = environnement();
    await ouvrirWhatsApp('x', '06', navigateur.env);
    expect(navigateur.appels).toEqual([]);
    expect(navigateur.ouvertures).toEqual([['https://wa.me/06?text=x', '_blank', 'noopener,noreferrer']]);
  });
});
