// Types of optionsChromium.mjs.
export declare const CHEMIN_CHROMIUM: string;
export declare const ARGUMENTS_CHROMIUM: readonly string[];
