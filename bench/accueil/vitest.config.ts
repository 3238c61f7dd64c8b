import { defineConfig } from 'vitest/config';

// The home screen benchmark runs as one long "test" so that it can drive both engines; it prints figures.
export default defineConfig({
  test: {
    root: new URL('../..', import.meta.url).pathname,
    include: ['bench/accueil/*.mesure.ts'],
    testTimeout: 900_000,
    hookTimeout: 300_000,
    fileParallelism: false,
  },
});
