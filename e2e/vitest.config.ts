import { defineConfig } from 'vitest/config';

// End-to-end suites drive Debian's Chromium through playwright-core; each builds what it opens.
export default defineConfig({
  test: {
    root: new URL('..', import.meta.url).pathname,
    include: ['e2e/**/*.e2e.ts'],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
    passWithNoTests: true,
  },
});
