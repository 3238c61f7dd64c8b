// Behaviour of the audit journal, written once and run under Vitest (fake-indexeddb) and in Chromium.
import { STORE_JOURNAL, type Base } from '../base';
import { empreinteSha256, empreinteSha256Immediate } from '../empreinte';
import { HASH_ORIGINE, contenuChaine, journaliser, lireJournal, lireJournalRecent, verifierJournal, type EntreeJournal } from '../journal';
import type { Scenario } from './contexte';
import { egal, vrai } from './verifier';

async function ecrire(base: Base, n: number): Promise<EntreeJournal[]> {
  const entrees: EntreeJournal[] = [];
  for (let i = 0; i < n; i++) entrees.push(await journaliser(base, `u${i}`, 'CREATION', `t:${i}`, `version=${i}`));
  return entrees;
}

/**
 * A chain of `n` entries stored as they are, groups of three sharing one stamp (as an imported or
 * older journal may hold): chain order then rests on the ids too.
 */
async function chaine_a_horodatages_partages(base: Base, n: number): Promise<EntreeJournal[]> {
  const entrees = Array.from({ length: n }, (_, i) => ({
    id: `e-${String(i).padStart(3, '0')}`,
    horodatage: new Date(Date.UTC(2026, 0, 1) + Math.floor(i / 3)).toISOString(),
    utilisateur: 'alice',
    action: 'MODIFICATION',
    cible: `t:${i}`,
    details: `version=${i}`,
  }));
  let precedent = HASH_ORIGINE;
  const chaine = entrees.map((e) => {
    const partielle = { ...e, hash_precedent: precedent };
    precedent = empreinteSha256Immediate(contenuChaine(partielle));
    return { ...partielle, hash_courant: precedent };
  });
  for (const e of chaine) await base.put(STORE_JOURNAL, e);
  return chaine;
}

/** Runs `travail` with Date.now() answering `instant()` (the stamp of a new entry comes from it). */
async function avecHorloge<T>(instant: () => number, travail: () => Promise<T>): Promise<T> {
  const original = Date.now;
  Date.now = instant;
  try {
    return await travail();
  } finally {
    Date.now = original;
  }
}

export const SCENARIOS_JOURNAL: Scenario[] = [
  {
    nom: 'l’empreinte est le SHA-256 hexadécimal du texte en UTF-8',
    async executer() {
      const cas: [string, string][] = [
        ['', 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'],
        ['abc', 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
      ];
      for (const [texte, attendu] of cas) {
        egal([await empreinteSha256(texte), empreinteSha256Immediate(texte)], [attendu, attendu], `empreinte de « ${texte} »`);
      }
      // non-ASCII text: both implementations must hash the same UTF-8 bytes (c3 a9 for é)
      const parOctets = await globalThis.crypto.subtle.digest('SHA-256', new Uint8Array([0xc3, 0xa9]));
      const hex = Array.from(new Uint8Array(parOctets), (b) => b.toString(16).padStart(2, '0')).join('');
      egal([await empreinteSha256('é'), empreinteSha256Immediate('é')], [hex, hex], 'empreinte de « é »');
    },
  },
  {
    nom: 'un journal vide est intact ; la première entrée part de 64 zéros',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      egal(await verifierJournal(base), { intact: true, total: 0 }, 'journal vide');
      const e = await journaliser(base, 'alice', 'INITIALISATION', 'appareil_maitre', 'Atelier Mabiala');
      egal(e.hash_precedent, HASH_ORIGINE, 'hash_precedent');
      vrai(/^0{64}$/.test(HASH_ORIGINE), '64 zéros');
      const contenu = `${HASH_ORIGINE}|${e.horodatage}|alice|INITIALISATION|appareil_maitre|Atelier Mabiala`;
      egal(e.hash_courant, await empreinteSha256(contenu), 'hash_courant');
      vrai(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/.test(e.horodatage), 'horodatage ISO de 24 caractères');
      egal(await lireJournal(base), [e], 'entrée stockée');
      egal(await verifierJournal(base), { intact: true, total: 1 }, 'une entrée');
    },
  },
  {
    nom: 'chaque champ altéré est signalé à sa position',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const entrees = await ecrire(base, 5);
      const champs = ['utilisateur', 'action', 'cible', 'details', 'horodatage', 'hash_courant', 'hash_precedent'] as const;
      for (const champ of champs) {
        const cible = entrees[2];
        await base.put(STORE_JOURNAL, { ...cible, [champ]: champ.startsWith('hash') ? 'f'.repeat(64) : cible[champ] + 'x' });
        egal(await verifierJournal(base), { intact: false, total: 5, anomalieIndex: 2 }, `${champ} altéré`);
        await base.put(STORE_JOURNAL, cible);
      }
      await base.put(STORE_JOURNAL, { ...entrees[0], details: 'version=999' });
      egal(await verifierJournal(base), { intact: false, total: 5, anomalieIndex: 0 }, 'première entrée altérée');
      await base.put(STORE_JOURNAL, entrees[0]);
      // a stamp the index cannot hold still leaves the entry in the examined chain
      const { horodatage: _h, ...sansHorodatage } = entrees[1];
      await base.put(STORE_JOURNAL, sansHorodatage);
      egal(await verifierJournal(base), { intact: false, total: 5, anomalieIndex: 1 }, 'horodatage effacé');
    },
  },
  {
    nom: 'lue par lots, la chaîne est vérifiée en entier et chaque altération signalée à sa position',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const entrees = await chaine_a_horodatages_partages(base, 23);
      // batches of 1 and 4 entries, and one batch for all
      for (const lot of [1, 4, 2000]) {
        egal(await verifierJournal(base, lot), { intact: true, total: 23 }, `intacte, lots de ${lot}`);
        for (const position of [0, 3, 4, 11, 22]) {
          const cible = entrees[position];
          await base.put(STORE_JOURNAL, { ...cible, details: 'version=999' });
          egal(
            await verifierJournal(base, lot),
            { intact: false, total: 23, anomalieIndex: position },
            `altérée en ${position}, lots de ${lot}`,
          );
          await base.put(STORE_JOURNAL, cible);
        }
      }
      await base.delete(STORE_JOURNAL, entrees[9].id);
      egal(await verifierJournal(base, 4), { intact: false, total: 22, anomalieIndex: 9 }, 'entrée retirée dans un lot suivant');
      // a stamp turned into a number: the entry still takes its place by the chain's text order
      await base.put(STORE_JOURNAL, { ...entrees[9], horodatage: 5 as unknown as string });
      egal(await verifierJournal(base, 4), { intact: false, total: 23, anomalieIndex: 9 }, 'horodatage devenu un nombre');
    },
  },
  {
    nom: 'une entrée retirée au milieu est signalée à la position de la suivante',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const entrees = await ecrire(base, 5);
      await base.delete(STORE_JOURNAL, entrees[1].id);
      egal(await verifierJournal(base), { intact: false, total: 4, anomalieIndex: 1 }, 'vérification');
    },
  },
  {
    nom: 'retirer les dernières entrées laisse une chaîne intacte où la suivante s’accroche',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const entrees = await ecrire(base, 5);
      await base.delete(STORE_JOURNAL, entrees[4].id);
      await base.delete(STORE_JOURNAL, entrees[3].id);
      egal(await verifierJournal(base), { intact: true, total: 3 }, 'après retrait');
      const suivante = await journaliser(base, 'alice', 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete');
      egal(suivante.hash_precedent, entrees[2].hash_courant, 'accrochée au nouveau sommet');
      egal(await verifierJournal(base), { intact: true, total: 4 }, 'après ajout');
    },
  },
  {
    nom: 'des entrées écrites dans la même milliseconde restent dans l’ordre d’écriture',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const fige = Date.parse('2026-03-01T08:15:42.123Z');
      const entrees = await avecHorloge(
        () => fige,
        () => ecrire(base, 30),
      );
      // a clock set back must not put a new entry before the tip either
      entrees.push(
        ...(await avecHorloge(
          () => fige - 60_000,
          () => ecrire(base, 2),
        )),
      );
      const lues = await lireJournal(base);
      egal(
        lues.map((e) => e.id),
        entrees.map((e) => e.id),
        'ordre de chaîne = ordre d’écriture',
      );
      egal(new Set(lues.map((e) => e.horodatage)).size, lues.length, 'horodatages distincts');
      egal(lues[0].horodatage, '2026-03-01T08:15:42.123Z', 'la première garde l’heure');
      egal(lues.at(-1)!.horodatage, '2026-03-01T08:15:42.154Z', 'les suivantes prennent la milliseconde d’après');
      egal(await verifierJournal(base), { intact: true, total: 32 }, 'chaîne intacte');
    },
  },
  {
    nom: 'des ajouts simultanés sont sérialisés : aucun sommet partagé',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const entrees = await Promise.all(Array.from({ length: 25 }, (_, i) => journaliser(base, 'alice', 'A', `c${i}`, '')));
      egal(new Set(entrees.map((e) => e.hash_precedent)).size, 25, 'précédents distincts');
      egal(await verifierJournal(base), { intact: true, total: 25 }, 'chaîne intacte');
    },
  },
  {
    nom: 'les entrées récentes viennent les plus récentes d’abord, en nombre limité',
    async executer({ ouvrir }) {
      const base = await ouvrir();
      const entrees = await ecrire(base, 6);
      egal(
        (await lireJournalRecent(base, 4)).map((e) => e.id),
        entrees
          .slice(2)
          .reverse()
          .map((e) => e.id),
        'quatre dernières',
      );
      egal((await lireJournalRecent(base)).length, 6, 'toutes quand il y en a moins de 80');
    },
  },
];
