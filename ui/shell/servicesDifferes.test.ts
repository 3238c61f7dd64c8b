import { describe, expect, it } from 'vitest';
import { servicesDifferes } from './servicesDifferes';

interface Services {
  doubler(n: number): Promise<number>;
  nommer(nom: string): Promise<string>;
}

function differes(echecs: number) {
  const chargements = { n: 0 };
  const services = servicesDifferes<Services>({ doubler: true, nommer: true }, async () => {
    chargements.n++;
    if (chargements.n <= echecs) throw new Error('réseau coupé');
    const prefixe = 'M. ';
    return {
      doubler: async (n) => n * 2,
      nommer: async (nom) => prefixe + nom,
    };
  });
  return { services, chargements };
}

describe('services fetched at their first use', () => {
  it('fetches the code once, at the first call, and answers every method from it', async () => {
    const { services, chargements } = differes(0);
    expect(chargements.n).toBe(0);
    expect(await Promise.all([services.doubler(21), services.nommer('Ngoma')])).toEqual([42, 'M. Ngoma']);
    expect(await services.doubler(5)).toBe(10);
    expect(chargements.n).toBe(1);
  });

  it('rejects the call whose fetch failed, and fetches again at the next call', async () => {
    const { services, chargements } = differes(1);
    await expect(services.doubler(1)).rejects.toThrow('réseau coupé');
    expect(await services.doubler(4)).toBe(8);
    expect(chargements.n).toBe(2);
  });
});
