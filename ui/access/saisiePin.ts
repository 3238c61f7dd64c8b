// The six-digit PIN fields of the setup and unlock screens.

export const LONGUEUR_PIN = 6;

/** What a PIN field keeps of a typed text: its digits only, at most six. */
export function chiffresPin(saisie: string): string {
  return saisie.replace(/[^0-9]/g, '').slice(0, LONGUEUR_PIN);
}

export function pinComplet(pin: string): boolean {
  return /^[0-9]{6}$/.test(pin);
}

/** Status line under the six dots of the unlock screen. */
export function statutPin(nombreChiffres: number, enVerification: boolean): string {
  if (enVerification) return 'Vérification sécurisée…';
  if (nombreChiffres <= 0) return 'Saisissez vos 6 chiffres';
  if (nombreChiffres < LONGUEUR_PIN) return `${nombreChiffres} / 6 chiffres saisis`;
  return 'PIN complet — prêt à déverrouiller';
}
