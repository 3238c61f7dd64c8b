// Public face of the documents screens (Preact): the workspace's document buttons, the list tools,
// the alignment editor bar and the viewer. Kept apart from `../index` so plain-TS code never loads Preact.
export { useDocumentsEspace, type DocumentsEspace } from './useDocumentsEspace';
export { OutilsListe } from './OutilsListe';
export { BarreAlignement } from './BarreAlignement';
export { BoutonsFiche } from './BoutonsFiche';
export { Visualiseur } from './Visualiseur';
export { SelecteurOrientation } from './SelecteurOrientation';
export { cibleValide } from './editeurAlignement';
