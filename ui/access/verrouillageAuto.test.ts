import { describe, expect, it } from 'vitest';
import { DELAI_VERROUILLAGE_MS, INTERVALLE_CONTROLE_MS, SurveillanceInactivite, type Horloge } from './verrouillageAuto';

/** A clock driven by the test: `avancer` runs the periodic checks that fall due. */
class HorlogeManuelle implements Horloge {
  temps = 1_700_000_000_000;
  private taches: { action: () => void; ms: number; prochaine: number }[] = [];
  maintenant() {
    return this.temps;
  }
  repeter(action: () => void, ms: number) {
    const tache = { action, ms, prochaine: this.temps + ms };
    this.taches.push(tache);
    return () => {
      this.taches = this.taches.filter((t) => t !== tache);
    };
  }
  avancer(ms: number) {
    const fin = this.temps + ms;
    for (;;) {
      const due = this.taches.filter((t) => t.prochaine <= fin).sort((a, b) => a.prochaine - b.prochaine)[0];
      if (!due) break;
      this.temps = due.prochaine;
      due.prochaine += due.ms;
      due.action();
    }
    this.temps = fin;
  }
  get nombreTaches() {
    return this.taches.length;
  }
}

function surveiller() {
  const horloge = new HorlogeManuelle();
  const evenements: string[] = [];
  const surveillance = new SurveillanceInactivite({
    delaiMs: DELAI_VERROUILLAGE_MS,
    horloge,
    surInactivite: () => evenements.push(`inactivite@${horloge.temps}`),
    surRetourArrierePlan: () => evenements.push(`arriere-plan@${horloge.temps}`),
  });
  return { horloge, evenements, surveillance, debut: horloge.temps };
}

describe('inactivity lock', () => {
  it('locks within 15 s of the 15 minutes, once, and stops watching', () => {
    const { horloge, evenements, surveillance, debut } = surveiller();
    surveillance.demarrer();
    horloge.avancer(DELAI_VERROUILLAGE_MS - 1);
    expect(evenements).toEqual([]);
    horloge.avancer(INTERVALLE_CONTROLE_MS + 1);
    expect(evenements).toEqual([`inactivite@${debut + DELAI_VERROUILLAGE_MS}`]);
    horloge.avancer(DELAI_VERROUILLAGE_MS * 2);
    expect(evenements).toHaveLength(1);
    expect(horloge.nombreTaches).toBe(0);
  });

  it('each input restarts the delay; watching again starts from then', () => {
    const { horloge, evenements, surveillance } = surveiller();
    surveillance.demarrer();
    horloge.avancer(10 * 60_000);
    surveillance.saisie();
    horloge.avancer(14 * 60_000);
    expect(evenements).toEqual([]);
    horloge.avancer(60_000 + INTERVALLE_CONTROLE_MS);
    expect(evenements).toHaveLength(1);

    surveillance.demarrer();
    horloge.avancer(DELAI_VERROUILLAGE_MS - INTERVALLE_CONTROLE_MS);
    expect(evenements).toHaveLength(1);
    expect(horloge.nombreTaches).toBe(1);
  });

  it('inputs while stopped do nothing', () => {
    const { horloge, evenements, surveillance } = surveiller();
    surveillance.saisie();
    surveillance.fenetreMasquee();
    horloge.avancer(DELAI_VERROUILLAGE_MS * 2);
    surveillance.fenetreVisible();
    expect(evenements).toEqual([]);
  });
});

describe('background lock', () => {
  it.each([
    [DELAI_VERROUILLAGE_MS, ['arriere-plan']],
    [DELAI_VERROUILLAGE_MS - 1, []],
  ])('hidden for %i ms', (masquee, attendus) => {
    const { horloge, evenements, surveillance } = surveiller();
    surveillance.demarrer();
    surveillance.fenetreMasquee();
    // Throttled background timers: no periodic check runs while hidden.
    horloge.temps += masquee;
    surveillance.fenetreVisible();
    expect(evenements.map((e) => e.split('@')[0])).toEqual(attendus);
  });

  it('a short absence is forgotten: the next absence counts from its own start', () => {
    const { horloge, evenements, surveillance } = surveiller();
    surveillance.demarrer();
    surveillance.fenetreMasquee();
    horloge.temps += 10 * 60_000;
    surveillance.fenetreVisible();
    surveillance.saisie();
    surveillance.fenetreMasquee();
    horloge.temps += 10 * 60_000;
    surveillance.saisie();
    surveillance.fenetreVisible();
    expect(evenements).toEqual([]);
  });
});
