// Public face of the help room: the interactive help and the About screen.
export { EcranAide, type EcranAideProps } from './EcranAide';
export { EcranAPropos } from './EcranAPropos';
