// The served application and the Chromium a browser suite runs against, started before its tests
// and closed after them.
import { afterAll, beforeAll } from 'vitest';
import { servir_application, type ApplicationServie } from './application';
import { lancer_chromium, type Navigateur } from './chromium';

export interface ApplicationEtChromium {
  application: ApplicationServie;
  navigateur: Navigateur;
}

/**
 * Registers the suite's start and end; the fields are set once its tests run. The browser closes
 * first (a server waits for the browser's open connections), then `apresNavigateur`, then the
 * application's server.
 */
export function application_et_chromium(apresNavigateur?: () => Promise<void>): ApplicationEtChromium {
  const suite = {} as ApplicationEtChromium;
  beforeAll(async () => {
    suite.application = await servir_application();
    suite.navigateur = await lancer_chromium();
  }, 120_000);
  afterAll(async () => {
    await suite.navigateur?.fermer();
    await apresNavigateur?.();
    await suite.application?.fermer();
  });
  return suite;
}
