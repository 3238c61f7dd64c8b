// Debian's Chromium and the arguments every headless run of it takes, in plain JavaScript so that the
// .mjs benchmarks use them as the TypeScript tests and benchmarks do.
export const CHEMIN_CHROMIUM = '/usr/bin/chromium';

export const ARGUMENTS_CHROMIUM = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
