import { defineConfig } from 'vitest/config';

// The sharing cycle benchmark runs as one long "test" so that it can drive Chromium; it prints figures.
export default defineConfig({
  test: {
    root: new URL('../..', import.meta.url).pathname,
    include: ['bench/collab/*.mesure.ts'],
    testTimeout: 600_000,
    hookTimeout: 300_000,
    fileParallelism: false,
  },
});
