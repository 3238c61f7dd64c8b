// From bytes to the final codeword sequence: byte-mode bit stream, padding, EC blocks, interleaving.
import { polynomeGenerateur, resteReedSolomon } from './reedSolomon';
import { capaciteOctets, type VersionQr } from './versions';

const INDICATEUR_MODE_OCTET = 0b0100;
const OCTETS_DE_REMPLISSAGE = [0xec, 0x11];

class FluxBits {
  private readonly octets: Uint8Array;
  private position = 0;

  constructor(capaciteOctets: number) {
    this.octets = new Uint8Array(capaciteOctets);
  }

  get bitsLibres(): number {
    return this.octets.length * 8 - this.position;
  }

  ecrire(valeur: number, nombreBits: number): void {
    for (let i = nombreBits - 1; i >= 0; i--) {
      if ((valeur >>> i) & 1) this.octets[this.position >>> 3] |= 0x80 >>> (this.position & 7);
      this.position++;
    }
  }

  alignerSurOctet(): void {
    this.position = Math.ceil(this.position / 8) * 8;
  }

  /** Fills the free whole bytes with the alternating pad codewords and returns the stream. */
  terminer(): Uint8Array {
    for (let i = this.position >>> 3, k = 0; i < this.octets.length; i++, k++) {
      this.octets[i] = OCTETS_DE_REMPLISSAGE[k % 2];
    }
    this.position = this.octets.length * 8;
    return this.octets;
  }
}

/** The data codewords of a version: mode, count, bytes (cut to the capacity), terminator, padding. */
export function codewordsDonnees(octets: Uint8Array, version: VersionQr): Uint8Array {
  const retenus = octets.subarray(0, capaciteOctets(version));
  const flux = new FluxBits(version.codewordsDonnees);
  flux.ecrire(INDICATEUR_MODE_OCTET, 4);
  flux.ecrire(retenus.length, 8);
  for (const octet of retenus) flux.ecrire(octet, 8);
  flux.ecrire(0, Math.min(4, flux.bitsLibres));
  flux.alignerSurOctet();
  return flux.terminer();
}

/** Data then EC codewords, each interleaved column-wise over the version's equal-length blocks. */
export function sequenceFinale(donnees: Uint8Array, version: VersionQr): Uint8Array {
  const longueurBloc = donnees.length / version.blocs;
  const generateur = polynomeGenerateur(version.codewordsCorrectionParBloc);
  const blocsDonnees: Uint8Array[] = [];
  const blocsCorrection: Uint8Array[] = [];
  for (let b = 0; b < version.blocs; b++) {
    const bloc = donnees.subarray(b * longueurBloc, (b + 1) * longueurBloc);
    blocsDonnees.push(bloc);
    blocsCorrection.push(resteReedSolomon(bloc, generateur));
  }
  const sortie = new Uint8Array(donnees.length + version.blocs * version.codewordsCorrectionParBloc);
  let n = 0;
  for (const blocs of [blocsDonnees, blocsCorrection]) {
    for (let i = 0; i < blocs[0].length; i++) {
      for (const bloc of blocs) sortie[n++] = bloc[i];
    }
  }
  return sortie;
}
