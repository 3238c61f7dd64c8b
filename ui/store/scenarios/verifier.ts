// Minimal assertions for the store scenarios, which run both under Vitest and inside Chromium.

function forme(valeur: unknown): string {
  return JSON.stringify(valeur, (_cle, v) =>
    v && typeof v === 'object' && !Array.isArray(v)
      ? Object.fromEntries(Object.entries(v).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)))
      : v,
  );
}

export class EchecVerification extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'EchecVerification';
  }
}

/** Deep equality of plain data (key order ignored). */
export function egal(actuel: unknown, attendu: unknown, quoi: string): void {
  const a = forme(actuel);
  const b = forme(attendu);
  if (a !== b) throw new EchecVerification(`${quoi} : obtenu ${a}, attendu ${b}`);
}

export function vrai(condition: boolean, quoi: string): void {
  if (!condition) throw new EchecVerification(quoi);
}

/** The promise must reject with a message matching `motif`; returns that message. */
export async function rejette(promesse: Promise<unknown>, motif: RegExp, quoi: string): Promise<string> {
  try {
    await promesse;
  } catch (erreur) {
    const message = erreur instanceof Error ? erreur.message : String(erreur);
    if (!motif.test(message)) throw new EchecVerification(`${quoi} : message inattendu « ${message} »`);
    return message;
  }
  throw new EchecVerification(`${quoi} : aucune erreur`);
}
