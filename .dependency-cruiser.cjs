// Import direction between the rooms of ui/, checked by `npm run test:imports` (and `make test`).
//
//   shell → feature rooms → store → catalogue
//   every room may use platform and the shared room commun; commun uses only catalogue and platform.
//
// Feature rooms: access, documents, sync, collab, training, help, workspace. A feature room does not
// import another one; the few service imports that are the right shape are allowed one by one below,
// each with its reason. Tests and their helpers may reach across rooms (a screen test renders the
// whole App, a collaboration test drives the conflict services): the rules skip them.
const NOMS_SALLES = ['access', 'documents', 'sync', 'collab', 'training', 'help', 'workspace'];
const SALLES = `(${NOMS_SALLES.join('|')})`;
const ESSAIS = [
  '\\.test\\.tsx?$',
  '/test-support/',
  '^ui/workspace/harness/',
  '^ui/workspace/outilsEssai\\.tsx$',
  '^ui/store/scenarios/',
];

/** Feature-to-feature imports that are allowed, each a service the other room offers. */
const PASSAGES_AUTORISES = [
  // The module workspace hosts the document actions of its list and record (tools, buttons,
  // preview) and exports lists through the document builders: documents is the workspace's output.
  { de: '^ui/workspace/', vers: '^ui/documents/' },
  // A save that meets a newer version waits for the conflict dialog's decision (the queue of sync).
  { de: '^ui/workspace/sourceMagasin\\.ts$', vers: '^ui/sync/conflits\\.ts$' },
  // Backups and sync packages are files the user keeps: written by the one file-saving routine.
  { de: '^ui/sync/', vers: '^ui/documents/enregistrer\\.ts$' },
  // Certificates are A4 documents: built and printed by the document services.
  { de: '^ui/training/', vers: '^ui/documents/(index|enregistrer)\\.ts$' },
  // Sharing carries the team (accounts, invitations) to the phones and brings their changes back:
  // it reads and writes them through the access room's stores.
  { de: '^ui/collab/', vers: '^ui/access/(compte|invitations|invitationAffichee|depotEquipe)\\.ts$' },
  // The phone's join screen is the access sign-in on a phone: the same PIN field and styles.
  { de: '^ui/collab/client/EcranRejoindre\\.tsx$', vers: '^ui/access/(ChampPin\\.tsx|access\\.css)$' },
  // Changes from phones meet local edits in the same conflict services as sync packages.
  { de: '^ui/collab/', vers: '^ui/sync/(conflits|comparaisonConflit|fusionChamps)\\.ts$' },
];

/**
 * One rule per feature room: it imports no other feature room, except the passages above that
 * start in it. A passage that starts from one file only is held to that file by a second rule.
 */
function reglesSalles() {
  return NOMS_SALLES.flatMap((salle) => {
    const depart = `^ui/${salle}/`;
    const passages = PASSAGES_AUTORISES.filter((p) => p.de.startsWith(depart));
    return [
      {
        name: `salle-vers-salle-${salle}`,
        comment: 'A feature room does not import another feature room: move the shared piece down to commun or store.',
        severity: 'error',
        from: { path: depart, pathNot: ESSAIS },
        to: { path: `^ui/${SALLES}/`, pathNot: [depart, ...passages.map((p) => p.vers)] },
      },
      ...passages
        .filter((p) => p.de !== depart)
        .map((p) => ({
          name: `passage-reserve-${salle}`,
          comment: `Only ${p.de} may take this passage.`,
          severity: 'error',
          from: { path: depart, pathNot: [p.de, ...ESSAIS] },
          to: { path: p.vers },
        })),
    ];
  });
}

module.exports = {
  forbidden: [
    ...reglesSalles(),
    {
      name: 'rien-vers-le-shell',
      comment: 'Only the shell (and the entry point) imports the shell: it is the top room.',
      severity: 'error',
      from: { path: '^ui/', pathNot: ['^ui/shell/', '^ui/main\\.tsx$', ...ESSAIS] },
      to: { path: '^ui/shell/' },
    },
    {
      name: 'commun-en-bas',
      comment: 'The shared room uses only the catalogue and the platform.',
      severity: 'error',
      from: { path: '^ui/commun/', pathNot: ESSAIS },
      to: { path: '^ui/', pathNot: ['^ui/(commun|catalogue|platform)/'] },
    },
    {
      name: 'magasin-sous-les-salles',
      comment: 'The store uses only the catalogue and the platform: it runs without screens.',
      severity: 'error',
      from: { path: '^ui/store/', pathNot: ESSAIS },
      to: { path: '^ui/', pathNot: ['^ui/(store|catalogue|platform)/'] },
    },
    {
      name: 'catalogue-en-bas',
      comment: 'The catalogue is constant data and pure rules: it imports no other room.',
      severity: 'error',
      from: { path: '^ui/catalogue/', pathNot: ESSAIS },
      to: { path: '^ui/', pathNot: ['^ui/(catalogue|platform)/'] },
    },
    {
      name: 'plateforme-en-bas',
      comment: 'The platform layer imports no room.',
      severity: 'error',
      from: { path: '^ui/platform/', pathNot: ESSAIS },
      to: { path: '^ui/', pathNot: ['^ui/platform/'] },
    },
    {
      name: 'coeur-sans-preact',
      comment: 'The catalogue, the store and the platform run in plain Node: no Preact.',
      severity: 'error',
      from: { path: '^ui/(catalogue|store|platform)/' },
      to: { path: '(^|/)node_modules/preact/' },
    },
  ],
  options: {
    doNotFollow: { path: 'node_modules' },
    tsConfig: { fileName: 'tsconfig.json' },
    // Type-only imports count: a type from a higher room ties the rooms as much as a value does.
    tsPreCompilationDeps: true,
    exclude: { path: '^(dist|build)/' },
  },
};
