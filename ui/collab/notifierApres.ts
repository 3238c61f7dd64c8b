// Local changes that collaborators must see call for a synchronisation cycle. Rather than each
// screen knowing about sharing, the services that write are wrapped once: after each named
// operation succeeds, `rappel` runs.

type Operation = (...args: never[]) => Promise<unknown>;

export function notifierApres<T extends object>(services: T, operations: readonly (keyof T)[], rappel: () => void): T {
  const enveloppe: T = { ...services };
  for (const nom of operations) {
    const operation = services[nom] as unknown as Operation | undefined;
    if (typeof operation !== 'function') continue;
    (enveloppe as Record<keyof T, unknown>)[nom] = async (...args: never[]) => {
      const resultat = await operation.apply(services, args);
      rappel();
      return resultat;
    };
  }
  return enveloppe;
}
