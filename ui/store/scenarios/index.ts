// Every store scenario, for the Vitest run and the Chromium run.
import type { Scenario } from './contexte';
import { SCENARIOS_JOURNAL } from './scenariosJournal';
import { SCENARIOS_LOT } from './scenariosLot';
import { SCENARIOS_MAGASIN } from './scenariosMagasin';

export type { Contexte, Scenario } from './contexte';
export const SCENARIOS: readonly Scenario[] = [...SCENARIOS_MAGASIN, ...SCENARIOS_LOT, ...SCENARIOS_JOURNAL];
