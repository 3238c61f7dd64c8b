// A forward HTTP proxy on loopback that gives a browser without a host-resolver switch (WebKitGTK)
// a LAN name for the main device: requests for NOM_ATELIER:port go to 127.0.0.1:port with their
// Host header unchanged (a plain-HTTP, non-secure origin for the page); any other destination is
// refused. When the main device does not answer, the browser's connection is cut without an
// answer, as a phone sees an unreachable host.
import { createServer, request, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';

export interface MandataireLan {
  /** "127.0.0.1:port", for a WebDriver proxy capability. */
  adresse: string;
  fermer(): Promise<void>;
}

export async function mandataire_lan(nom: string): Promise<MandataireLan> {
  const serveur: Server = createServer((entree, sortie) => {
    let cible: URL;
    try {
      cible = new URL(entree.url ?? '');
    } catch {
      entree.socket.destroy();
      return;
    }
    if (cible.protocol !== 'http:' || cible.hostname !== nom) {
      sortie.writeHead(403).end();
      return;
    }
    const vers = request(
      {
        host: '127.0.0.1',
        port: Number(cible.port || 80),
        method: entree.method,
        path: cible.pathname + cible.search,
        headers: entree.headers,
      },
      (reponse) => {
        sortie.writeHead(reponse.statusCode ?? 502, reponse.rawHeaders);
        reponse.pipe(sortie);
      },
    );
    vers.on('error', () => entree.socket.destroy());
    entree.pipe(vers);
  });
  await new Promise<void>((ok) => serveur.listen(0, '127.0.0.1', ok));
  const { port } = serveur.address() as AddressInfo;
  return {
    adresse: `127.0.0.1:${port}`,
    fermer: () =>
      new Promise((ok) => {
        serveur.closeAllConnections();
        serveur.close(() => ok());
      }),
  };
}
