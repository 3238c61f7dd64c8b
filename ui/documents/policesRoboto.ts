// The four Roboto files of the PDF writer, inlined into the writer's chunk so the PDF is
// self-contained and nothing is fetched at run time. Loaded only with the writer.
import regular from '../../assets/fonts/Roboto-Regular.ttf?inline';
import medium from '../../assets/fonts/Roboto-Medium.ttf?inline';
import italic from '../../assets/fonts/Roboto-Italic.ttf?inline';
import mediumItalic from '../../assets/fonts/Roboto-MediumItalic.ttf?inline';

function base64De(dataUrl: string): string {
  return dataUrl.slice(dataUrl.indexOf(',') + 1);
}

/** File name → base64 content, for the writer's virtual file system. */
export const FICHIERS_ROBOTO: Readonly<Record<string, string>> = {
  'Roboto-Regular.ttf': base64De(regular),
  'Roboto-Medium.ttf': base64De(medium),
  'Roboto-Italic.ttf': base64De(italic),
  'Roboto-MediumItalic.ttf': base64De(mediumItalic),
};

export const FAMILLE_ROBOTO = {
  Roboto: {
    normal: 'Roboto-Regular.ttf',
    bold: 'Roboto-Medium.ttf',
    italics: 'Roboto-Italic.ttf',
    bolditalics: 'Roboto-MediumItalic.ttf',
  },
};
