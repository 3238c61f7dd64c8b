// Services whose code is fetched at their first use: every method is asynchronous already, so the
// fetch is simply the first part of the first call. A failed fetch rejects that call (the screen
// shows its error as for any failure) and is tried again at the next one.

type Methodes<T> = { [K in keyof T]: T[K] extends (...args: infer A) => Promise<infer R> ? (...args: A) => Promise<R> : never };

export function servicesDifferes<T extends Methodes<T>>(noms: Record<keyof T, true>, charger: () => Promise<T>): T {
  let chargement: Promise<T> | null = null;
  const obtenir = () =>
    (chargement ??= charger().catch((erreur: unknown) => {
      chargement = null;
      throw erreur;
    }));
  const services = {} as Record<keyof T, unknown>;
  for (const nom of Object.keys(noms) as (keyof T)[]) {
    services[nom] = async (...args: unknown[]) => {
      const reels = await obtenir();
      return (reels[nom] as (...a: unknown[]) => Promise<unknown>).apply(reels, args);
    };
  }
  return services as T;
}
