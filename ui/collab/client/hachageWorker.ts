// One salted digest computed off the page's thread (see hachage_parallele.ts).
import { hacherSecret } from '../../commun/secret';

self.onmessage = async (e: MessageEvent<{ secret: string; sel: string }>) => {
  try {
    self.postMessage({ empreinte: await hacherSecret(e.data.secret, e.data.sel) });
  } catch (erreur) {
    self.postMessage({ erreur: erreur instanceof Error ? erreur.message : String(erreur) });
  }
};
