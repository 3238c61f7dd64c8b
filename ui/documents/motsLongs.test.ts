// Long words (e-mail addresses, links, references without spaces) in list cells: the list
// PDF keeps every column and its totals on the page. Read back with Poppler.
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { construireFiche, construireListe } from './construire';
import type { DescriptionDocument } from './description';
import { structureParDefaut } from '../commun/identite';
import type { Orientation } from './orientation';
import { rendrePdfBase64 } from './pdf';
import { commandes, module } from './test-support/enregistrements';
import { ecrirePdf, motsPlaces, rasteriser } from './test-support/poppler';
import type { ValeursChamps } from '../catalogue';

const m1 = module('module1');
const JOUR = new Date(2026, 11, 5, 9, 30);
const ARTEFACTS = join(import.meta.dirname, '..', '..', 'build', 'artefacts', 'pdf');

const MOT_54 = 'Ferronnerie'.repeat(5).slice(0, 54);
const CELLULES: { nom: string; client: string; numero?: string }[] = [
  { nom: 'e-mail', client: 'M. Mabiala atelier.mabiala.soudure@gmail.com' },
  { nom: 'mot de 54 caractères', client: MOT_54, numero: `COM-${MOT_54}` },
  {
    nom: 'texte de 300 caractères',
    client: Array.from({ length: 30 }, (_, i) => `portail${String(i).padStart(2, '0')}`)
      .join(' ')
      .slice(0, 300),
  },
  {
    nom: 'lien long',
    client: 'Voir https://atelier-mabiala.example.cg/commandes/2026/portail-coulissant-double-battant?ref=FER-0001&suivi=oui',
  },
];
const ORIENTATIONS: Orientation[] = ['landscape', 'portrait'];

/** Text without any blank, so words broken across lines still compare. */
function compact(texte: string): string {
  return texte.replace(/[\s\u00a0\u202f\u200b]+/g, '');
}

function enregistrements(client: string, numero: string | undefined): ValeursChamps[] {
  return commandes(3).map((c, i) => ({ ...c, nom_client: client, ...(numero && i === 0 ? { numero_commande: numero } : {}) }));
}

async function lire(d: DescriptionDocument, nom: string) {
  const chemin = ecrirePdf(await rendrePdfBase64(d), `${nom}.pdf`);
  return { chemin, pages: motsPlaces(chemin) };
}

function attendreSurLaPage(pages: ReturnType<typeof motsPlaces>) {
  for (const [i, page] of pages.entries()) {
    for (const mot of page.mots) {
      // Inside the page margins (28 points left and right), with rounding room.
      expect(mot.xMin, `« ${mot.texte} » page ${i + 1}`).toBeGreaterThanOrEqual(27);
      expect(mot.xMax, `« ${mot.texte} » page ${i + 1}`).toBeLessThanOrEqual(page.largeur - 27);
      expect(mot.yMax, `« ${mot.texte} » page ${i + 1}`).toBeLessThanOrEqual(page.hauteur);
    }
  }
}

describe('list PDF with long words in its cells', { timeout: 60_000 }, () => {
  for (const orientation of ORIENTATIONS) {
    for (const cellule of CELLULES) {
      it(`${orientation}, ${cellule.nom}: every heading, the cell and the totals are on the page`, async () => {
        const d = construireListe(m1, enregistrements(cellule.client, cellule.numero), orientation, structureParDefaut(), undefined, {
          maintenant: JOUR,
        });
        expect(d.ligneTotaux).toBeDefined();
        const nom = `liste-${orientation}-${cellule.nom.replace(/\W+/g, '-')}`;
        const { chemin, pages } = await lire(d, nom);
        const tout = compact(pages.flatMap((p) => p.mots.map((m) => m.texte)).join(''));
        for (const entete of d.entetes) expect(tout, entete).toContain(compact(entete));
        for (const total of d.ligneTotaux ?? []) if (total !== '') expect(tout, total).toContain(compact(total));
        expect(tout).toContain(compact(cellule.client));
        if (cellule.numero) expect(tout).toContain(compact(cellule.numero));
        attendreSurLaPage(pages);
        if (cellule.nom === 'e-mail') {
          // Kept for a look: the whole table, e-mail included, on the sheet.
          mkdirSync(ARTEFACTS, { recursive: true });
          copyFileSync(rasteriser(chemin, 1, 80), join(ARTEFACTS, `${nom}.png`));
        }
      });
    }
  }

  it('a record sheet breaks the long word in its column, its header and its signature block', async () => {
    // The reference (header) is the long order number; the city and the name come from the identity.
    const structure = { ...structureParDefaut(), nomOrganisme: `Atelier ${MOT_54}`, villeSignature: MOT_54, signataireNom: MOT_54 };
    for (const orientation of ORIENTATIONS) {
      const [r] = enregistrements(MOT_54, `COM-${MOT_54}`);
      const d = construireFiche(m1, r, orientation, structure, JOUR);
      const { pages } = await lire(d, `fiche-${orientation}`);
      expect(compact(pages.flatMap((p) => p.mots.map((m) => m.texte)).join(''))).toContain(compact(MOT_54));
      attendreSurLaPage(pages);
    }
  });
});
