// Copying a text where the clipboard API is missing too (a plain-http page, an older web view):
// the fallback selects the text in a hidden field and asks the page to copy it.

export async function copierTexte(texte: string, doc: Document | undefined = globalThis.document): Promise<void> {
  const presse = (globalThis.navigator as Navigator | undefined)?.clipboard;
  if (presse && typeof presse.writeText === 'function') {
    try {
      await presse.writeText(texte);
      return;
    } catch {
      // refused (no permission, page not focused): try the fallback
    }
  }
  if (!doc?.body) throw new Error('presse-papiers indisponible sur cet appareil.');
  const champ = doc.createElement('textarea');
  champ.value = texte;
  champ.setAttribute('readonly', '');
  champ.style.position = 'fixed';
  champ.style.opacity = '0';
  doc.body.appendChild(champ);
  try {
    champ.select();
    if (!doc.execCommand?.('copy')) throw new Error('copie refusée par le navigateur.');
  } finally {
    champ.remove();
  }
}
