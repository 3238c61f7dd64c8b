// Symbol sizes and error-correction layout of versions 1 to 8 at level L.

export interface VersionQr {
  readonly numero: number;
  readonly cote: number;
  readonly codewordsDonnees: number;
  readonly codewordsCorrectionParBloc: number;
  readonly blocs: number;
  readonly centresAlignement: readonly number[];
}

function version(
  numero: number,
  codewordsDonnees: number,
  codewordsCorrectionParBloc: number,
  blocs: number,
  centresAlignement: number[],
): VersionQr {
  return Object.freeze({
    numero,
    cote: 17 + 4 * numero,
    codewordsDonnees,
    codewordsCorrectionParBloc,
    blocs,
    centresAlignement: Object.freeze(centresAlignement),
  });
}

export const VERSIONS: readonly VersionQr[] = Object.freeze([
  version(1, 19, 7, 1, []),
  version(2, 34, 10, 1, [6, 18]),
  version(3, 55, 15, 1, [6, 22]),
  version(4, 80, 20, 1, [6, 26]),
  version(5, 108, 26, 1, [6, 30]),
  version(6, 136, 18, 2, [6, 34]),
  version(7, 156, 20, 2, [6, 22, 38]),
  version(8, 194, 24, 2, [6, 24, 42]),
]);

/** Byte-mode overhead in whole codewords: 4-bit mode indicator + 8-bit count, rounded up. */
export const SURCOUT_MODE_OCTET = 2;

/** The smallest version holding `nombreOctets` bytes, else the largest one (the text is then cut). */
export function choisirVersion(nombreOctets: number): VersionQr {
  return VERSIONS.find((v) => v.codewordsDonnees >= nombreOctets + SURCOUT_MODE_OCTET) ?? VERSIONS[VERSIONS.length - 1];
}

/** Largest byte count a version holds. */
export function capaciteOctets(v: VersionQr): number {
  return v.codewordsDonnees - SURCOUT_MODE_OCTET;
}
