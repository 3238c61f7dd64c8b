// Browser entry of the documents benchmark: times inside the page, from the call to the PDF bytes.
import { calculerChamps, moduleParId } from '../../ui/catalogue';
import { chargerEcrivainPdf, construireFiche, construireListe, rendrePdfBase64 } from '../../ui/documents';
import { structureParDefaut } from '../../ui/commun/identite';

const m1 = moduleParId('module1')!;

function commandes(n: number) {
  return Array.from({ length: n }, (_, i) =>
    calculerChamps(m1, {
      ...m1.exemples[i % 3],
      id: `bench-${i + 1}`,
      numero_commande: `FER-B-${String(i + 1).padStart(4, '0')}`,
      quantite: (i % 4) + 1,
      prix_unitaire: 25000 + i * 100,
    }),
  );
}

/**
 * The first PDF of the run: a record sheet, the writer and its fonts loaded on the way.
 * `chargement` is the part spent loading the writer chunk and its fonts.
 */
async function premierPdf(): Promise<{ ms: number; chargement: number; octets: number }> {
  const t0 = performance.now();
  const chargement = chargerEcrivainPdf().then(() => performance.now() - t0);
  const d = construireFiche(m1, commandes(1)[0], 'portrait', structureParDefaut());
  const b64 = await rendrePdfBase64(d);
  return { ms: performance.now() - t0, chargement: await chargement, octets: Math.floor((b64.length * 3) / 4) };
}

/** A landscape list of `n` records, description included, the writer already loaded. */
async function liste(n: number): Promise<{ ms: number; octets: number }> {
  const enregistrements = commandes(n);
  const t0 = performance.now();
  const d = construireListe(m1, enregistrements, 'landscape', structureParDefaut());
  const b64 = await rendrePdfBase64(d);
  return { ms: performance.now() - t0, octets: Math.floor((b64.length * 3) / 4) };
}

Object.assign(globalThis, { __premierPdf: premierPdf, __liste: liste, __pret: true });
