// Node side of the backup benchmark: runs the browser measurements in Chromium and prints them.
import { availableParallelism, loadavg } from 'node:os';
import { ouvrir_page_essai } from '../../e2e/support/page_essai';

/** Goal: export and restore each ≤ 2 × the key derivation alone + 1 s. */
const FACTEUR_KDF = 2;
const MARGE_MS = 1000;

interface Mesures {
  kdf: number;
  export: { total: number; lecture: number; chiffrement: number; ecriture: number; octets: number };
  restauration: { total: number; analyse: number; dechiffrement: number; ecriture: number };
  fiches: number;
}

const f = (ms: number) => `${ms.toFixed(0)} ms`;

export async function main(): Promise<void> {
  const essai = await ouvrir_page_essai('bench/sync/entree.ts');
  try {
    const m = (await essai.page.evaluate(() => (globalThis as unknown as { __mesurer(): Promise<unknown> }).__mesurer())) as Mesures;
    const objectif = FACTEUR_KDF * m.kdf + MARGE_MS;
    const verdict = (ms: number) => (ms <= objectif ? 'atteint' : 'NON ATTEINT');
    console.log(`Sauvegarde chiffrée (Chromium, Web Crypto, IndexedDB réel ; charge machine ${loadavg()[0].toFixed(1)} sur ${availableParallelism()} cœurs) — médianes`);
    console.log(`  dérivation PBKDF2-SHA-256 seule (600 000 itérations) : ${f(m.kdf)}`);
    console.log(`  objectif par opération : ≤ ${FACTEUR_KDF} × ${f(m.kdf)} + ${MARGE_MS} ms = ${f(objectif)}`);
    const e = m.export;
    console.log(
      `  export de ${m.fiches} fiches : ${f(e.total)} (lecture ${f(e.lecture)}, dérivation + chiffrement ${f(e.chiffrement)}, ` +
        `écriture JSON + base64 ${f(e.ecriture)} ; fichier ${(e.octets / 1e6).toFixed(1)} Mo) — ${(e.total / m.kdf).toFixed(2)} × la dérivation — objectif ${verdict(e.total)}`,
    );
    const r = m.restauration;
    console.log(
      `  restauration de ${m.fiches} fiches : ${f(r.total)} (analyse JSON ${f(r.analyse)}, dérivation + déchiffrement ${f(r.dechiffrement)}, ` +
        `écriture en base ${f(r.ecriture)}) — ${(r.total / m.kdf).toFixed(2)} × la dérivation — objectif ${verdict(r.total)}`,
    );
  } finally {
    await essai.fermer();
  }
}
