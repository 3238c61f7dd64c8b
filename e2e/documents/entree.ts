// Browser entry of the documents suite: the real browser build of the PDF writer, the print
// frame, the download and the host bridge, exposed to the Chromium run.
import { calculerChamps, moduleParId, type DefinitionModule } from '../../ui/catalogue';
import {
  construireFiche,
  construireListe,
  enregistrerFichier,
  exporterPdfHorodate,
  imprimerPage,
  rendrePdfBase64,
} from '../../ui/documents';
import type { ValeursChamps } from '../../ui/catalogue';
import { structureParDefaut, type Structure } from '../../ui/commun/identite';

const JOUR = new Date(2026, 11, 5, 9, 30);

function module(id: string): DefinitionModule {
  const m = moduleParId(id);
  if (!m) throw new Error(`module ${id} absent`);
  return m;
}

function commandes(n: number): ValeursChamps[] {
  const m = module('module1');
  return Array.from({ length: n }, (_, i) =>
    calculerChamps(m, { ...m.exemples[i % 3], id: `cmd-${i + 1}`, numero_commande: `FER-E-${String(i + 1).padStart(4, '0')}` }),
  );
}

/** A small WebP made by the browser itself, as an imported logo would be. */
function logoWebp(): string {
  const toile = document.createElement('canvas');
  toile.width = 60;
  toile.height = 30;
  const ctx = toile.getContext('2d')!;
  ctx.fillStyle = '#1D3F91';
  ctx.fillRect(0, 0, 60, 30);
  ctx.fillStyle = '#E8A808';
  ctx.fillRect(30, 0, 30, 30);
  return toile.toDataURL('image/webp');
}

async function pdfListe(n: number, orientation: 'portrait' | 'landscape'): Promise<string> {
  return rendrePdfBase64(
    construireListe(module('module1'), commandes(n), orientation, structureParDefaut(), undefined, { maintenant: JOUR }),
  );
}

async function pdfFicheAvecWebp(): Promise<{ typeLogo: string; base64: string }> {
  const logo = logoWebp();
  const structure: Structure = { ...structureParDefaut(), afficherLogo: true, logoDataUrl: logo };
  const base64 = await rendrePdfBase64(construireFiche(module('module1'), commandes(1)[0], 'portrait', structure, JOUR));
  return { typeLogo: logo.slice(0, logo.indexOf(';')), base64 };
}

async function impression(): Promise<{ message: string; titre: string; imprime: number; retireApres: boolean; cadreVisible: string }> {
  // The frame is in place as soon as the call returns; its message comes once print() has returned.
  const resultat = imprimerPage('<!DOCTYPE html><html><head><title>Essai impression</title></head><body><p>A4</p></body></html>');
  const cadre = document.querySelector('iframe')!;
  let imprime = 0;
  cadre.contentWindow!.print = () => {
    imprime++;
  };
  const titre = cadre.contentDocument?.title ?? '';
  const cadreVisible = getComputedStyle(cadre).visibility;
  const message = await resultat;
  await new Promise((ok) => setTimeout(ok, 3400));
  return { message, titre, imprime, retireApres: document.querySelector('iframe') === null, cadreVisible };
}

function telecharger(base64: string): Promise<unknown> {
  return enregistrerFichier('module2-landscape-1764590400000.pdf', 'application/pdf', base64);
}

/** Stands in for the desktop host's message handler, records the call and answers a path. */
async function viaHote(): Promise<{ messages: unknown[]; message: string }> {
  const messages: unknown[] = [];
  const g = globalThis as unknown as { webkit?: unknown };
  g.webkit = {
    messageHandlers: {
      velkor: {
        postMessage: async (m: { args: { nomFichier: string } }) => {
          messages.push({ ...m, args: { ...m.args, contenuBase64: '…' } });
          return { ok: true, resultat: `C:\\Users\\a\\Documents\\VELKOR Ferlando Pro\\${m.args.nomFichier}` };
        },
      },
    },
  };
  try {
    const d = construireFiche(module('module1'), commandes(1)[0], 'landscape', structureParDefaut(), JOUR);
    const r = await exporterPdfHorodate(d, 'module1');
    return { messages, message: r.message };
  } finally {
    delete g.webkit;
  }
}

Object.assign(globalThis, {
  __pdfListe: pdfListe,
  __pdfFicheAvecWebp: pdfFicheAvecWebp,
  __impression: impression,
  __telecharger: telecharger,
  __viaHote: viaHote,
  __pret: true,
});
