// An independent reading of an exported file: Python's csv module, as a spreadsheet would split it
// (UTF-8 with its byte order mark, ";" between fields, quoted fields that may hold line breaks).
import { execFileSync } from 'node:child_process';

const PROGRAMME = [
  'import csv, json, sys',
  'fichiers = []',
  'for chemin in sys.argv[1:]:',
  "    with open(chemin, encoding='utf-8-sig', newline='') as f:",
  "        fichiers.append(list(csv.reader(f, delimiter=';')))",
  'print(json.dumps(fichiers))',
].join('\n');

/** The cells of each file, one Python run for all of them. */
export function relireAvecPython(chemins: readonly string[]): string[][][] {
  return JSON.parse(execFileSync('python3', ['-c', PROGRAMME, ...chemins], { encoding: 'utf8' })) as string[][][];
}
