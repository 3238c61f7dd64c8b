// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { CLE_BROUILLON_INSTALLATION, type BrouillonInstallation } from './brouillonInstallation';
import type { Compte } from './compte';
import { MESSAGE_PIN_INCORRECT, type ResultatDeverrouillage } from './deverrouillage';
import { MESSAGE_IDENTIFIANT_OBLIGATOIRE, structureInstallation, type ResultatInstallation } from './installation';
import { EcranInstallation } from './EcranInstallation';
import { StockageMemoire } from '../platform/stockageEssai';
import { EcranDeverrouillage } from './EcranDeverrouillage';
import { nouvelleRacine, retirerRacine } from '../test-support/racineRendu';

let racine: HTMLElement;
beforeEach(() => {
  racine = nouvelleRacine();
});
afterEach(() => retirerRacine(racine));

async function attendre() {
  for (let i = 0; i < 5; i++) await act(() => new Promise((r) => setTimeout(r, 0)));
}
const champ = <T extends HTMLElement = HTMLInputElement>(id: string) => racine.querySelector<T>('#' + id)!;
async function saisir(id: string, texte: string) {
  const c = champ(id);
  await act(() => {
    c.value = texte;
    c.dispatchEvent(new Event('input', { bubbles: true }));
  });
}
function bouton(texte: string): HTMLButtonElement {
  const b = [...racine.querySelectorAll('button')].find((x) => x.textContent?.trim() === texte);
  if (!b) throw new Error('Bouton absent : ' + texte);
  return b;
}
async function cliquer(texte: string) {
  await act(() => bouton(texte).click());
  await attendre();
}
const erreur = () => racine.querySelector('[role="alert"]')?.textContent ?? '';

function compte(identifiant: string, nomComplet: string, actif = true): Compte {
  return {
    id: 'id-' + identifiant,
    identifiant,
    nom_affiche: identifiant,
    nom_complet: nomComplet,
    role: 'operateur',
    sel_hex: '',
    pin_hash_hex: '',
    actif,
    cree_le: '',
  };
}

describe('setup screen', () => {
  async function monter(stockage: StockageMemoire) {
    const soumis: { brouillon: BrouillonInstallation; pin: string }[] = [];
    const termines: Compte[] = [];
    const acces = {
      async installer(brouillon: BrouillonInstallation, pin: string): Promise<ResultatInstallation> {
        soumis.push({ brouillon, pin });
        if (!brouillon.identifiant.trim()) return { ok: false, message: MESSAGE_IDENTIFIANT_OBLIGATOIRE };
        return { ok: true, compte: compte(brouillon.identifiant, brouillon.identifiant), structure: structureInstallation(brouillon) };
      },
    };
    await act(() =>
      render(
        <EcranInstallation nomApplication="VELKOR Ferlando Pro" acces={acces} stockage={stockage} onTermine={(c) => termines.push(c)} />,
        racine,
      ),
    );
    return { soumis, termines };
  }

  it('keeps only digits in the PIN, never stores the PIN, and restores the draft (PIN empty) with its step', async () => {
    const stockage = new StockageMemoire();
    await monter(stockage);
    expect(champ('installation-identifiant').value).toBe('proprietaire');
    expect(champ<HTMLSelectElement>('installation-pays').value).toBe('CG');
    await saisir('installation-pin', '12ab345678');
    expect(champ('installation-pin').value).toBe('123456');
    await saisir('installation-identifiant', 'Atelier');
    await cliquer('Configurer ma structure');
    expect(champ('installation-ville').value).toBe('Brazzaville');
    expect(champ('installation-fonction').value).toBe('Le Directeur');
    await saisir('installation-structure', 'Forge du Pool');
    expect(stockage.getItem(CLE_BROUILLON_INSTALLATION)).not.toContain('123456');

    render(null, racine);
    await monter(stockage);
    expect(champ('installation-structure').value).toBe('Forge du Pool');
    await cliquer('Précédent');
    expect(champ('installation-identifiant').value).toBe('Atelier');
    expect(champ('installation-pin').value).toBe('');
  });

  it('shows the refusal above the buttons, then on success hands over the owner and drops the draft', async () => {
    const stockage = new StockageMemoire();
    const { soumis, termines } = await monter(stockage);
    await saisir('installation-identifiant', '   ');
    await saisir('installation-pin', '123456');
    await cliquer('Créer le compte et démarrer');
    expect(erreur()).toBe(MESSAGE_IDENTIFIANT_OBLIGATOIRE);
    expect(termines).toEqual([]);
    expect(stockage.getItem(CLE_BROUILLON_INSTALLATION)).not.toBeNull();

    await saisir('installation-identifiant', 'Atelier');
    await cliquer('Configurer ma structure');
    await cliquer('Créer le compte et démarrer');
    expect(soumis.at(-1)).toMatchObject({ pin: '123456', brouillon: { identifiant: 'Atelier', etape: 2 } });
    expect(termines.map((c) => c.identifiant)).toEqual(['Atelier']);
    expect(erreur()).toBe('');
    expect(stockage.getItem(CLE_BROUILLON_INSTALLATION)).toBeNull();
  });
});

describe('unlock screen', () => {
  async function monter(
    comptes: Compte[],
    verdict: (id: string, pin: string) => Promise<ResultatDeverrouillage>,
    dernier: string | null = null,
  ) {
    const ouverts: Compte[] = [];
    const acces = { lireComptes: async () => comptes, deverrouiller: verdict, dernierCompte: () => dernier };
    await act(() =>
      render(
        <EcranDeverrouillage nomApplication="VELKOR Ferlando Pro" raison="" acces={acces} onDeverrouille={(c) => ouverts.push(c)} />,
        racine,
      ),
    );
    await attendre();
    return ouverts;
  }
  const statut = () => racine.querySelector('.velkor-acces-statut')?.textContent;

  it('one active account: a free field prefilled with it; several: a list of the active ones only', async () => {
    await monter([compte('revoque', 'Ancien', false), compte('Atelier', 'Jean')], async () => ({
      ok: false,
      message: '',
      viderPin: false,
    }));
    expect(racine.textContent).toContain('Session verrouillée — Déverrouillage local par PIN');
    expect(champ('deverrouillage-compte').tagName).toBe('INPUT');
    expect(champ('deverrouillage-compte').value).toBe('Atelier');

    render(null, racine);
    await monter([compte('b', 'Bea'), compte('a', 'Ancien', false), compte('c', 'Cyr')], async () => ({
      ok: false,
      message: '',
      viderPin: false,
    }));
    const liste = champ<HTMLSelectElement>('deverrouillage-compte');
    expect(liste.tagName).toBe('SELECT');
    expect([...liste.options].map((o) => o.textContent)).toEqual(['Bea (b)', 'Cyr (c)']);
    expect(liste.value).toBe('b');
  });

  it('offers the owner first, or the account last used on this device, never a collaborator by store order', async () => {
    const refus = async () => ({ ok: false as const, message: '', viderPin: false });
    const patron = { ...compte('patron', 'Jean Mfilou'), id: 'z-patron', role: 'proprietaire' };
    await monter([compte('aide', 'Aimé'), patron, compte('chef', 'Clarisse')], refus);
    expect(champ<HTMLSelectElement>('deverrouillage-compte').value).toBe('patron');

    render(null, racine);
    await monter([compte('aide', 'Aimé'), patron, compte('chef', 'Clarisse')], refus, 'id-chef');
    expect(champ<HTMLSelectElement>('deverrouillage-compte').value).toBe('chef');
  });

  it('status while typing and checking; a wrong PIN empties the PIN and keeps the account', async () => {
    let conclure: (r: ResultatDeverrouillage) => void = () => undefined;
    await monter(
      [compte('Atelier', 'Jean')],
      () =>
        new Promise((r) => {
          conclure = r;
        }),
    );
    expect(statut()).toBe('Saisissez vos 6 chiffres');
    await saisir('deverrouillage-pin', '12x3');
    expect(statut()).toBe('3 / 6 chiffres saisis');
    expect(racine.querySelectorAll('.velkor-acces-points .rempli')).toHaveLength(3);
    await saisir('deverrouillage-pin', '123456');
    expect(statut()).toBe('PIN complet — prêt à déverrouiller');

    await act(() => bouton("Déverrouiller l'application").click());
    expect(statut()).toBe('Vérification sécurisée…');
    expect(bouton('Vérification...').disabled).toBe(true);
    await act(() => conclure({ ok: false, message: MESSAGE_PIN_INCORRECT, viderPin: true }));
    await attendre();
    expect(erreur()).toBe(MESSAGE_PIN_INCORRECT);
    expect(champ('deverrouillage-pin').value).toBe('');
    expect(champ('deverrouillage-compte').value).toBe('Atelier');

    await saisir('deverrouillage-pin', '1');
    expect(erreur()).toBe('');
  });

  it('success hands over the account', async () => {
    const atelier = compte('Atelier', 'Jean');
    const ouverts = await monter([atelier], async (id, pin) =>
      id === ' atelier ' && pin === '654321' ? { ok: true, compte: atelier } : { ok: false, message: 'non', viderPin: false },
    );
    await saisir('deverrouillage-compte', ' atelier ');
    await saisir('deverrouillage-pin', '654321');
    await cliquer("Déverrouiller l'application");
    expect(ouverts).toEqual([atelier]);
  });
});
