// The linter's rules for the TypeScript of ui/, e2e/ and bench/: the recommended rules of ESLint and
// typescript-eslint, with the few exceptions this code base relies on, each said below.
// The tools live in tools/lint/ with their own TypeScript release (see its package.json).
import { createRequire } from 'node:module';

const depuisOutils = createRequire(new URL('./tools/lint/package.json', import.meta.url));
const { default: js } = await import(depuisOutils.resolve('@eslint/js'));
const { default: tseslint } = await import(depuisOutils.resolve('typescript-eslint'));

export default tseslint.config(
  {
    ignores: ['**/node_modules/**', 'dist/**', 'build*/**', 'tools/**', '**/*.d.ts'],
  },
  {
    files: ['ui/**/*.{ts,tsx}', 'e2e/**/*.{ts,mjs}', 'bench/**/*.{ts,mjs,js}', '*.ts'],
    extends: [js.configs.recommended, tseslint.configs.recommended],
    languageOptions: {
      ecmaVersion: 2023,
      sourceType: 'module',
      parserOptions: { ecmaFeatures: { jsx: true } },
    },
    rules: {
      // a leading underscore marks what is left out on purpose (a rest sibling, an unused argument)
      '@typescript-eslint/no-unused-vars': [
        'error',
        { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrorsIgnorePattern: '^_', ignoreRestSiblings: true },
      ],
    },
  },
);
