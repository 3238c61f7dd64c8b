// Types of objectif.mjs (plain JavaScript, so that the .mjs benchmarks use it as the .ts ones do).
export declare const ATTEINT: 'objectif atteint';
export declare const NON_ATTEINT: 'objectif non atteint';
export declare function verdict(atteint: boolean): typeof ATTEINT | typeof NON_ATTEINT;
export declare function objectifAuPlus(valeur: number, objectif: number, unite?: string): string;
export declare function objectifAuMoins(valeur: number, objectif: number, unite?: string): string;
